/*
 * Compares vectorised maths with the standard library, then checks array helpers, frequency tables
 * and perceptual scales at their edges. The vector functions take four floats at a time, so two
 * small helpers pack values into a register and unpack them for the matchers. Accuracy is measured
 * over dense ramps; zeros, signs, limits and NaN have cases of their own, since some of those
 * results differ from the standard library's.
 */
#include "tarn/dsp/maths/ArrayUtilities.h"
#include "tarn/dsp/maths/FastMaths.h"
#include "tarn/dsp/maths/FrequencyGrid.h"
#include "tarn/dsp/maths/PerceptualScales.h"

#include "tests/support/Signals.h"

#include <gmock/gmock.h>

#include <cmath>

namespace tarn::dsp
{
namespace
{
using fastmaths::Floats, fastmaths::Ints, test::Signal;
using testing::ElementsAre, testing::FloatEq, testing::FloatNear;

Floats lanes (float a, float b, float c, float d)
{
    // fromRawArray needs an address aligned to the register size.
    alignas (16) const float values[] { a, b, c, d };
    return Floats::fromRawArray (values);
}

template <typename T>
std::vector<T> valuesOf (juce::dsp::SIMDRegister<T> x)
{
    return { x.get (0), x.get (1), x.get (2), x.get (3) };
}

TEST (FastMaths, AgreesWithTheStandardLibrary)
{
    // The allowance is absoluteError + relativeError * |expected|, so a row with a relative error
    // alone allows nothing where the expected value is 0.
    struct Case
    {
        const char* name;
        Floats (*function) (Floats);
        double (*reference) (double);
        float from, to;
        double absoluteError, relativeError;
    };

    const Case cases[] {
        { "fastLog2", fastmaths::fastLog2, std::log2, 1e-3f, 50, 2e-4, 0 },
        { "fastPow2", fastmaths::fastPow2, std::exp2, -126, 127, 0, 6e-5 },
        { "fastPow", [] (Floats x) { return fastmaths::fastPow (x, 1.5f); },
          [] (double x) { return std::pow (x, 1.5); }, 0, 50, 0, 3e-4 },
        { "log", fastmaths::log, std::log, 1e-30f, 10, 0, 3e-7 },
        { "log2", fastmaths::log2, std::log2, 1e-3f, 1e30f, 0, 3e-7 },
        { "log10", fastmaths::log10, std::log10, 1e-3f, 100, 0, 3e-7 },
        { "exp", fastmaths::exp, std::exp, -87, 88, 0, 3e-7 },
        { "pow", [] (Floats x) { return fastmaths::pow (x, 2.5f); }, [] (double x) { return std::pow (x, 2.5); }, 0, 50,
          0, 3e-6 },
        { "sin", fastmaths::sin, std::sin, -100, 100, 2e-7, 0 },
        { "cos", fastmaths::cos, std::cos, -100, 100, 2e-7, 0 },
    };

    for (const auto& [name, function, reference, from, to, absoluteError, relativeError] : cases)
    {
        // The length is a multiple of four, so the loop below reads whole groups.
        Signal x (20'000);
        fillLinearRamp (x, { from, to }, true);

        for (std::size_t i = 0; i < x.size(); i += 4)
        {
            const auto results = function (lanes (x[i], x[i + 1], x[i + 2], x[i + 3]));

            for (std::size_t lane = 0; lane < 4; ++lane)
            {
                // The reference gets the very float that was passed, so rounding in the ramp does
                // not count as an error.
                const auto expected = reference (x[i + lane]);
                ASSERT_NEAR (results.get (lane), expected, absoluteError + relativeError * std::abs (expected))
                    << name << " of " << x[i + lane];
            }
        }
    }
}

TEST (FastMaths, HandlesSignsZerosAndLimits)
{
    using namespace fastmaths;
    // The finite value at which exp saturates, about e to the power of 88.38.
    const auto limit = FloatNear (2.406e38f, 1e35f);

    EXPECT_THAT (valuesOf (log (lanes (1, 0, -1, NAN))),
                 ElementsAre (0, testing::IsNan(), testing::IsNan(), testing::IsNan()));
    EXPECT_THAT (valuesOf (exp (lanes (0, 100, -100, INFINITY))), ElementsAre (1, limit, 0, limit));
    // std::pow would give 1, infinity and 4 for the first three. Here a zero base gives 0 for both
    // exponents, and a negative base gives the limit.
    EXPECT_THAT (valuesOf (pow (lanes (0, 0, -2, 2), lanes (0, -1, 2, 0))), ElementsAre (0, 0, limit, 1));
    EXPECT_THAT (valuesOf (powInt (lanes (-2, -2, 0, 2), roundToInt (lanes (3, 2, 1, -1)))),
                 ElementsAre (FloatEq (-8), FloatEq (4), 0, FloatEq (0.5f)));
    // From 128 on the result is infinite, while inputs below -126 are clamped to it.
    EXPECT_THAT (valuesOf (fastPow2 (lanes (128, 128.5f, 200, INFINITY))), testing::Each (INFINITY));
    EXPECT_EQ (fastPow2 (-200.0f), fastPow2 (-126.0f));
    // The sign is taken from the sign bit, so -0 turns 1 into -1.
    EXPECT_THAT (valuesOf (copySign (lanes (1, -2, 3, -4), lanes (-0.0f, 1, 1, -1))), ElementsAre (-1, 2, 3, -4));

    const auto halves = lanes (2.5f, 3.5f, -0.5f, -2);
    // Ties go to the even neighbour: 2.5 to 2 and 3.5 to 4.
    EXPECT_THAT (valuesOf (roundToInt (halves)), ElementsAre (2, 4, 0, -2));
    EXPECT_THAT (valuesOf (floorToInt (halves)), ElementsAre (2, 3, -1, -2));
    EXPECT_THAT (valuesOf (ceilToInt (halves)), ElementsAre (3, 4, 0, -2));
}

TEST (FastMaths, GiveNaNForNaN)
{
    using namespace fastmaths;
    // NaN and ordinary lanes alternate, to show that a NaN is kept but does not spread to its
    // neighbours.
    const auto someNaN = lanes (NAN, 1, NAN, 2);

    const std::pair<const char*, Floats (*) (Floats)> cases[] {
        { "fastLog2", fastLog2 },
        { "fastPow2", fastPow2 },
        { "fastPow of NaN", [] (Floats x) { return fastPow (x, 1.5f); } },
        { "fastPow to NaN", [] (Floats p) { return fastPow (2.0f, p); } },
        { "log", log },
        { "log10", log10 },
        { "exp", exp },
        { "pow of NaN", [] (Floats x) { return pow (x, 2.5f); } },
        { "pow to NaN", [] (Floats y) { return pow (2.0f, y); } },
        { "powInt", [] (Floats x) { return powInt (x, Ints (3)); } },
        { "sin", sin },
        { "cos", cos },
    };

    for (const auto& [name, function] : cases)
    {
        const auto results = valuesOf (function (someNaN));
        EXPECT_TRUE (std::isnan (results[0]) && std::isnan (results[2])) << name;
        EXPECT_TRUE (std::isfinite (results[1]) && std::isfinite (results[3])) << name;
    }
}

TEST (ArrayUtilities, HandleTiesAndEnds)
{
    EXPECT_EQ (powerOfTwoExponent (1024), 10);
    EXPECT_EQ (powerOfTwoExponent (0), 0);
    // The bound itself is outside: a difference of exactly 0.5 fails.
    EXPECT_FALSE (isWithinTolerance (1.0f, 1.5f, 0.5f));
    EXPECT_EQ (normalisedPosition (15, { 10, 20 }), 0.5f);
    EXPECT_EQ (normalisedPosition (25, 10, 20), 1.0f);
    // 2.5 is as near to 2 as to 3, and the earlier index wins. An empty list gives 0, which is no
    // valid index into it.
    EXPECT_EQ (nearestIndex (2.5f, Signal { 1, 2, 3 }), 1u);
    EXPECT_EQ (nearestIndex (2.5f, {}), 0u);

    Signal values (5), other (5);
    // Leaving out the end makes the step 10 / 5 = 2. The ramp below includes its end and steps by
    // 4 / 4 = 1.
    fillLinearRamp (values, { 0, 10 }, false);
    EXPECT_THAT (values, ElementsAre (0, 2, 4, 6, 8));
    fillLinearRamp (other.size(), other.data(), { 4, 0 });
    elementwiseMinimum (values.data(), other.data(), values.data(), values.size());
    EXPECT_THAT (values, ElementsAre (0, 2, 2, 1, 0));

    // A single point takes the start value, as there is no interval to divide.
    fillLinearRamp (1, values.data(), { 7, 9 });
    EXPECT_EQ (values[0], 7.0f);

    const Floats groups[] { lanes (1, 2, 3, 4), lanes (5, 6, 7, 8) };
    copyFromLanes (groups, values);
    EXPECT_THAT (values, ElementsAre (1, 2, 3, 4, 5));
}

/** The mappings agree with the table, and with each other. */
template <typename Grid>
void expectConsistent (const Grid& grid)
{
    // Guard points lie on both sides of the grid, so point i is found at numGuards + i.
    const auto numGuards = static_cast<std::size_t> (grid.guardPoints);
    ASSERT_EQ (grid.frequencies.size(), grid.size + 2 * numGuards);
    // With less_equal, two equal neighbours count as unsorted, so the table has to rise strictly.
    EXPECT_TRUE (std::is_sorted (grid.frequencies.begin(), grid.frequencies.end(), std::less_equal()));

    for (std::size_t i = 0; i < grid.size; ++i)
    {
        const auto position = static_cast<float> (i) / static_cast<float> (grid.size - 1);
        const auto frequency = grid.frequencies[numGuards + i];

        EXPECT_NEAR (grid.frequencyAt (position), frequency, frequency * 1e-5f) << i;

        if (i + 1 < grid.size)
            EXPECT_NEAR (grid.positionOf (frequency), position, 1e-6f) << i;
    }
}

TEST (FrequencyGrid, IsLinearThenLogarithmicAndEndsWhereItIsTold)
{
    // A twelfth of an octave above 100 Hz is 5.95 Hz wide, and 100 / 5.95 = 16.8 becomes 17. From
    // 100 to 20000 Hz there are 91.7 twelfths, cut to 91.
    EXPECT_EQ (linearPointCount (100, 12, 1), 17u);
    EXPECT_EQ (logPointCount (20000, 100, 12, 1), 91u);
    EXPECT_EQ (gridPointCount (100, INFINITY, 12, 1), std::numeric_limits<std::size_t>::max());

    FrequencyGrid grid;
    grid.build (100, 20000, 6, 2);
    grid.setTopFrequency();
    expectConsistent (grid);

    // 17 linear and 91 logarithmic steps need 109 points. Index 0 is a guard, two linear steps of
    // 100 / 17 below zero, and 200 Hz comes 12 points after 100 Hz.
    ASSERT_EQ (grid.size, 109u);
    EXPECT_FLOAT_EQ (grid.frequencies[0], -200.0f / 17);
    EXPECT_FLOAT_EQ (grid.frequencies[2 + 17 + 12], 200);
    EXPECT_EQ (grid.frequencyAt (1), 20000);

    grid.setSampleRate (48000);
    expectConsistent (grid);
    EXPECT_EQ (grid.frequencyAt (1), 24000);
    // The last grid point is at index 110; the two guards after it repeat the step from 109 to
    // 110.
    EXPECT_FLOAT_EQ (grid.frequencies.back(), 24000 + 2 * (24000 - grid.frequencies[109]));
}

TEST (LogFrequencyGrid, ContinuesPastItsHighestFrequency)
{
    LogFrequencyGrid grid;
    grid.build (100, 800, 6, 1);

    // One guard stands at either end, so the grid has six points from 0 to 1600. Position 0.9 is
    // 4.5 steps in, halfway along the straight line from 800 to 1600.
    EXPECT_THAT (grid.frequencies, ElementsAre (-100, 0, 100, 200, 400, 800, 1600, 2400));
    EXPECT_FLOAT_EQ (grid.frequencyAt (0.9f), 1200);
    expectConsistent (grid);
}

TEST (PerceptualScales, MeetTheirLandmarksAndInvert)
{
    EXPECT_EQ (hzToMel (1000), 15.000001f);
    EXPECT_NEAR (hzToMel (6400), 42, 1e-4);
    EXPECT_NEAR (hzToBark (0), -0.0396, 1e-4);

    // 999 and 1001 lie on either side of 1000 Hz, where the mel scale changes from linear to
    // logarithmic.
    for (const auto hz : { 20.0f, 999.0f, 1001.0f, 16000.0f })
    {
        EXPECT_NEAR (melToHz (hzToMel (hz)), hz, hz * 1e-5f);
        EXPECT_NEAR (barkToHz (hzToBark (hz)), hz, hz * 1e-5f);
    }
}
} // namespace
} // namespace tarn::dsp
