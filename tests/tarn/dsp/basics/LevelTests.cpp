/*
 * Tests level smoothing, decibel conversion and block metering with signals short enough to work
 * out by hand. The smoother's state begins at 1 and runs on from call to call until it is prepared
 * again, so the order of the process calls matters. The meters turn a block into values per
 * channel, which are then read directly or announced to listeners.
 */
#include "tarn/dsp/buffers/MultiChannelBuffer.h"
#include "tarn/dsp/dynamics/Ballistics.h"
#include "tarn/dsp/metering/BlockMeters.h"
#include "tarn/dsp/metering/Levels.h"

#include "tests/support/Blocks.h"

#include <gmock/gmock.h>

#include <cmath>

namespace tarn::dsp
{
namespace
{
using test::Channels, test::Signal;
using testing::ElementsAre, testing::FloatNear;

TEST (Ballistics, FallsAndRisesExponentiallyFromUnity)
{
    Ballistics ballistics (1000.0f);
    ballistics.setParameters ({ .fallTime = 0.009f, .riseTime = 0.099f });

    Signal falling (10, 0.0f), rising (100, 2.0f);
    ballistics.process (falling);
    ballistics.process (rising);

    // 9 ms at 1000 Hz are 9 samples, yet 1/e is expected at the tenth, so the time constant spans
    // one sample more than the time set. The rise likewise takes 100 samples for 99 ms.
    EXPECT_NEAR (falling.back(), std::exp (-1.0), 1e-6);
    EXPECT_NEAR (rising.back(), 2.0 - (2.0 - std::exp (-1.0)) * std::exp (-1.0), 1e-5);
}

TEST (Ballistics, HoldsAnewAfterEachChangeOfDirection)
{
    Ballistics ballistics (1000.0f);
    ballistics.setFallHoldTime (0.003f);

    // A value equal to the state keeps the direction, and counts towards the hold.
    Signal values { 0, 1, 0, 0, 5, 2, 2, 2 };
    // 3 ms are three samples: two outputs hold and the third falls. The 5 is followed at once, and
    // the fall after it begins a new hold.
    ballistics.process (values);
    EXPECT_THAT (values, ElementsAre (1, 1, 0, 0, 5, 5, 5, 2));
}

TEST (Ballistics, KeepsOneStateForEachChannelUntilPreparedAgain)
{
    Ballistics ballistics;
    ballistics.setFallHoldTime (1.0f);
    ballistics.prepare ({ 1000.0, 8, 2 });

    Channels channels { { 3, 0 }, { 0, 2 } };
    ballistics.process (channels.block());
    // The one-second hold keeps what each channel reached, so feeding zeros reads the states back
    // as 3 and 2.
    Signal values { 0, 0 };
    ballistics.processPerElement (values);
    EXPECT_THAT (values, ElementsAre (3, 2));

    ballistics.prepare ({ 1000.0, 8, 2 });
    ballistics.process (values[1] = 0.0f, 1);
    EXPECT_EQ (values[1], 1.0f);

    // Without channels there is no state, so the value passes unchanged; a held state would have
    // given 1.
    ballistics.prepare ({ 1000.0, 8, 0 });
    ballistics.process (values[0] = 0.5f);
    EXPECT_EQ (values[0], 0.5f);
}

TEST (TimeConstant, CoversTheTargetRatioInItsTimeWhateverTheCurve)
{
    // Lower than the first step can be, so the first curve passes; after that, each higher curve
    // has to start faster than the one before.
    auto previousFirstStep = -1.0f;

    for (const auto curve : { -1.0f, 0.0f, 1.0f })
    {
        TimeConstant constant (1000.0f, 0.9f);
        constant.setParameters ({ 0.1f, 0.0f, curve });

        auto value = 0.0f;

        // 0.1 s is 100 samples, and the count up to 100 reaches the ratio of 0.9 given to the
        // constructor.
        for (int count = 0; count <= 100; ++count)
            value = constant.apply (1.0f, value, count);

        EXPECT_NEAR (value, 0.9f, 1e-4f) << curve;
        EXPECT_GT (constant.apply (1.0f, 0.0f, 0), previousFirstStep);
        previousFirstStep = constant.apply (1.0f, 0.0f, 0);
    }
}

TEST (Levels, ConvertToDecibelsAndStayFiniteForSilence)
{
    EXPECT_NEAR (gainToDecibels (0.5f), -6.0206f, 1e-4f);
    // Fits silence being raised to the smallest normal float, about 1.18e-38: 20 log10 of it is
    // -758.6, and 10 log10, as used for power below, is -379.3.
    EXPECT_NEAR (gainToDecibels (0.0f), -758.6f, 0.1f);
    EXPECT_NEAR (decibelsToGain (-20.0f), 0.1f, 1e-7f);

    Signal values { 100.0f, 0.0f };
    powerToDecibels (values.data(), values.size());
    EXPECT_THAT (values, ElementsAre (FloatNear (20, 1e-5f), FloatNear (-379.3f, 0.1f)));
    decibelsToPower (values.data(), 1);
    EXPECT_FLOAT_EQ (values[0], 100.0f);
}

TEST (Levels, MeasureEachChannelOfABlock)
{
    Channels channels { { 9, 0, 0, 0, 0 }, { 9, 0, -2, 0, 0 } };
    // Drops the leading 9s, which leaves a silent channel and one with an RMS of sqrt (4 / 4) = 1.
    const auto block = channels.block().getSubBlock (1);
    Signal levels (2);

    // The mean of the two channel levels 0 and 1; pooling the eight samples would give 0.71.
    EXPECT_EQ (rmsLevel (block), 0.5f);
    EXPECT_NEAR (rmsLevelInDecibels (block, -100.0f), -6.0206f, 1e-4f);
    EXPECT_EQ (rmsLevelInDecibels (block.getSingleChannelBlock (0), -100.0f), -100.0f);
    EXPECT_EQ (rmsLevelInDecibels ({}, -100.0f), -100.0f);
    // This is the largest signed value, so the -2 does not count.
    EXPECT_EQ (maximum (channelOf (block, 1)), 0.0f);

    peakLevelsInDecibels (block, levels, -100.0f);
    EXPECT_THAT (levels, ElementsAre (-100, FloatNear (6.0206f, 1e-4f)));
    rmsLevelsInDecibels (block, levels, -100.0f);
    EXPECT_THAT (levels, ElementsAre (-100, 0));
}

TEST (BlockMeterA, TellsEveryListenerEvenIfOneLeaves)
{
    struct OneShot : BlockMeterA::Listener
    {
        void levelsUpdated (BlockMeterA& meter) override
        {
            heard.push_back (meter.meanLevel);
            // Leaves in the middle of the call, which must not make the meter skip the other
            // listener.
            meter.listeners.remove (this);
        }

        Signal heard;
    } first, second;

    BlockMeterA meter (2);
    meter.listeners.add (&first);
    meter.listeners.add (&second);

    Channels channels { { 1, -1 }, { 3, 3 } };
    meter.process (channels.block());
    meter.process (channels.block());

    EXPECT_THAT (meter.channelLevels, ElementsAre (1, 3));
    EXPECT_THAT (first.heard, ElementsAre (2));
    EXPECT_THAT (second.heard, ElementsAre (2));
}

TEST (BlockMeterB, ReadsTheSameFromPlainAndInterleavedChannels)
{
    BasicMultiChannelBuffer<juce::dsp::SIMDRegister<float>> interleaved;
    interleaved.prepare (2, 4);
    Channels plain (5, 4);

    for (std::size_t channel = 0; channel < 5; ++channel)
    {
        // One sample of -2c among four gives channel c an RMS of c and a peak of 2c.
        plain.pointers()[channel][1] = -2.0f * static_cast<float> (channel);
        interleaved.getChannel (channel / 4)[1].set (channel % 4, plain[channel][1]);
    }

    ExtendedProcessSpec packed { 48000.0, 4, 2 };
    // Two registers have eight lanes; this tells the meter that five of them carry channels.
    packed.set (ProcessSpecIds::scalarNumChannels, 5);

    BlockMeterB meters[2];
    int updates = 0;
    meters[0].prepare ({ 48000.0, 4, 5 });
    meters[1].prepare (packed);
    meters[0].onUpdate = [&] { ++updates; };
    meters[0].process (plain.block());
    meters[1].process (interleaved.getBlock());

    for (auto& meter : meters)
    {
        EXPECT_THAT (meter.rmsLevels, ElementsAre (0, 1, 2, 3, 4));
        EXPECT_THAT (meter.peakLevels, ElementsAre (0, 2, 4, 6, 8));
        // The second meter has no callback, so notify has to cope with an empty one. The single
        // update also shows that process does not call it.
        meter.notify();
    }

    EXPECT_EQ (updates, 1);
}
} // namespace
} // namespace tarn::dsp
