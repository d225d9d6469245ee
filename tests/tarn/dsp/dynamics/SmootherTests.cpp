/*
 * Checks smoothing, decay and peak holding with coefficients simple enough to follow by hand. A
 * smoother keeps one output per channel, and each new reading moves it by a share of the distance,
 * so the results depend on the order of the calls. Peak holding runs through the same helper and
 * adds a hold that the channels share.
 */
#include "tarn/dsp/metering/PeakHold.h"

#include "tests/support/AllocationCounter.h"
#include "tests/support/Signals.h"

#include <gmock/gmock.h>

namespace tarn
{
namespace
{
using test::Signal;
using testing::ElementsAre, testing::FloatEq;

Signal outputsFor (DataSmoother& smoother, Signal readings, bool decay = false)
{
    const test::AllocationCounter allocations;

    // The copied readings are overwritten with the outputs, so the helper itself allocates nothing
    // while the counter runs.
    for (auto& reading : readings)
    {
        smoother.process (reading, decay);
        reading = smoother.getOutputs().front();
    }

    EXPECT_EQ (allocations.count(), 0u);
    return readings;
}

TEST (DataSmoother, RisesAndFallsByItsCoefficientsAndStartsAfreshWithANewChannelCount)
{
    DataSmoother smoother (0.5f, 0.1f, 0.0f, 0.0f);
    smoother.prepare (1, 0.0f);
    // Rising by half gives 0.5 and 0.75, and falling by a tenth gives 0.75 * 0.9 = 0.675.
    EXPECT_THAT (outputsFor (smoother, { 1, 1, 0 }), ElementsAre (0.5, 0.75, FloatEq (0.675f)));

    // Three readings for one channel start the smoother afresh, with all channels at the first
    // reading: from 2, half the way to 4 and 6 is 3 and 4.
    smoother.process (Signal { 2, 4, 6 }, false);
    EXPECT_THAT (smoother.getOutputs(), ElementsAre (2, 3, 4));

    smoother.setRiseCoefficient (1.0f);
    smoother.setFallCoefficient (0.5f);
    // Without the second argument the three channels stay, and the fourth reading is left out.
    smoother.process (Signal { 8, 1, 0, 5 });
    EXPECT_THAT (smoother.getOutputs(), ElementsAre (8, 2, 2));
}

TEST (DataSmoother, DecaysAsFarAsTheThresholdFromItsOwnSideOnly)
{
    struct Case
    {
        DataSmoother::Parameters parameters;
        float start;
        Signal expected;
    };

    // The parameters are rise, fall, threshold and decay. A step is the decay times the fall
    // coefficient, as in 2 * 0.5 = 1, or times the rise coefficient when the decay is negative and
    // leads upwards. The readings of 7 play no part.
    for (const auto& [parameters, start, expected] :
         { Case { { 1, 1, -100, 1 }, -97.5f, { -98.5, -99.5, -100 } },
           Case { { 1, 0.5, -100, 2 }, -20, { -21, -22, -23 } }, Case { { 1, 1, -100, 1 }, -120, { -120, -120, -120 } },
           Case { { 1, 1, -100, 0 }, -20, { -20, -20, -20 } }, Case { { 1, 0, 0, -1 }, -1.5f, { -0.5, 0, 0 } } })
    {
        DataSmoother smoother (parameters);
        smoother.prepare (1, start);
        EXPECT_EQ (outputsFor (smoother, { 7, 7, 7 }, true), expected);
    }
}

TEST (PeakHold, HoldsEachNewPeakForItsLength)
{
    for (const auto sign : { 1.0f, -1.0f })
    {
        const auto withSign = [sign] (Signal values)
        {
            for (auto& value : values)
                value *= sign;

            return values;
        };

        // A length of 3 gives the peak 6 three outputs before the readings take over again, 1
        // holds nothing back, and 0 holds without end. With a negative sign the lowest values are
        // the peaks.
        for (const auto& [length, expected] : { std::pair { 3u, Signal { 5, 5, 6, 6, 6, 2, 1 } },
                                                { 1u, { 5, 1, 6, 4, 3, 2, 1 } },
                                                { 0u, { 5, 5, 6, 6, 6, 6, 6 } } })
        {
            PeakHold hold (1.0f, 1.0f, 0.0f, sign, length);
            hold.prepare (1, 0.0f);
            EXPECT_EQ (outputsFor (hold, withSign ({ 5, 1, 6, 4, 3, 2, 1 })), withSign (expected));
        }
    }
}

TEST (PeakHold, OneChannelHoldsAllUntilTheHoldIsCutShort)
{
    PeakHold hold (1.0f, 1.0f, 0.0f, 1.0f, 100);
    hold.process (Signal { 8, 8 }, false);
    hold.setFallCoefficient (0.5f);
    // The new peak in the first channel keeps the second at 8 as well.
    hold.process (Signal { 9, 0 }, false);
    EXPECT_THAT (hold.getOutputs(), ElementsAre (9, 8));

    // Decaying ends the hold long before its 100 readings, with steps of 0.5 * 1.
    hold.process (Signal { 0, 0 }, true);
    EXPECT_THAT (hold.getOutputs(), ElementsAre (8.5, 7.5));

    hold.process (Signal { 10, 10 }, false);
    // Also shortens the hold in progress, so the next readings pull both channels halfway down
    // from 10.
    hold.setHoldLength (1);
    hold.process (Signal { 0, 2 }, false);
    EXPECT_THAT (hold.getOutputs(), ElementsAre (5, 6));
}
} // namespace
} // namespace tarn
