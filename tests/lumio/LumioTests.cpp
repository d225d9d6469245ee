/*
 * Checks a small library of float vectors and array arithmetic against values worked out by hand
 * and against scalar code. The first tests cover the choice of processor level, storage, errors
 * and helper functions. The Kernels tests are parameterised by SIMD form, and byForm picks the
 * expected value where the forms may differ, the scalar one first.
 */
#include "lumio/lumio.h"

#include "tests/support/AllocationCounter.h"
#include "tests/support/Signals.h"
#include "tests/support/simd/EachSimdForm.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <numeric>

namespace lumio
{
namespace
{
using testing::ElementsAre;
using Bands = Array<float, 93, 96>;
using Limits = std::numeric_limits<float>;

Vector<float> noise (std::size_t size, int seed)
{
    const auto values = test::noise (size, 1.0f, seed);
    return { values.begin(), values.end() };
}

TEST (SimdLevel, NeedsBothTheProcessorAndTheSystemForAVX)
{
    constexpr std::uint32_t sse41 = 1 << 19, osxsave = 1 << 27, avx = 1 << 28, avx2 = 1 << 5;

    const auto choose = [] (std::uint32_t leaf1, std::uint32_t leaf7, std::uint32_t saved)
    { return chooseSimdLevel ({ .leaf1Ecx = leaf1, .leaf7Ebx = leaf7, .savedRegisterSets = saved }); };

    EXPECT_EQ (choose (osxsave, avx2, 7), SimdLevel::avx2);
    EXPECT_EQ (choose (sse41 | osxsave | avx, 0, 7), SimdLevel::avx);
    // AVX counts only if the system saves the wide registers too: 7 includes their bit, 4, while 3
    // lacks it and falls back to SSE4.1, as does a missing osxsave.
    EXPECT_EQ (choose (sse41 | osxsave | avx, avx2, 3), SimdLevel::sse41);
    EXPECT_EQ (choose (sse41 | avx, avx2, 7), SimdLevel::sse41);
    EXPECT_EQ (choose (0, 0, 0), SimdLevel::none);

    EXPECT_EQ (hasAVX, __builtin_cpu_supports ("avx") != 0);
}

TEST (Vector, IsAlignedGrowsByHalfAndZeroesNewElements)
{
    Vector<float> vector (10, 7.0f);
    EXPECT_TRUE (Span (vector).isAligned());
    EXPECT_FALSE (Span (vector).subspan (1).isAligned());

    // The vector is full, so this grows it to 10 + 5 = 15 while the argument still refers to the
    // old storage, which must not be freed before the 7 has been copied.
    vector.push_back (vector[0]);
    EXPECT_EQ (vector.capacity(), 15u);
    EXPECT_EQ (vector.back(), 7.0f);

    const auto* storage = vector.data();
    vector.resize (1);
    // Elements 1 and 2 held 7 before the shrink, so growing again within the capacity has to zero
    // them.
    vector.resize (3);
    EXPECT_THAT (vector, ElementsAre (7.0f, 0.0f, 0.0f));
    EXPECT_EQ (vector.data(), storage);

    auto other = std::move (vector);
    EXPECT_EQ (other.data(), storage);

    other.clear();
    EXPECT_EQ (other.data(), nullptr);
}

TEST (Vector, ReportsBadIndicesAndSizesAndStaysIntact)
{
    using testing::StrEq, testing::ThrowsMessage;
    Vector<float> vector (7, 1.0f);

    EXPECT_THAT ([&] { vector.at (7); },
                 ThrowsMessage<std::out_of_range> (StrEq ("Lumio of size 7: Element 7 is out of range.")));
    // 2^62 floats are 2^64 bytes, which wraps to 0 in 64 bits, so the length has to be refused
    // before it is multiplied.
    EXPECT_THAT ([&] { vector.resize (std::size_t { 1 } << 62); },
                 ThrowsMessage<std::length_error> (StrEq ("vector too long")));
    EXPECT_EQ (vector, Vector<float> (7, 1.0f));
}

TEST (Functions, ClampAndDecibelsLimitValuesButKeepNaN)
{
    Array<float, 6> values { -150, -100, 0, 100, 250, Limits::quiet_NaN() };
    values = clamp (values, -100.0f, 100.0f);
    EXPECT_THAT (values, ElementsAre (-100, -100, 0, 100, 100, testing::IsNan()));

    const Vector<float> magnitudes { 1.0f, 0.1f, 0.0f, 1e-12f, -1.0f };
    const Vector<float> levels = decibels (magnitudes);
    EXPECT_THAT (levels, ElementsAre (0, testing::FloatEq (-20), -200, -200, testing::IsNan()));
}

TEST (Functions, ConstantSquareRootAgreesWithTheLibrary)
{
    static_assert (detail::sqrt (4.0) == 2.0 && detail::sqrt (16.0) == 4.0 && detail::sqrt (0.0) == 0.0);

    for (const auto x : { 1e-20, 0.3, 1.0, 2.0, 12345.678, 1e300, HUGE_VAL })
        EXPECT_DOUBLE_EQ (detail::sqrt (x), std::sqrt (x));

    EXPECT_TRUE (std::isnan (detail::sqrt (-1.0)));
}

SIMD_TEST_SUITE (Kernels);

TEST_P (Kernels, ExpressionsMatchScalarArithmeticToTheBit)
{
    // With four or eight values to a register, 8 fits exactly while 5, 13 and 93 leave a
    // remainder: 93 = 11 * 8 + 5.
    for (const std::size_t size : { 0, 1, 5, 8, 13, 93 })
    {
        const auto a = noise (size, 1), b = noise (size, 2), pairs = noise (2 * size, 3);
        const std::span spectrum (reinterpret_cast<const std::complex<float>*> (pairs.data()), size);

        const Vector<float> mixed = (a - 0.3f) * b + 2.0f / a, powers = power (spectrum, 0.7f);
        auto inPlace = a;
        inPlace -= b;
        inPlace /= 3.0f;

        ASSERT_EQ (mixed.size(), size);
        ASSERT_EQ (powers.size(), size);

        for (std::size_t i = 0; i < size; ++i)
        {
            // Equality to the bit rules out shortcuts that round differently, such as a fused
            // multiply-add here or a product with 1/3 for the division below.
            EXPECT_EQ (mixed[i], (a[i] - 0.3f) * b[i] + 2.0f / a[i]);
            EXPECT_EQ (powers[i], (pairs[2 * i] * pairs[2 * i] + pairs[2 * i + 1] * pairs[2 * i + 1]) * 0.7f);
            EXPECT_EQ (inPlace[i], (a[i] - b[i]) / 3.0f);
        }
    }
}

TEST_P (Kernels, TouchNothingBeyondASpanOrAShorterOperand)
{
    Vector<float> values (12, 1.0f);
    const Vector<float> shorter (3, 10.0f);

    const test::AllocationCounter allocations;
    Span (values).subspan (1, 10) *= 2.0f;
    values += shorter;
    EXPECT_EQ (allocations.count(), 0u);

    // Element 0 is 1 + 10, elements 1 and 2 are 1 * 2 + 10, elements 3 to 10 were just doubled,
    // and 11 lies past both operations.
    EXPECT_THAT (values, ElementsAre (11, 12, 12, 2, 2, 2, 2, 2, 2, 2, 2, 1));
}

TEST_P (Kernels, OnlyTheVectorFormsRunOverAnArraysPadding)
{
    const Bands zeros, deviation = squaredDeviation (zeros, 3.0f);
    EXPECT_EQ (deviation[92], 9.0f);
    EXPECT_EQ (deviation[95], byForm (0.0f, 9.0f, 9.0f));

    Bands difference;
    difference.fill (5.0f);
    difference.assignDifference (difference, deviation);
    EXPECT_EQ (difference[92], -4.0f);
    EXPECT_EQ (difference[93], 0.0f);
}

TEST_P (Kernels, EachFormAddsInItsOwnOrder)
{
    Vector<float> values (17, 1.0f);
    values[0] = 16777216.0f;
    // Floats above 2^24 are 2 apart, so adding 1 to it rounds back. Four lanes keep it apart from
    // three lanes of four ones, which gives + 12; eight lanes give seven times two, + 14, and the
    // last 1 is a tie that rounds to + 16.
    EXPECT_EQ (sum (values), byForm (16777216.0f, 16777228.0f, 16777232.0f));

    Bands tenths;
    tenths.fill (0.1f);
    EXPECT_EQ (mean (tenths), byForm (0.099999994f, 0.1f, 0.10000001f));
}

TEST_P (Kernels, ReductionsSeeEveryValueButNoPaddingOrNaN)
{
    Bands ramp;
    ramp.fill (1000.0f);
    std::iota (ramp.begin(), ramp.end(), 0.0f);
    EXPECT_EQ (max (ramp), 92.0f);
    EXPECT_EQ (mean (ramp), 46.0f);

    // 21 = 16 + 4 + 1, so the one number passes through full registers of either width and through
    // the remainder.
    for (std::size_t position = 0; position < 21; ++position)
    {
        Vector<float> values (21, Limits::quiet_NaN());
        values[position] = 3.0f;
        EXPECT_EQ (min (values), 3.0f);
        EXPECT_EQ (max (values), 3.0f);
    }

    EXPECT_EQ (min ({}), Limits::max());
    EXPECT_EQ (max (Vector<float> (5, -Limits::infinity())), Limits::lowest());
    EXPECT_TRUE (std::isnan (mean ({})));
}
} // namespace
} // namespace lumio
