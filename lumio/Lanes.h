#pragma once

#include "lumio/SimdLevel.h"

#include <cstddef>
#include <cstring>

/** Marks the code that a kernel is made of. It is inlined into each form and compiled with that form's
    instructions, which is how one binary holds AVX code without requiring AVX. For the same reason such code
    passes lanes by reference only.
*/
#define LUMIO_KERNEL [[gnu::always_inline]] inline

namespace lumio
{
/** The contents of one register in the 128-bit and the 256-bit form. The scalar form uses a plain float. */
using Float4 = float __attribute__ ((vector_size (16)));
using Float8 = float __attribute__ ((vector_size (32)));

template <typename Lanes>
inline constexpr std::size_t numLanes = sizeof (Lanes) / sizeof (float);

/** Containers start on a multiple of this many bytes, and own whole blocks of it. */
inline constexpr std::size_t blockSizeInBytes = sizeof (Float8);

constexpr std::size_t roundUp (std::size_t value, std::size_t multiple) noexcept
{
    return (value + multiple - 1) / multiple * multiple;
}

/** The number of elements of T that fill the blocks which `size` of them need. */
template <typename T>
constexpr std::size_t paddedSize (std::size_t size) noexcept
{
    return roundUp (size * sizeof (T), blockSizeInBytes) / sizeof (T);
}

template <typename Lanes>
LUMIO_KERNEL void loadLanes (Lanes& lanes, const float* source) noexcept
{
    std::memcpy (&lanes, source, sizeof (Lanes));
}

template <typename Lanes>
LUMIO_KERNEL void storeLanes (const Lanes& lanes, float* destination) noexcept
{
    std::memcpy (destination, &lanes, sizeof (Lanes));
}

namespace detail
{
template <typename Kernel, typename... Args>
[[gnu::target ("avx")]] auto runWithAVX (Args... args) noexcept
{
    return Kernel::template run<Float8> (args...);
}
} // namespace detail

/** Calls `Kernel::run<Lanes> (args...)` in the widest form that this machine has. */
template <typename Kernel, typename... Args>
auto runKernel (Args... args) noexcept
{
    if (hasAVX)
        return detail::runWithAVX<Kernel> (args...);

    if (simdLevel != SimdLevel::none)
        return Kernel::template run<Float4> (args...);

    return Kernel::template run<float> (args...);
}
} // namespace lumio
