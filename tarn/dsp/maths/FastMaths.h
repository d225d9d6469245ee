#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cstdint>

/** Maths on four floats at once, each lane on its own. A float result is NaN where an operand is, unless a function
    says otherwise.
*/
namespace tarn::dsp::fastmaths
{
using Floats = juce::dsp::SIMDRegister<float>;
using Ints = juce::dsp::SIMDRegister<std::int32_t>;

/** Within 2e-4, for x > 0. */
Floats fastLog2 (Floats x) noexcept;

/** Within 6e-5 of the result, and infinite from 128 on. Below -126, p counts as -126. */
Floats fastPow2 (Floats p) noexcept;

/** From the two above. 0 where x is 0. */
Floats fastPow (Floats x, Floats p) noexcept;

// The rest are about as accurate as single precision.

/** NaN unless x > 0. */
Floats log (Floats x) noexcept;
Floats log2 (Floats x) noexcept;
Floats log10 (Floats x) noexcept;

/** x is limited to +-88.37626, so the result is finite for any number. */
Floats exp (Floats x) noexcept;

/** 0 where x is 0, and the upper limit of exp where x is negative. */
Floats pow (Floats x, Floats y) noexcept;

/** Takes a negative x too. 0 where x is 0. */
Floats powInt (Floats x, Ints n) noexcept;

/** In radians, up to about 8192. */
Floats sin (Floats x) noexcept;
Floats cos (Floats x) noexcept;

Floats copySign (Floats magnitude, Floats sign) noexcept;

Floats floor (Floats x) noexcept;
Floats ceil (Floats x) noexcept;

/** Ties go to the even neighbour. */
Floats round (Floats x) noexcept;

Ints floorToInt (Floats x) noexcept;
Ints ceilToInt (Floats x) noexcept;
Ints roundToInt (Floats x) noexcept;
} // namespace tarn::dsp::fastmaths
