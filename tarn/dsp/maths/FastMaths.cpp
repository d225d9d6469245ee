/*
 * Computes logarithms, powers, sines and roundings on four lanes by working on the bits of IEEE
 * floats. Instead of branching, the functions compute every case and select per lane with
 * comparison masks, which are all ones or all zeros. The powers are chains: fastPow goes through
 * fastLog2 and fastPow2, and pow through log and exp, with special operands patched in afterwards
 * or just before exp. Nothing here keeps state.
 */
#include "tarn/dsp/maths/FastMaths.h"

#include "lumio/Lanes.h"

#include <emmintrin.h>

#include <bit>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>

// The accurate functions use the argument reductions and polynomials of Moshier's Cephes library.
namespace tarn::dsp::fastmaths
{
namespace
{
using lumio::Float4;
using Int4 = std::int32_t __attribute__ ((vector_size (16)));

namespace simdConstants
{
constexpr Float4 zeros {};
constexpr Int4 ones = Int4 {} + 1;
constexpr Int4 signMask = Int4 {} + std::numeric_limits<std::int32_t>::min();
} // namespace simdConstants

using namespace simdConstants;

constexpr int mantissaBits = 23, exponentBias = 127;
constexpr std::int32_t mantissaMask = 0x007FFFFF, bitsOfOneHalf = 0x3F000000;
constexpr float oneExponentStep = 1 << mantissaBits, exponentOfInfinity = 255.0f;
constexpr float largestExpArgument = 88.37626f;

/** ln 2 in two parts, of which the first has so few bits that its product with an exponent is exact. */
constexpr float ln2Coarse = 0.6933594f, ln2Fine = -0.00021219444f;

Int4 bitsOf (Float4 x) noexcept
{
    return std::bit_cast<Int4> (x);
}
Float4 fromBits (Int4 bits) noexcept
{
    return std::bit_cast<Float4> (bits);
}
Float4 toFloat (Int4 n) noexcept
{
    return __builtin_convertvector(n, Float4);
}
Int4 truncate (Float4 x) noexcept
{
    // Lanes that are NaN or don't fit an int become the smallest int, so callers limit x first
    // where that matters.
    return std::bit_cast<Int4> (_mm_cvttps_epi32 (x));
}
Float4 magnitudeOf (Float4 x) noexcept
{
    return fromBits (bitsOf (x) & ~signMask);
}
// Only the top bit of the mask counts, so a comparison mask and the raw bits of a float both work.
Float4 flipSignWhere (Int4 mask, Float4 x) noexcept
{
    return fromBits (bitsOf (x) ^ (mask & signMask));
}
Floats zeroWhereZero (Float4 x, Floats result) noexcept
{
    return Floats (x == zeros ? zeros : result.value);
}

/** Both return the limit where x is NaN. */
Float4 atLeast (Float4 x, float limit) noexcept
{
    // A comparison with NaN is false, so the limit is chosen. The order of the operands matters
    // for this.
    return x > limit ? x : zeros + limit;
}
Float4 atMost (Float4 x, float limit) noexcept
{
    return x < limit ? x : zeros + limit;
}

/** Where x is NaN, it stays NaN. */
Float4 limitTo (Float4 x, float lowest, float highest) noexcept
{
    return x < lowest ? zeros + lowest : (x > highest ? zeros + highest : x);
}
Floats nanWhereNaN (Float4 x, Float4 result) noexcept
{
    return Floats (x == x ? result : x);
}

/** For values that fit an int. */
Float4 smallFloor (Float4 x) noexcept
{
    // Truncation rounds negative fractions up: -2.5 becomes -2, which is above x, so 1 is
    // subtracted to reach -3.
    const auto truncated = toFloat (truncate (x));
    return truncated > x ? truncated - 1.0f : truncated;
}

/** The mantissa, mapped to [0.5, 1). */
Float4 mantissaOf (Float4 x) noexcept
{
    // Replaces sign and exponent by those of 0.5. For example, 6 = 0.75 * 8 gives 0.75.
    return fromBits ((bitsOf (x) & mantissaMask) | bitsOfOneHalf);
}

/** The highest power comes first. */
Float4 polynomial (Float4 x, std::initializer_list<float> coefficients) noexcept
{
    auto result = zeros + *coefficients.begin();

    for (const auto* coefficient = coefficients.begin() + 1; coefficient != coefficients.end(); ++coefficient)
        result = result * x + *coefficient;

    return result;
}

/** The sine of |x| plus some eighths of a turn, of which there is an even number. */
Float4 shiftedSine (Float4 x, int eighths) noexcept
{
    const auto angle = magnitudeOf (x);
    // 1.2732395 is 4 / pi, so this counts eighths of a turn, rounded to an even number to leave a
    // remainder within about pi / 4 of zero. For x = 2 the product 2.55 truncates to 2 and stays
    // 2. The limit keeps the conversion within int range.
    const auto octant = (truncate (atMost (angle * 1.2732395f, 1 << 30)) + ones) & ~ones;
    const auto steps = toFloat (octant);

    // Subtracts pi / 4 in three parts, the largest first. That part has few significant bits, so
    // its product with steps is exact for moderate angles and little precision is lost to
    // cancellation.
    const auto r = ((angle - 0.78515625f * steps) - 0.00024187565f * steps) - 3.774895e-8f * steps;
    const auto z = r * r;
    const auto cosine = polynomial (z, { 2.4433157e-5f, -0.0013887316f, 0.041666646f }) * z * z - 0.5f * z + 1.0f;
    const auto sine = polynomial (z, { -0.00019515296f, 0.008332161f, -0.16666655f }) * z * r + r;

    // Bit 1 of the octant chooses between the sine and the cosine of the remainder, and bit 2
    // marks the negative half turn. For x = 2, octant 2 selects the cosine of 0.429, which is
    // 0.909, the sine of 2.
    const auto shifted = octant + eighths;
    return flipSignWhere ((shifted & 4) != 0, (shifted & 2) == 0 ? sine : cosine);
}

template <typename Function>
Floats forEachLane (Floats x, Function function) noexcept
{
    return Floats (
        Float4 { function (x.value[0]), function (x.value[1]), function (x.value[2]), function (x.value[3]) });
}

Ints toInts (Floats wholeNumbers) noexcept
{
    return Ints (_mm_cvttps_epi32 (wholeNumbers.value));
}
} // namespace

Floats fastLog2 (Floats x) noexcept
{
    const auto m = mantissaOf (x.value);
    // The bits read as an integer and divided by 2^23 are the biased exponent plus the mantissa's
    // fraction. The other terms remove the bias and correct for the curve between powers of two.
    // For x = 8 that is 130 - 124.2255 - 0.7490 - 2.0255, or about 3.
    return nanWhereNaN (x.value, toFloat (bitsOf (x.value)) / oneExponentStep - 124.225517f - 1.4980303f * m
                                     - 1.72588003f / (0.35208872f + m));
}

Floats fastPow2 (Floats p) noexcept
{
    const auto limited = atMost (atLeast (p.value, -126.0f), 128.0f);
    const auto whole = smallFloor (limited);
    const auto z = limited - whole;
    // Builds the exponent field and the mantissa as one number, the reverse of fastLog2. For p = 3
    // it is about 130, and 130 * 2^23 are the bits of 8.
    const auto biased =
        27.7283669f / (4.84259033f - z) - 5.72592592f - 0.490132421f * z + (float { exponentBias } + whole);

    // A field of 255 with an empty mantissa is infinity. Without this limit, larger values would
    // run into the sign bit.
    return nanWhereNaN (p.value, fromBits (truncate (oneExponentStep * atMost (biased, exponentOfInfinity))));
}

Floats fastPow (Floats x, Floats p) noexcept
{
    // fastLog2 gives about -127 for 0 rather than minus infinity, so zero needs its own case.
    return zeroWhereZero (x.value, fastPow2 (p * fastLog2 (x)));
}

Floats log (Floats x) noexcept
{
    // Denormals have no usable exponent field, so they count as the smallest normal number. Zero,
    // negative and NaN lanes are raised too, and become NaN at the end.
    const auto normal = atLeast (x.value, std::numeric_limits<float>::min());
    const auto m = mantissaOf (normal);
    const auto isLow = m < 0.70710677f;

    // Mantissas below the square root of one half are doubled and the exponent lowered to match,
    // which keeps t near 0, where the polynomial fits. For x = 10, m = 0.625 gives t = 0.25 and
    // exponent 3: ln 1.25 + 3 ln 2 = 2.3026.
    const auto exponent = toFloat ((bitsOf (normal) >> mantissaBits) - exponentBias + (isLow ? Int4 {} : ones));
    const auto t = isLow ? m + m - 1.0f : m - 1.0f;
    const auto t2 = t * t;

    const auto p = polynomial (t, { 0.070376836f, -0.1151461f, 0.116769984f, -0.12420141f, 0.14249323f, -0.16668057f,
                                    0.20000714f, -0.24999994f, 0.3333333f })
                   * t;
    // Small terms are added first and the largest last, to limit rounding errors.
    const auto result = p * t2 + ln2Fine * exponent - 0.5f * t2 + t + ln2Coarse * exponent;

    // Setting all bits of a lane makes it NaN. A NaN x fails the comparison as well.
    return Floats (fromBits (bitsOf (result) | ~(x.value > zeros)));
}

Floats log2 (Floats x) noexcept
{
    return Floats (log (x).value / std::numbers::ln2_v<float>);
}

Floats log10 (Floats x) noexcept
{
    return Floats (log (x).value / std::numbers::ln10_v<float>);
}

Floats exp (Floats x) noexcept
{
    // A NaN runs through the polynomial into the result.
    const auto limited = limitTo (x.value, -largestExpArgument, largestExpArgument);
    // The nearest whole number of doublings, which leaves r within about 0.35 of zero. For x = 1,
    // n is 1 and r is 0.307, and e^0.307 * 2 = 2.718.
    const auto n = smallFloor (limited * 1.442695f + 0.5f);
    const auto r = limited - ln2Coarse * n - ln2Fine * n;
    const auto y =
        polynomial (r, { 0.00019875691f, 0.0013981999f, 0.008333452f, 0.041665796f, 0.16666666f, 0.5f }) * (r * r) + r
        + 1.0f;

    // n runs from -127 to 127. At 127 the exponent field is 254, the largest finite one. At -127
    // it is 0, so the lowest arguments give exactly 0.
    return Floats (y * fromBits ((truncate (n) + exponentBias) << mantissaBits));
}

Floats pow (Floats x, Floats y) noexcept
{
    // A negative x gives the upper limit of exp, whereas a NaN stays NaN.
    const auto exponent = y.value * log (x).value;
    // A zero x wins over any exponent, so 0 to the power of 0 or of -1 is 0 here, unlike std::pow.
    return zeroWhereZero (x.value, exp (Floats (x.value < zeros ? zeros + largestExpArgument : exponent)));
}

Floats powInt (Floats x, Ints n) noexcept
{
    const auto exponents = std::bit_cast<Int4> (n.value);
    const auto magnitude = pow (Floats (magnitudeOf (x.value)), Floats (toFloat (exponents)));

    // The sign returns only where n is odd and x has its sign bit set: -2 gives -8 for n = 3 but 4
    // for n = 2.
    return Floats (flipSignWhere (((exponents & ones) != 0) & bitsOf (x.value), magnitude.value));
}

Floats sin (Floats x) noexcept
{
    return Floats (flipSignWhere (bitsOf (x.value), shiftedSine (x.value, 0)));
}

Floats cos (Floats x) noexcept
{
    // Two eighths are a quarter turn, which turns the sine into a cosine. The sign of x is
    // dropped, as the cosine is even.
    return Floats (shiftedSine (x.value, 2));
}

Floats copySign (Floats magnitude, Floats sign) noexcept
{
    return Floats (flipSignWhere (bitsOf (sign.value), magnitudeOf (magnitude.value)));
}

Floats floor (Floats x) noexcept
{
    return forEachLane (x, [] (float lane) { return std::floor (lane); });
}

Floats ceil (Floats x) noexcept
{
    return forEachLane (x, [] (float lane) { return std::ceil (lane); });
}

Floats round (Floats x) noexcept
{
    // nearbyint follows the current rounding mode. In the default one, 2.5 gives 2 and 3.5 gives
    // 4.
    return forEachLane (x, [] (float lane) { return std::nearbyint (lane); });
}

Ints floorToInt (Floats x) noexcept
{
    return toInts (floor (x));
}

Ints ceilToInt (Floats x) noexcept
{
    return toInts (ceil (x));
}

Ints roundToInt (Floats x) noexcept
{
    return toInts (round (x));
}
} // namespace tarn::dsp::fastmaths
