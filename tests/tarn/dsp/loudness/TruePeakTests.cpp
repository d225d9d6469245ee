#include "tarn/dsp/dynamics/TruePeakLimiter.h"
#include "tarn/dsp/metering/Levels.h"
#include "tests/support/AllocationCounter.h"
#include "tests/tarn/dsp/loudness/Fixtures.h"

#include <gmock/gmock.h>

#include <limits>
#include <numbers>

namespace
{
using namespace tarn::dsp;
using namespace test;

void append (Signal& signal, const juce::dsp::AudioBlock<float>& block)
{
    std::ranges::copy (channelOf (block, 0), std::back_inserter (signal));
}

Signal convolvedWithHalfBand (const Signal& signal, float transitionWidth, float stopBandDecibels)
{
    juce::dsp::FIR::Filter<float> filter (
        juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (transitionWidth, stopBandDecibels));

    Signal result;
    std::ranges::transform (signal, std::back_inserter (result), [&] (float x) { return filter.processSample (x); });
    return result;
}

TEST (HalfBandStage, EqualsDirectConvolutionInBothDirections)
{
    Channels audio { noise (400) };
    Signal stuffed, decimated;

    for (const auto sample : audio[0])
        stuffed.insert (stuffed.end(), { 2.0f * sample, 0.0f });

    const auto lowPassed = convolvedWithHalfBand (audio[0], 0.06f, -75.0f);

    for (std::size_t i = 0; i < lowPassed.size(); i += 2)
        decimated.push_back (lowPassed[i]);

    Resampler<float>::HalfBandStage stage (1, 512, 0.05f, -90.0f, 0.06f, -75.0f);

    for (const auto blockSize : { 2u, 14u, 254u })
    {
        Signal up, down;
        Channels scratch (1, 128);

        audio.inBlocksOf (blockSize,
                          [&] (auto block)
                          {
                              append (up, stage.processUp (block));

                              const auto half = scratch.block().getSubBlock (0, block.getNumSamples() / 2);
                              stage.processDown (block, half);
                              append (down, half);
                          });

        EXPECT_LT (maxDifference (up, convolvedWithHalfBand (stuffed, 0.05f, -90.0f)), 2e-6f) << blockSize;
        EXPECT_LT (maxDifference (down, decimated), 2e-6f) << blockSize;
        stage.reset();
    }
}

TEST (Resampler, InterpolatesASineAtTheLatencyItReports)
{
    struct Case
    {
        int factor, actualFactor;
        float latency;
    };

    Resampler<float> resampler;

    for (const auto [factor, actualFactor, latency] :
         { Case { 0, 1, 0 }, { 1, 1, 0 }, { 3, 2, 30 }, { -4, 4, 36 }, { 8, 8, 39 }, { 32, 32, 40.78125f } })
    {
        const auto spec = resampler.prepare (ExtendedProcessSpec (44100.0, 37, 1).withResamplingFactor (factor));
        EXPECT_EQ (spec.sampleRate, 44100.0 * actualFactor);
        EXPECT_EQ (spec.maximumBlockSize, 37u * static_cast<unsigned> (actualFactor));
        EXPECT_EQ (resampler.getLatencyInSamples(), latency);

        Channels audio { sine (300, 15000.0, 44100.0) };
        Signal output, afterReset;
        audio.inBlocksOf (37, [&] (auto block) { append (output, resampler.processUp (block)); });

        const auto length = 300 * static_cast<std::size_t> (actualFactor);
        const auto expected = delayed (sine (length, 15000.0, spec.sampleRate),
                                       static_cast<std::size_t> (latency * static_cast<float> (actualFactor)));
        ASSERT_EQ (output.size(), length);
        EXPECT_LT (maxDifference (std::span (output).last (length / 2), std::span (expected).last (length / 2)), 0.01f)
            << factor;

        resampler.reset();
        audio.inBlocksOf (20, [&] (auto block) { append (afterReset, resampler.processUp (block)); });
        EXPECT_EQ (afterReset, output) << factor;
    }

    // Still has filters at factors that no sample rate calls for.
    resampler.prepare (ExtendedProcessSpec (100.0, 1, 1).withResamplingFactor (2048));
    EXPECT_GT (resampler.getLatencyInSamples(), 40.0f);
}

TEST (Resampler, PassesAudioThroughAtAFactorItHasNoRoomFor)
{
    Resampler<float> resampler;
    const ExtendedProcessSpec input (44100.0, 512, 2);

    for (const int factor : { 1 << 22, std::numeric_limits<int>::max(), std::numeric_limits<int>::min() })
    {
        resampler.prepare (input.withResamplingFactor (4));
        const auto spec = resampler.prepare (input.withResamplingFactor (factor));
        EXPECT_EQ (spec.sampleRate, input.sampleRate) << factor;
        EXPECT_EQ (spec.maximumBlockSize, input.maximumBlockSize) << factor;
        EXPECT_EQ (resampler.getLatencyInSamples(), 0.0f) << factor;

        Channels audio { noise (512), noise (512) };
        const auto block = audio.block();
        const auto output = resampler.processUp (block);
        EXPECT_EQ (output.getChannelPointer (0), block.getChannelPointer (0)) << factor;
        EXPECT_EQ (output.getNumSamples(), 512u) << factor;
    }
}

TEST (TruePeakLimiter, OnlyDelaysASignalBelowTheThreshold)
{
    const std::pair<double, std::size_t> latencies[] { { 22050.0, 71 }, { 32000.0, 71 }, { 44100.0, 68 },
                                                       { 64000.0, 68 }, { 96000.0, 62 }, { 192000.0, 32 } };
    TruePeakLimiter<float> limiter;
    const auto input = noise (1000, 0.3f);

    for (const auto& [sampleRate, latency] : latencies)
    {
        // The last one is more than it was prepared for.
        for (const auto blockSize : { 1u, 61u, 1000u })
        {
            limiter.prepare ({ sampleRate, 61, 1 });
            EXPECT_EQ (limiter.getLatencyInSamples(), static_cast<float> (latency));

            Channels audio { input };
            const AllocationCounter allocations;
            processInBlocks (limiter, audio, blockSize);
            EXPECT_EQ (allocations.count(), 0u);
            EXPECT_LT (maxDifference (audio[0], delayed (input, latency)), 1e-6f) << sampleRate << ", " << blockSize;
        }
    }
}

TEST (TruePeakLimiter, HoldsItsCeilingAsLibebur128MeasuresIt)
{
    constexpr std::size_t length = 6000;

    // Its samples are 3 dB below its peaks, and so below the threshold.
    Signal betweenSamples (length);

    for (std::size_t i = 0; i < length; ++i)
        betweenSamples[i] = static_cast<float> (0.68 * std::sin (std::numbers::pi * (0.5 * double (i) + 0.25)));

    for (const auto sampleRate : { 32000.0, 44100.0, 48000.0, 64000.0 })
    {
        // Bursts 18 dB over the threshold, with nothing in the top of the band, where the two interpolators differ.
        auto bursts = noise (length, 6.0f);

        for (std::size_t i = 0; i < length; ++i)
            bursts[i] *= i % 1000 < 700 ? 0.01f : 1.0f;

        Channels audio { betweenSamples, convolvedWithHalfBand (bursts, 0.1f, -70.0f),
                         sine (length, 997.0, sampleRate) };

        TruePeakLimiter<float> limiter;
        limiter.setThresholdDecibels (-6.0f);
        limiter.prepare ({ sampleRate, 509, 3 });
        processInBlocks (limiter, audio, 509);

        const ReferenceMeter reference (audio, sampleRate, EBUR128_MODE_TRUE_PEAK);

        for (const auto channel : { 0u, 1u, 2u })
        {
            const auto truePeak = toDecibels (reference.read (ebur128_true_peak, channel));
            EXPECT_LT (truePeak, -5.95) << sampleRate << ", " << channel;
            EXPECT_GT (truePeak, -6.3) << sampleRate << ", " << channel;
        }
    }
}

// Close to the Nyquist frequency no two interpolators agree, and libebur128's is much shorter than the limiter's.
TEST (TruePeakLimiter, HoldsFullBandNoiseByItsOwnMeasureAndWithinADecibelByLibebur128s)
{
    constexpr juce::uint32 length = 20'000;
    Channels audio { noise (length, 4.0f) };

    TruePeakLimiter<float> limiter;
    limiter.setThresholdDecibels (-6.0f);
    limiter.prepare ({ 48000.0, 509, 1 });
    processInBlocks (limiter, audio, 509);

    Resampler<float> resampler;
    resampler.prepare (ExtendedProcessSpec (48000.0, length, 1).withResamplingFactor (4));
    const auto upsampledPeak = peakMagnitude (channelOf (resampler.processUp (audio.block()), 0));
    EXPECT_NEAR (toDecibels (upsampledPeak), -6.0, 0.1);

    const ReferenceMeter reference (audio, 48000.0, EBUR128_MODE_TRUE_PEAK);
    EXPECT_LT (toDecibels (reference.read (ebur128_sample_peak, 0u)), -6.0);
    EXPECT_LT (toDecibels (reference.read (ebur128_true_peak, 0u)), -5.0);
}

template <typename Sample>
struct Recorder : TruePeakLimiter<Sample>::Listener
{
    void truePeakOverload (const Signal&, const Signal&) override { calls += '!'; }
    void limiterReset() override { calls += '0'; }

    void truePeaksMeasured (const Signal& newPeaks, const Signal& newClamped) override
    {
        calls += 'm';
        peaks = newPeaks;
        clamped = newClamped;
    }

    std::string calls;
    Signal peaks, clamped;
};

TEST (TruePeakLimiter, ReportsPeaksOverloadsAndResets)
{
    TruePeakLimiter<float> limiter;
    Recorder<float> heard;
    limiter.addListener (&heard);
    limiter.prepare ({ 192000.0, 64, 2 });

    const auto callsDuring = [&] (float left, float right, bool bypassed = false)
    {
        Channels audio { Signal (16, left), Signal (16, right) };
        auto block = audio.block();
        juce::dsp::ProcessContextReplacing<float> context (block);
        context.isBypassed = bypassed;
        limiter.process (context);

        EXPECT_TRUE (! bypassed || audio[0] == Signal (16, left));
        return std::exchange (heard.calls, {});
    };

    EXPECT_EQ (callsDuring (-2.0f, 0.5f), "mm");
    EXPECT_THAT (heard.peaks, testing::ElementsAre (2.0f * 1.01157f, 0.5f * 1.01157f));
    EXPECT_THAT (heard.clamped, testing::ElementsAre (1.0f, 0.5f * 1.01157f));
    EXPECT_EQ (callsDuring (0.9f, 0.9f), "m!m!");

    limiter.reset();
    EXPECT_EQ (callsDuring (2.0f, 2.0f, true), "0");

    limiter.reset();
    limiter.setThresholdDecibels (-1.5f);
    EXPECT_EQ (callsDuring (2.0f, 2.0f), "0mm");
}

TEST (TruePeakLimiter, LimitsEachLaneLikeAChannel)
{
    Channels audio { noise (500, 2.0f, 1), noise (500, 0.1f, 2), noise (500, 1.0f, 3), noise (500, 0.2f, 4),
                     noise (500, 3.0f, 5) };
    auto packed = packIntoLanes (audio);

    TruePeakLimiter<float> scalar;
    Recorder<float> scalarHeard;
    scalar.addListener (&scalarHeard);
    scalar.prepare ({ 48000.0, 100, 5 });
    processInBlocks (scalar, audio, 100);

    ExtendedProcessSpec spec (48000.0, 77, 2);
    spec.set (ProcessSpecIds::scalarNumChannels, 5);

    TruePeakLimiter<Lanes> lanes;
    Recorder<Lanes> lanesHeard;
    lanes.addListener (&lanesHeard);
    lanes.prepare (spec);

    // Room for what the listener hears.
    lanesHeard.calls.reserve (1000);
    lanesHeard.peaks = lanesHeard.clamped = Signal (5);

    const AllocationCounter allocations;
    processBlock (lanes, packed.getBlock());
    EXPECT_EQ (allocations.count(), 0u);

    EXPECT_THAT (lanesHeard.peaks, testing::Pointwise (testing::FloatNear (1e-5f), scalarHeard.peaks));

    for (std::size_t channel = 0; channel < 5; ++channel)
        for (std::size_t i = 0; i < 500; ++i)
            ASSERT_NEAR (packed.getChannel (channel / 4)[i].get (channel % 4), audio[channel][i], 1e-5f) << channel;
}
} // namespace
