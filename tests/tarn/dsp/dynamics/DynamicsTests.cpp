/*
 * Tests detectors, gain computers, compressors and limiters, first as stages that run over samples
 * and then as processors that take whole frames. Most expected values are worked out by formula:
 * levels go through the static curve, and times are checked with a sample count that equals one
 * time constant. The stages keep state between calls, so many checks build on what the previous
 * call left behind, and a reset or a new object marks a fresh start. The last tests run frame
 * processors inside a host that accepts a stream in blocks of other sizes.
 */
#include "tarn/dsp/dynamics/DualDetectorCompressor.h"
#include "tarn/dsp/dynamics/EnvelopeLimiter.h"
#include "tarn/dsp/dynamics/FrameCompressor.h"
#include "tarn/dsp/dynamics/FrameHost.h"
#include "tarn/dsp/dynamics/FrameLimiter.h"
#include "tarn/dsp/dynamics/OnePoleFilter.h"

#include "tests/support/AllocationCounter.h"
#include "tests/support/BadSamples.h"
#include "tests/support/Blocks.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

namespace tarn::dsp
{
namespace
{
using test::Channels, test::Signal, test::toDecibels;
using testing::Each, testing::ElementsAre, testing::FloatNear;

// The part of a distance that is left after one time constant.
const auto oneOverE = std::exp (-1.0);

TEST (EnvelopeFollower, MovesByItsTimeConstantsAtTheCurrentRate)
{
    EnvelopeFollower follower (44100.0f, 0.0f, 0.05f);
    // The times have to be converted again for the new rate. With the old one, the 2400 samples
    // below would be 1.09 release times of 50 ms instead of one.
    follower.setSampleRate (48000.0f);

    EXPECT_EQ (follower.process (-0.5f), 0.5f);
    EXPECT_EQ (follower.processAndGetMaximum (nullptr, 0), 0.0f);

    const Signal silence (2400), ones (480, 1.0f);
    // The maximum lies at the start of the decay, while the envelope itself ends one release time
    // later, at 0.5 / e.
    EXPECT_NEAR (follower.processAndGetMaximum (silence.data(), silence.size()), 0.5, 1e-3);
    EXPECT_NEAR (follower.getEnvelope(), 0.5 * oneOverE, 1e-4);

    follower.reset();
    // 10 ms are the 480 samples of ones. The negative release time acts like 0, so the envelope
    // later drops to 0.25 in one step.
    follower.setTimes (0.01f, -1.0f);
    follower.advance (ones.data(), ones.size());
    EXPECT_NEAR (follower.getEnvelope(), 1.0 - oneOverE, 1e-4);
    EXPECT_EQ (follower.process (0.25f), 0.25f);
}

TEST (OnePoleFilter, IsThreeDecibelsDownAtItsCutoffAndEmphasisesChange)
{
    OnePoleFilter filter;
    // The cutoff is given as a fraction of the sample rate: 0.01 * 48000 = 480 Hz.
    filter.setCutoff (0.01f, 48000.0f);
    EXPECT_NEAR (filter.getTimeConstant(), 1.0 / (2.0 * std::numbers::pi * 480.0), 1e-9);

    auto tone = test::sine (4800, 480.0, 48000.0);
    filter.lowPass (tone.data(), tone.data(), tone.size());
    EXPECT_NEAR (toDecibels (test::amplitudeAt (tone, 480.0, 48000.0)), -3.01, 0.02);

    filter.reset();
    // Makes the decay per sample exp (-ln 2) = 0.5, which keeps the numbers below simple.
    filter.setTimeConstant (1.0f / std::numbers::ln2_v<float>, 1.0f);
    EXPECT_NEAR (filter.getCutoff(), std::numbers::ln2 / (2.0 * std::numbers::pi), 1e-6);

    Signal step (3, 1.0f);
    filter.emphasis (step.data(), step.size());
    // The values fit 1.5 times the input less half the previous output: 1.5, then 1.5 - 0.75 =
    // 0.75, then 1.5 - 0.375 = 1.125, closing in on 1 from both sides.
    EXPECT_LT (test::maxDifference (step, Signal { 1.5f, 0.75f, 1.125f }), 1e-6f);
}

TEST (PowerMeanDetector, SettlesOnThePowerMeansOfASine)
{
    // For a sine of amplitude 1, the mean of |x| is 2 / pi, of its square 1 / 2 and of its fourth
    // power 3 / 8. Each expected value is the matching root.
    for (const auto& [power, expected] : { std::pair { 1.0f, 2.0 / std::numbers::pi },
                                           { 2.0f, std::sqrt (0.5) },
                                           { 4.0f, std::pow (3.0 / 8.0, 0.25) } })
    {
        PowerMeanDetector detector (8000.0f, 1.0f, 7.0f);
        // Replaces the constructor's values. The 8000 samples are then ten times the 0.1 s set
        // here, enough to settle.
        detector.setParameters ({ 0.1f, power });

        auto signal = test::sine (8000, 211.0, 8000.0);
        detector.processInPlace (signal.data(), signal.size());

        EXPECT_NEAR (signal.back(), expected, 3e-3) << power;
        // This is the peak of the detector's output, not of the sine, which reaches 1.
        EXPECT_NEAR (detector.getBlockPeak(), expected, 3e-3) << power;
    }
}

TEST (SoftKneeGainComputer, BendsSmoothlyFromUnityToItsRatio)
{
    SoftKneeGainComputer computer;
    EXPECT_EQ (computer.gainFor (10.0f), 1.0f);

    computer.setParameters ({ .threshold = -20.0f, .ratio = 4.0f });
    // 0 dB lies 20 dB above the threshold, and a ratio of 4 takes away 20 * (1 - 1 / 4) = 15 dB.
    // The makeup gain below is the same amount.
    EXPECT_NEAR (toDecibels (computer.gainFor (1.0f)), -15.0, 1e-4);
    EXPECT_EQ (computer.gainFor (0.0f), 1.0f);
    EXPECT_EQ (computer.gainReductionDecibels (-20.0f), 0.0f);
    EXPECT_EQ (computer.makeupGainDecibels(), 15.0f);

    // The knee reaches from -23 to -17 dB. Inside it the change is -0.75 * (level + 23)^2 / 12, so
    // -0.5625 at -20; at -17 it meets the straight line, -0.75 * 3 = -2.25.
    computer.setKnee (6.0f);

    for (const auto& [level, change] :
         { std::pair { -23.0f, 0.0f }, { -20.0f, -0.5625f }, { -17.0f, -2.25f }, { -10.0f, -7.5f } })
        EXPECT_FLOAT_EQ (computer.gainReductionDecibels (level), change);
}

TEST (DualDetectorCompressor, TakesTheLowerGainOfItsTwoPaths)
{
    const auto tone = test::sine (4800, 1000.0, 48000.0);

    // The peak of a sine lies 3 dB above its RMS, so an offset of 6 dB hands it over to the RMS path.
    for (const auto& [peakOffset, decidingLevel] : { std::pair { 0.0f, 0.0 }, { 1.0f, -1.0 }, { 6.0f, -3.01 } })
    {
        DualDetectorCompressor compressor (48000.0f, 4800);
        compressor.setParameters (
            { .peakReleaseTime = 1.0f, .threshold = -20.0f, .ratio = 4.0f, .peakOffset = peakOffset });

        const test::AllocationCounter allocations;
        const auto gains = compressor.process (tone.data(), 4800);
        EXPECT_EQ (allocations.count(), 0u);

        // A ratio of 4 takes off three quarters of the excess: 15, 14.25 and about 12.74 dB for
        // the three offsets.
        EXPECT_NEAR (toDecibels (gains.back()), -0.75 * (decidingLevel + 20.0), 0.05) << peakOffset;
        // The reported level is the higher of the RMS level and the peak less its offset.
        EXPECT_NEAR (toDecibels (compressor.getPeakLevel()), decidingLevel, 0.05);
        EXPECT_NEAR (compressor.staticCurveDecibels (-8.0f), -9.0, 1e-4);
        EXPECT_NEAR (toDecibels (compressor.autoMakeupGain()), 6.0, 1e-4);
    }
}

TEST (DualDetectorCompressor, AttacksByThePeakPathAndReleasesByTheRmsPathAfterItsHold)
{
    DualDetectorCompressor compressor (10'000.0f, 5000);
    // At 0 dB the excess is 40 dB and a ratio of 2 halves it, so the gain settles at 0.1. The
    // detector times are 0, so that the checks below see the timing of the gain.
    compressor.setParameters ({ .rmsTime = 0.0f,
                                .peakReleaseTime = 0.0f,
                                .threshold = -40.0f,
                                .ratio = 2.0f,
                                .fallTime = 1.0f,
                                .riseTime = 0.5f,
                                .riseHoldTime = 0.05f });

    const Signal loud (5000, 1.0f), silence (5000);
    const auto attack = compressor.process (loud.data(), 5000);

    // The fast-start curve makes the peak path's 100 ms 1.7 times as fast.
    EXPECT_NEAR (attack[600], 0.1 + 0.9 * oneOverE, 0.01);

    // Eight more seconds let the slower path, with its fall time of 1 s, settle at 0.1 as well.
    for (int i = 0; i < 16; ++i)
        compressor.process (loud.data(), 5000);

    const auto release = compressor.process (silence.data(), 5000);
    // Sample 490 lies just inside the hold of 50 ms, or 500 samples. The last one is 0.5 s into
    // the silence, where the gap to unity is expected to have shrunk from 0.9 to 0.9 / e.
    EXPECT_NEAR (release[490], 0.1, 1e-3);
    EXPECT_NEAR (release.back(), 1.0 - 0.9 * oneOverE, 0.01);

    compressor.reset();
    EXPECT_THAT (compressor.process (silence.data(), 1), ElementsAre (FloatNear (1.0f, 1e-6f)));
}

TEST (DualDetectorCompressor, GrowsWithItsBlockSizeAndMeasuresOnlyTheCurrentBlock)
{
    DualDetectorCompressor compressor (48000.0f, 8);
    const Signal quiet (512, 0.01f);

    // A block longer than the maximum yields gains for just the maximum, so callers have to go by
    // the size of the result.
    EXPECT_EQ (compressor.process (quiet.data(), 512).size(), 8u);

    compressor.setMaximumBlockSize (512);
    EXPECT_THAT (compressor.process (quiet.data(), 512), testing::AllOf (testing::SizeIs (512), Each (1.0f)));

    compressor.process (quiet.data(), 16);
    EXPECT_NEAR (compressor.getPeakLevel(), 0.01, 1e-6);
}

TEST (EnvelopeLimiter, HoldsItsCeilingAndCarriesItsGainFromChannelToChannel)
{
    EnvelopeLimiter limiter (48000.0f);
    // The channels run one after another through a single gain state. The first comes before
    // anything loud, the second ends with a gain near 1 / 4, and the third therefore starts at 0.1
    // / 4 = 0.025.
    Channels audio { Signal (480, 0.1f), test::noise (480, 4.0f), Signal (480, 0.1f) };

    const test::AllocationCounter allocations;
    limiter.process (audio.pointers(), 3, 480);
    EXPECT_EQ (allocations.count(), 0u);

    EXPECT_THAT (audio[0], Each (FloatNear (0.1f, 1e-6f)));
    EXPECT_NEAR (toDecibels (peakMagnitude (audio[1])), -0.1, 1e-3);
    EXPECT_NEAR (audio[2].front(), 0.025, 1e-3);
}

TEST (EnvelopeLimiter, StartsTheChannelAfterANaNAfresh)
{
    const auto loud = test::noise (480, 4.0f, 1), quiet = Signal (480, 0.1f);
    auto spoilt = test::noise (480, 4.0f, 2);
    spoilt[100] = NAN;

    // The spoilt channel goes first, so a gain or a NaN left over from it would show in the two
    // that follow. They have to match a run that starts directly with them, without any tolerance.
    Channels audio { spoilt, loud, quiet }, clean { loud, quiet };
    EnvelopeLimiter (48000.0f).process (audio.pointers(), 3, 480);
    EnvelopeLimiter (48000.0f).process (clean.pointers(), 2, 480);

    EXPECT_EQ (test::maxDifference (audio[1], clean[0]), 0.0f);
    EXPECT_EQ (test::maxDifference (audio[2], clean[1]), 0.0f);
}

TEST (DynamicsStages, AreNewAgainOneBlockAfterANaNOrAnInfinity)
{
    using Block = std::span<float>;
    // Two of the methods return one maximum instead of writing samples; spreading it over the
    // block puts the result where the other stages leave theirs.
    const auto fillWith = [] (Block block, float value) { std::ranges::fill (block, value); };

    // Returns the stage by value, so each call gives a new one with the same settings.
    const auto ballistics = []
    {
        Ballistics stage (48000.0f);
        stage.setParameters ({ .fallTime = 0.01f, .riseTime = 0.05f });
        return stage;
    };

    test::expectNewAfterABadBlock ("Ballistics", ballistics,
                                   [] (Ballistics& stage, Block block) { stage.process (block); });
    test::expectNewAfterABadBlock ("Ballistics by block", ballistics,
                                   [] (Ballistics& stage, Block block)
                                   {
                                       // AudioBlock refers to this array of pointers without
                                       // copying it, so the array has to outlive the call.
                                       float* channels[] { block.data() };
                                       stage.process (juce::dsp::AudioBlock<float> (channels, 1, block.size()));
                                   });

    const auto follower = [] { return EnvelopeFollower (48000.0f, 0.001f, 0.05f); };
    test::expectNewAfterABadBlock ("EnvelopeFollower", follower,
                                   [] (EnvelopeFollower& stage, Block block)
                                   { stage.process (block.data(), block.data(), block.size()); });
    test::expectNewAfterABadBlock ("EnvelopeFollower maximum", follower,
                                   [&] (EnvelopeFollower& stage, Block block)
                                   { fillWith (block, stage.processAndGetMaximum (block.data(), block.size())); });

    const auto detector = [] { return PowerMeanDetector (48000.0f, 0.01f, 2.0f); };
    test::expectNewAfterABadBlock ("PowerMeanDetector", detector,
                                   [] (PowerMeanDetector& stage, Block block)
                                   { stage.processInPlace (block.data(), block.size()); });
    test::expectNewAfterABadBlock ("PowerMeanDetector maximum", detector,
                                   [&] (PowerMeanDetector& stage, Block block)
                                   { fillWith (block, stage.processAndGetMaximum (block.data(), block.size())); });

    const auto onePole = []
    {
        OnePoleFilter filter;
        filter.setTimeConstant (0.01f, 48000.0f);
        return filter;
    };
    test::expectNewAfterABadBlock ("OnePoleFilter low-pass", onePole,
                                   [] (OnePoleFilter& stage, Block block)
                                   { stage.lowPass (block.data(), block.data(), block.size()); });
    test::expectNewAfterABadBlock ("OnePoleFilter emphasis", onePole,
                                   [] (OnePoleFilter& stage, Block block)
                                   { stage.emphasis (block.data(), block.size()); });

    // An infinity takes these two to a gain of 0, from which they come back at their own pace.
    test::expectNewAfterABadBlock (
        "DualDetectorCompressor",
        []
        {
            DualDetectorCompressor stage (48000.0f, 256);
            stage.setParameters ({ .threshold = -20.0f, .ratio = 4.0f, .fallTime = 0.001f, .riseTime = 0.05f });
            return stage;
        },
        [] (DualDetectorCompressor& stage, Block block)
        { std::ranges::copy (stage.process (block.data(), static_cast<int> (block.size())), block.begin()); },
        { NAN });

    test::expectNewAfterABadBlock (
        "EnvelopeLimiter", [] { return EnvelopeLimiter (48000.0f); },
        [] (EnvelopeLimiter& stage, Block block)
        {
            float* channels[] { block.data() };
            juce::FloatVectorOperations::multiply (block.data(), 4.0f, block.size());
            stage.process (channels, 1, static_cast<int> (block.size()));
        },
        { NAN });
}

TEST (Ballistics, StartsAStateAgainOnceANaNOrAnInfinityHasReachedIt)
{
    // Two stages with equal settings: the first is given a history, the second shows what a fresh
    // start looks like.
    Ballistics stage (48000.0f), newStage (48000.0f);

    for (auto* each : { &stage, &newStage })
    {
        each->setParameters ({ .fallTime = 0.01f, .riseTime = 0.05f });
        each->resizeStates (4);
    }

    Signal values (4, 0.25f);
    stage.processPerElement (values);
    values = { 0.25f, NAN, -INFINITY, 0.25f };
    stage.processPerElement (values);

    Signal next (4, 0.5f), fromNew (4, 0.5f);
    stage.processPerElement (next);
    newStage.processPerElement (fromNew);
    // States 1 and 2 act like new ones, while 0 and 3 go on from their history and stay finite.
    // The restart concerns single states, not the stage as a whole.
    EXPECT_EQ (next[1], fromNew[1]);
    EXPECT_EQ (next[2], fromNew[2]);
    EXPECT_TRUE (std::isfinite (next[0]) && std::isfinite (next[3]));
    EXPECT_NE (next[0], fromNew[0]);
}

/** Runs a frame of constant levels, and returns the levels that come out. */
Signal levelsAfter (FrameDynamics& processor, float left, float right, bool bypassed = false)
{
    Channels frame { Signal (256, left), Signal (256, right) };
    // The context keeps a reference to the block, so the block needs a name and has to live until
    // the processing is done.
    auto block = frame.block();
    juce::dsp::ProcessContextReplacing context (block);
    context.isBypassed = bypassed;

    processor.process (context);
    return { frame[0].back(), frame[1].back() };
}

auto areNear (float left, float right)
{
    return ElementsAre (FloatNear (left, 1e-4f), FloatNear (right, 1e-4f));
}

TEST (FrameDynamics, AsksForPowerOfTwoFramesAtAQuarterHop)
{
    // At 48000 Hz, 2048 samples are about 43 ms and 256 about 5.3 ms; doubling both at 96000 Hz
    // keeps these lengths.
    for (const auto& [rate, compressorFrame, limiterFrame] :
         { std::tuple { 44100.0, 2048u, 256u }, { 48000.0, 2048u, 256u }, { 96000.0, 4096u, 512u } })
    {
        EXPECT_EQ (FrameCompressor().prepare ({ rate, 64, 2 }).frameLength, compressorFrame);
        EXPECT_EQ (FrameLimiter().prepare ({ rate, 64, 2 }).hopLength, limiterFrame / 4);
    }
}

TEST (FrameCompressor, LinksByTheMeanLevelAndMixesInTheDrySignal)
{
    FrameCompressor compressor;
    compressor.setThreshold (-20.0f);
    compressor.setRatio (2.0f);
    compressor.prepare ({ 48000.0, 64, 2 });
    // 0.9 is 9 times the threshold of 0.1, and a ratio of 2 turns that into a gain of 1 / sqrt (9)
    // = 1 / 3. The right channel lies below the threshold and is left alone.
    EXPECT_THAT (levelsAfter (compressor, 0.9f, 0.05f), areNear (0.3f, 0.05f));

    compressor.setLinkAmount (1.0f);
    // Fully linked, both channels go by their mean of 0.4, which is 4 times the threshold and
    // gives a gain of 1 / 2.
    EXPECT_THAT (levelsAfter (compressor, 0.7f, 0.1f), areNear (0.35f, 0.05f));
    EXPECT_THAT (levelsAfter (compressor, 0.7f, 0.1f, true), areNear (0.7f, 0.1f));

    compressor.setMix (0.5f);
    // With one channel prepared, the second passes unchanged. The first would be compressed to
    // 0.2, and half of that with half of the dry 0.4 gives 0.3.
    compressor.prepare ({ 48000.0, 64, 1 });
    EXPECT_THAT (levelsAfter (compressor, 0.4f, 0.9f), areNear (0.3f, 0.9f));

    compressor.setEnabled (false);
    EXPECT_THAT (levelsAfter (compressor, 0.4f, 0.9f), areNear (0.4f, 0.9f));
}

TEST (FrameLimiter, LinksByTheLoudestChannelAndRecoversAtTheFrameRate)
{
    FrameLimiter limiter;
    limiter.prepare ({ 64000.0, 64, 2 });
    limiter.setCeiling (0.5f);
    EXPECT_THAT (levelsAfter (limiter, -1.0f, 0.2f), areNear (-0.5f, 0.2f));

    limiter.setLinkAmount (1.0f);
    // Fully linked, the quiet channel takes the loud one's gain of 0.5 / 1, although it is below
    // the ceiling itself.
    EXPECT_THAT (levelsAfter (limiter, -1.0f, 0.2f), areNear (-0.5f, 0.1f));

    // At 1000 frames a second.
    limiter.setRiseTime (0.009f);

    // Nine frames here and one below make ten. As in the Ballistics tests, a time of 9 steps
    // reaches 1/e at the tenth, so the gain has climbed from 0.5 to 1 - 0.5 / e.
    for (int i = 0; i < 9; ++i)
        levelsAfter (limiter, 0.1f, 0.1f);

    EXPECT_NEAR (levelsAfter (limiter, 0.1f, 0.1f)[0], 0.1 * (1.0 - 0.5 * oneOverE), 1e-5);

    limiter.reset();
    EXPECT_THAT (levelsAfter (limiter, 0.9f, 0.2f), areNear (0.9f, 0.2f));
}

TEST (FrameLimiter, AdaptiveModeLetsGoAsZeroCrossingsGetDenser)
{
    // At this rate, each crossing in a frame of 256 samples counts as 175 a second.
    constexpr double sampleRate = 44800.0;

    // The input peaks at 2 and full limiting brings it to 1. The release grows evenly from nothing
    // at 3 crossings, 525 a second, to complete at 9, 1575 a second. An offset of 0.25 is taken
    // off that share: 1 + (1 - 0.25) = 1.75.
    for (const auto& [crossings, offset, expectedPeak] :
         { std::tuple { 3u, 0.0f, 1.0f }, { 6u, 0.0f, 1.5f }, { 9u, 0.0f, 2.0f }, { 9u, 0.25f, 1.75f } })
    {
        FrameLimiter limiter;
        limiter.setAdaptive (true);
        limiter.setZeroCrossingOffset (offset);
        limiter.prepare ({ sampleRate, 64, 1 });

        Signal square (256);

        // Cuts the frame into crossings + 1 runs of alternating sign, so the sign changes exactly
        // that many times inside it.
        for (std::size_t i = 0; i < square.size(); ++i)
            square[i] = (i * (crossings + 1) / square.size()) % 2 == 0 ? 2.0f : -2.0f;

        auto peak = 0.0f;

        // Fifty equal frames give the limiter time to settle. Each is copied from the square anew,
        // because processing overwrites it.
        for (int i = 0; i < 50; ++i)
        {
            Channels frame { square };
            auto block = frame.block();
            limiter.process (block);
            peak = frame[0].front();
        }

        EXPECT_NEAR (peak, expectedPeak, 1e-3) << crossings;
    }
}

TEST (FrameHost, ReturnsUntouchedFramesOneFrameLaterAtAnyBlockSize)
{
    const auto input = test::noise (6000);
    FrameHost<FrameCompressor> host;
    host.prepare ({ 48000.0, 512, 1 });

    // Shorter than a hop, equal to the prepared size, and longer than two frames of 2048 samples.
    for (const std::size_t blockSize : { 7, 512, 4097 })
    {
        Channels audio { input };
        // Clears the samples still held from the previous round, which would otherwise come out at
        // the start of this one.
        host.reset();
        audio.inBlocksOf (blockSize, [&] (auto block) { host.process (block); });

        EXPECT_LT (test::maxDifference (audio[0], test::delayed (input, host.getLatencyInSamples())), 1e-5f);
    }
}

TEST (FrameHost, LimitsAStreamWithoutAllocating)
{
    FrameHost<FrameLimiter> host;
    host.frameProcessor.setCeiling (0.5f);
    host.frameProcessor.setLinkAmount (0.5f);
    host.frameProcessor.setAdaptive (true);
    // The release share goes from 0 to 1, so an offset of 1 cancels it: the adaptive mode is
    // switched on, yet the ceiling still has to hold.
    host.frameProcessor.setZeroCrossingOffset (1.0f);
    host.prepare ({ 48000.0, 100, 2 });

    Channels audio { test::noise (4000, 3.0f), test::sine (4000, 440.0, 48000.0) }, mixed (audio);

    const test::AllocationCounter allocations;
    audio.inBlocksOf (100, [&] (auto block) { host.process (block); });
    // Brings the dry signal into the second run, which has to do without allocations too. Its
    // input was copied before the first run changed it.
    host.frameProcessor.setMix (0.5f);
    mixed.inBlocksOf (100, [&] (auto block) { host.process (block); });
    EXPECT_EQ (allocations.count(), 0u);

    EXPECT_NEAR (peakMagnitude (audio[0]), 0.5, 1e-3);
    // Half linked, the sine's level of 1 moves halfway towards the noise's 3, to 2. The gain of
    // 0.5 / 2 then brings the sine to 0.25.
    EXPECT_NEAR (peakMagnitude (audio[1]), 0.25, 0.01);
}
} // namespace
} // namespace tarn::dsp
