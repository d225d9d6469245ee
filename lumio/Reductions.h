#pragma once

#include "lumio/Span.h"

/*  Reductions of a Vector, an Array or a Span. They never read padding and never allocate. */
namespace lumio
{
/** Each form adds in an order of its own, so the last bits depend on the SIMD level, and on nothing else. */
float sum (Span<const float> values) noexcept;

/** NaN if there are no values. */
float mean (Span<const float> values) noexcept;

/** At most the largest finite float, which is also the result for no values. NaNs are skipped. */
float min (Span<const float> values) noexcept;

/** At least the lowest finite float, which is also the result for no values. NaNs are skipped. */
float max (Span<const float> values) noexcept;
} // namespace lumio
