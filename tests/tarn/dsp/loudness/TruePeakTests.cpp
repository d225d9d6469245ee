/*
 * Tests the true-peak limiter from its parts upwards. First come the tools: a separate four-times
 * peak reader, the SincInterpolator, the half-band filters and the Resampler, each compared with a
 * closed formula or with direct convolution. The limiter is then run on signals whose peaks lie
 * between samples, on bursts, noise and non-finite input, and its output is read by libebur128, by
 * the separate reader or by the interpolator. As it works in place and delays its output,
 * comparisons use an input copied beforehand and shifted by the latency. Further tests cover its
 * listener callbacks and check that SIMD lanes give the same as separate channels.
 */
#include "tarn/dsp/dynamics/TruePeakLimiter.h"
#include "tarn/dsp/metering/Levels.h"
#include "tarn/dsp/resampling/Resampler.h"
#include "tarn/dsp/resampling/SincInterpolator.h"
#include "tests/support/AllocationCounter.h"
#include "tests/tarn/dsp/loudness/Fixtures.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>

namespace
{
using namespace tarn::dsp;
using namespace test;

// Collects the first channel only, which is enough for the tests that use it, as they run a single
// channel.
void append (Signal& signal, const juce::dsp::AudioBlock<float>& block)
{
    std::ranges::copy (channelOf (block, 0), std::back_inserter (signal));
}

/** The largest magnitude of a signal read at four points per sample, interpolated as common polyphase resamplers do
    by default: a sinc cut off at the input's Nyquist frequency under a Kaiser window of beta 5, 40 taps to each side,
    scaled by 4 for the zeros in between. Silence lies before and after the signal; `skipped` samples at each end
    are left out of the reading.
*/
double fourTimesPeak (std::span<const float> signal, int skipped = 0)
{
    constexpr int factor = 4, halfLength = 10 * factor;
    constexpr double beta = 5.0, cutoff = 1.0 / factor;
    std::vector<double> taps;

    // 81 taps, with the middle one at index 40. The sinc is zero wherever m is another multiple of
    // 4, so at an input sample's own position the other samples add nothing.
    for (int m = -halfLength; m <= halfLength; ++m)
    {
        const auto x = std::numbers::pi * cutoff * m;
        // Runs from -1 to 1, which keeps the root below real; at both ends it is 0.
        const auto r = static_cast<double> (m) / halfLength;
        taps.push_back (cutoff * (m == 0 ? 1.0 : std::sin (x) / x)
                        * std::cyl_bessel_i (0.0, beta * std::sqrt (1.0 - r * r)));
    }

    // The sum of the taps is shared about equally by the four positions between samples, so 4 over
    // the sum gives a gain of one. It also takes care of the window, which is not normalised
    // above.
    const auto scale = factor / std::accumulate (taps.begin(), taps.end(), 0.0);
    const auto length = static_cast<int> (signal.size());
    auto peak = 0.0;

    // Points lie on the fourfold grid, where input sample i is at 4 * i.
    for (int point = factor * skipped; point < factor * (length - skipped); ++point)
    {
        auto value = 0.0;

        // Visits the input samples within 40 points, the lower bound being rounded up. For point
        // 50 that is i = 3 to 22, at 12 to 88, with tap indices from 78 down to 2. The limits at 0
        // and length stand for the silence around the signal.
        for (int i = std::max (0, (point - halfLength + factor - 1) / factor);
             i < length && factor * i <= point + halfLength; ++i)
            value +=
                signal[static_cast<std::size_t> (i)] * taps[static_cast<std::size_t> (point - factor * i + halfLength)];

        peak = std::max (peak, std::abs (value * scale));
    }

    return peak;
}

/** A sine at a fraction of the sample rate, starting at some phase. */
Signal tone (std::size_t length, double cyclesPerSample, double phase, float amplitude = 1.0f)
{
    Signal signal (length);

    for (std::size_t i = 0; i < length; ++i)
        signal[i] =
            amplitude * static_cast<float> (std::sin (2.0 * std::numbers::pi * cyclesPerSample * double (i) + phase));

    return signal;
}

// Clipping leaves flat tops at full scale, and the interpolated curve between such samples can
// rise above them.
Signal hardClipped (Signal signal)
{
    for (auto& sample : signal)
        sample = std::clamp (sample, -1.0f, 1.0f);

    return signal;
}

/** Runs the signals through and then silence, so that nothing stays in the limiter. */
Channels limited (Channels audio, double sampleRate, float thresholdDecibels)
{
    const auto numChannels = audio.block().getNumChannels();

    TruePeakLimiter<float> limiter;
    // Set before prepare and the first block, so that the whole signal is limited at this
    // threshold.
    limiter.setThresholdDecibels (thresholdDecibels);
    limiter.prepare ({ sampleRate, 512, static_cast<juce::uint32> (numChannels) });

    // 512 zeros are more than the limiter's delay, which is 42 samples at most in these tests. The
    // tail has to follow the audio through the same limiter, as the audio's last samples come out
    // in it.
    Channels tail (numChannels, 512);
    processInBlocks (limiter, audio, 512);
    processInBlocks (limiter, tail, 512);

    Channels result (numChannels, audio[0].size() + 512);

    for (std::size_t channel = 0; channel < numChannels; ++channel)
    {
        auto* out = result.block().getChannelPointer (channel);
        std::ranges::copy (audio[channel], out);
        std::ranges::copy (tail[channel], out + audio[0].size());
    }

    return result;
}

TEST (FourTimesPeak, ReadsTheKnownPeaksBetweenSamples)
{
    // Beyond the edges, where the signals start and stop too suddenly for any interpolator.
    constexpr int edge = 20;

    // The peaks lie halfway between samples. At a quarter of the rate the samples sit at 45 and
    // 135 degrees around the peak at 90; at a sixth they sit at 60 and 120. The fourfold grid has
    // a point on each.
    EXPECT_NEAR (toDecibels (fourTimesPeak (tone (4000, 0.25, std::numbers::pi / 4), edge)), 0.0, 0.02);
    EXPECT_NEAR (toDecibels (fourTimesPeak (tone (6000, 1.0 / 6, 0.0), edge)), 0.0, 0.02);
    EXPECT_NEAR (toDecibels (fourTimesPeak (tone (6000, 0.01, 0.3), edge)), 0.0, 0.02);

    // The samples of a quarter-rate sine at 45 degrees lie 3.01 dB below its peaks.
    EXPECT_NEAR (toDecibels (peakMagnitude (tone (4000, 0.25, std::numbers::pi / 4))), -3.0103, 1e-4);
}

TEST (SincInterpolator, KeepsTheSamplesAndReadsASineBetweenThem)
{
    const auto input = tone (2000, 0.3, 0.2);

    for (const std::size_t factor : { 4u, 6u, 8u })
    {
        SincInterpolator<float> interpolator;
        interpolator.prepare (factor, 1, 300);
        ASSERT_EQ (interpolator.getLatencyInSamples(), 10u);

        Channels audio { input };
        Signal output;
        audio.inBlocksOf (300, [&] (auto block) { append (output, interpolator.process (block)); });
        ASSERT_EQ (output.size(), factor * input.size());

        auto largestError = 0.0;

        // From here the interpolator, which reaches 10 samples to either side, works on the signal
        // alone and not on the silence before it.
        for (std::size_t i = 20; i < input.size(); ++i)
        {
            // The input's own samples come through exactly, 10 samples late, at each position that
            // is a multiple of the factor.
            EXPECT_EQ (output[factor * i], input[i - 10]);

            for (std::size_t point = 1; point < factor; ++point)
            {
                // The time in input samples that this point stands for: with factor 4, i = 20 and
                // point 1 it is 10.25.
                const auto time =
                    static_cast<double> (i - 10) + static_cast<double> (point) / static_cast<double> (factor);
                const auto expected = std::sin (2.0 * std::numbers::pi * 0.3 * time + 0.2);
                largestError = std::max (largestError, std::abs (output[factor * i + point] - expected));
            }
        }

        EXPECT_LT (largestError, 2e-3) << factor;
    }
}

// The plain way to get the answer: one sample at a time from an empty filter, without the savings
// a half-band stage can make. The result is as long as the input and includes the filter's delay.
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

    // A zero after each sample doubles the rate but halves the level, which the factor of 2 makes
    // up for.
    for (const auto sample : audio[0])
        stuffed.insert (stuffed.end(), { 2.0f * sample, 0.0f });

    const auto lowPassed = convolvedWithHalfBand (audio[0], 0.06f, -75.0f);

    // Filters at the full rate and then keeps the even samples, which fixes the phase the stage
    // has to match.
    for (std::size_t i = 0; i < lowPassed.size(); i += 2)
        decimated.push_back (lowPassed[i]);

    // The first pair of width and attenuation belongs to the way up, the second to the way down,
    // as the comparisons below show.
    Resampler<float>::HalfBandStage stage (1, 512, 0.05f, -90.0f, 0.06f, -75.0f);

    // Even sizes that also leave an even rest of the 400 samples, since processDown gives half as
    // many samples as it takes.
    for (const auto blockSize : { 2u, 14u, 254u })
    {
        Signal up, down;
        // Room for half of the largest block, 127 samples.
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
        // The next size starts from empty filters again, like the convolutions it is compared
        // with.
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

    // The factor in use is a power of two: 3 becomes 2, 0 becomes 1, and -4 works like 4.
    // Latencies are in input samples and may be fractions, but are whole at the higher rate:
    // 40.78125 * 32 = 1305.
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
        // The second half alone is compared, as the first holds the delay and the filters'
        // response to the sudden start. The longest delay, 1305 of 9600 samples, is well within
        // it.
        EXPECT_LT (maxDifference (std::span (output).last (length / 2), std::span (expected).last (length / 2)), 0.01f)
            << factor;

        // After a reset the output must be identical, and blocks of 20 instead of 37 show that it
        // does not depend on how the audio is cut.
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

    // The first factor would make blocks of 2^22 * 512 = 2^31 samples, more than an int can count.
    // The last has no positive counterpart in an int.
    for (const int factor : { 1 << 22, std::numeric_limits<int>::max(), std::numeric_limits<int>::min() })
    {
        // A working factor first, so that its filters and latency would show if the refused one
        // left them in place.
        resampler.prepare (input.withResamplingFactor (4));
        const auto spec = resampler.prepare (input.withResamplingFactor (factor));
        EXPECT_EQ (spec.sampleRate, input.sampleRate) << factor;
        EXPECT_EQ (spec.maximumBlockSize, input.maximumBlockSize) << factor;
        EXPECT_EQ (resampler.getLatencyInSamples(), 0.0f) << factor;

        Channels audio { noise (512), noise (512) };
        const auto block = audio.block();
        const auto output = resampler.processUp (block);
        // The very same memory comes back, neither copied nor filtered.
        EXPECT_EQ (output.getChannelPointer (0), block.getChannelPointer (0)) << factor;
        EXPECT_EQ (output.getNumSamples(), 512u) << factor;
    }
}

TEST (TruePeakLimiter, OnlyDelaysASignalBelowTheThreshold)
{
    // The interpolator's 10 samples and one frame, or the frame alone where the samples are close enough, or where
    // the rate is too low for any real source to be read between its samples.
    const std::pair<double, std::size_t> latencies[] { { 5512.5, 42 },   { 22050.0, 42 },  { 32000.0, 42 },
                                                       { 44100.0, 42 },  { 64000.0, 42 },  { 96000.0, 42 },
                                                       { 176400.0, 32 }, { 192000.0, 32 }, { 5000.0, 32 },
                                                       { 1.0, 32 } };
    const auto input = noise (1000, 0.3f);
    // Read before the limiter exists, so that the difference below includes its buffers. They must
    // stay under 1 MiB even at the odd sample rates.
    const auto heapBefore = liveHeapBytes();
    TruePeakLimiter<float> limiter;

    for (const auto& [sampleRate, latency] : latencies)
    {
        // The last one is more than it was prepared for.
        for (const auto blockSize : { 1u, 61u, 1000u })
        {
            // Prepared anew for each block size, which also clears the delayed samples of the run
            // before.
            limiter.prepare ({ sampleRate, 61, 1 });
            EXPECT_EQ (limiter.getLatencyInSamples(), static_cast<float> (latency)) << sampleRate;
            EXPECT_LT (liveHeapBytes() - heapBefore, 1u << 20) << sampleRate;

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

    // Samples at 45 degrees of a quarter-rate sine: 0.68 * 0.707 = 0.48, or -6.4 dB, while the
    // curve between them reaches 0.68, or -3.3 dB. A limiter that looked at the samples alone
    // would let it pass.
    for (std::size_t i = 0; i < length; ++i)
        betweenSamples[i] = static_cast<float> (0.68 * std::sin (std::numbers::pi * (0.5 * double (i) + 0.25)));

    for (const auto sampleRate : { 32000.0, 44100.0, 48000.0, 64000.0 })
    {
        // Bursts 18 dB over the threshold, with nothing in the top of the band, where the two interpolators differ.
        auto bursts = noise (length, 6.0f);

        // In each 1000 samples, 700 are turned down by 40 dB and 300 are left loud, so the gain
        // has to fall and recover several times.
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
            // The upper bound leaves 0.05 dB for the difference between two interpolators. The
            // lower one makes sure that the limiter does not meet its ceiling by simply turning
            // everything down too far.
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

    SincInterpolator<float> interpolator;
    // Prepared for the whole length, as the output is measured in a single call.
    interpolator.prepare (4, 1, length);
    const auto upsampledPeak = peakMagnitude (channelOf (interpolator.process (audio.block()), 0));
    EXPECT_NEAR (toDecibels (upsampledPeak), -6.0, 0.1);

    const ReferenceMeter reference (audio, 48000.0, EBUR128_MODE_TRUE_PEAK);
    // The true-peak mode of libebur128 includes the sample peak, so one meter answers both.
    EXPECT_LT (toDecibels (reference.read (ebur128_sample_peak, 0u)), -6.0);
    EXPECT_LT (toDecibels (reference.read (ebur128_true_peak, 0u)), -5.0);
}

// Close to the Nyquist frequency, what a meter reads depends on its interpolator. This is the one most often used.
TEST (TruePeakLimiter, HoldsBroadbandAndInterSamplePeaksAsACommonFourTimesMeterReadsThem)
{
    constexpr std::size_t length = 48'000;
    constexpr float threshold = -6.0f;

    struct Case
    {
        const char* name;
        Signal left, right;
    };

    const Case cases[] {
        { "hard-clipped noise", hardClipped (noise (length, 4.0f, 7)), hardClipped (noise (length, 4.0f, 8)) },
        { "quarter-rate sine at 45 degrees beside noise", tone (length, 0.25, std::numbers::pi / 4),
          noise (length, 1.0f, 9) },
        { "noise", noise (length, 1.0f, 3), noise (length, 2.0f, 4) },
        { "sixth-rate sine at 0 degrees, and a low one", tone (length, 1.0 / 6, 0.0), tone (length, 0.02, 1.0) },
    };

    for (const auto sampleRate : { 44100.0, 48000.0, 88200.0, 96000.0 })
        for (const auto& [name, left, right] : cases)
        {
            // The result is longer than the input by the tail, so the reader also sees what was
            // still in the limiter at the end.
            const auto output = limited (Channels { left, right }, sampleRate, threshold);

            for (const auto channel : { 0u, 1u })
                EXPECT_LE (toDecibels (fourTimesPeak (output[channel])), threshold + 0.1)
                    << sampleRate << ", " << name << ", " << channel;
        }

    // Nor does it take a steady sine further down than its margin.
    const auto output = limited (Channels { tone (length, 1.0 / 6, 0.0) }, 48000.0, threshold);
    // Reads the third quarter, away from the sudden start and stop.
    EXPECT_GT (toDecibels (fourTimesPeak (std::span (output[0]).subspan (length / 2, length / 4))), threshold - 0.2);
}

TEST (TruePeakLimiter, SilencesAnInfiniteSampleAndGoesOnAsBeforeRightAfterIt)
{
    constexpr std::size_t length = 6000, badSample = 1000, latency = 42;

    // The frames around it, as far as the interpolator reaches.
    constexpr std::size_t firstTouched = badSample + latency - 32 - 10, lastTouched = badSample + latency + 32 + 10;

    for (const auto badValue : { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN() })
        for (const auto blockSize : { 1u, 100u, 512u })
        {
            const auto clean = noise (length, 1.0f, 11);
            auto spoilt = clean;
            spoilt[badSample] = badValue;

            // Channels 0, 2 and 4 are spoilt. Once packed, 1 and 3 share a register with two of
            // them, so this also shows that a bad lane leaves its neighbours alone.
            Channels expected { clean, clean, clean, clean, clean }, audio { spoilt, clean, spoilt, clean, spoilt };

            const auto limitInBlocks = [&] (Channels& signals)
            {
                TruePeakLimiter<float> limiter;
                limiter.setThresholdDecibels (-6.0f);
                limiter.prepare ({ 48000.0, 512, 5 });
                processInBlocks (limiter, signals, blockSize);
            };

            limitInBlocks (expected);
            // Packed first, because limiting overwrites the audio.
            auto packed = packIntoLanes (audio);
            limitInBlocks (audio);

            ExtendedProcessSpec spec (48000.0, 512, 2);
            spec.set (ProcessSpecIds::scalarNumChannels, 5);
            TruePeakLimiter<Lanes> lanes;
            lanes.setThresholdDecibels (-6.0f);
            lanes.prepare (spec);

            // Cuts the blocks by hand, as processInBlocks takes only Channels; the last one may be
            // shorter.
            for (std::size_t start = 0; start < length; start += blockSize)
                processBlock (lanes,
                              packed.getBlock().getSubBlock (start, std::min<std::size_t> (blockSize, length - start)));

            for (std::size_t channel = 0; channel < 5; ++channel)
                for (std::size_t i = 0; i < length; ++i)
                {
                    const auto fromLanes = packed.getChannel (channel / 4)[i].get (channel % 4);

                    // The odd channels were clean, so they are compared over their whole length.
                    // Scalar output must match exactly, lanes to within rounding.
                    if (i < firstTouched || i > lastTouched || channel % 2 == 1)
                    {
                        ASSERT_EQ (audio[channel][i], expected[channel][i])
                            << badValue << ", " << blockSize << ", " << i;
                        ASSERT_NEAR (fromLanes, expected[channel][i], 1e-5f)
                            << badValue << ", " << blockSize << ", " << i;
                    }
                    else
                    {
                        // Just below the ceiling, 10^(-6 / 20) = 0.501. NaN fails the comparison
                        // too, so nothing non-finite may be left.
                        ASSERT_LE (std::abs (audio[channel][i]), 0.5f) << badValue << ", " << blockSize << ", " << i;
                        ASSERT_LE (std::abs (fromLanes), 0.5f) << badValue << ", " << blockSize << ", " << i;
                    }
                }
        }
}

template <typename Sample>
struct Recorder : TruePeakLimiter<Sample>::Listener
{
    void truePeakOverload (const Signal&, const Signal&) override { calls += '!'; }
    void limiterReset() override { calls += '0'; }

    void truePeaksMeasured (const Signal& newPeaks, const Signal& newClamped) override
    {
        // An m is noted for each frame measured, and the peaks kept are those of the latest one.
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

    // Sends 16 samples per channel and returns the letters heard since the previous call,
    // including that of a reset in between.
    const auto callsDuring = [&] (float left, float right, bool bypassed = false)
    {
        Channels audio { Signal (16, left), Signal (16, right) };
        auto block = audio.block();
        juce::dsp::ProcessContextReplacing<float> context (block);
        context.isBypassed = bypassed;
        limiter.process (context);

        // Bypassed audio must come out as it went in, without the limiter's delay.
        EXPECT_TRUE (! bypassed || audio[0] == Signal (16, left));
        return std::exchange (heard.calls, {});
    };

    // Two reports for 16 samples: at this rate peaks are measured every 8. Each peak is a
    // magnitude, raised by a fixed margin, and the clamped copy stops at 1, so 2.02 becomes 1
    // while 0.51 stays.
    EXPECT_EQ (callsDuring (-2.0f, 0.5f), "mm");
    EXPECT_THAT (heard.peaks, testing::ElementsAre (2.0f * 1.01157f, 0.5f * 1.01157f));
    EXPECT_THAT (heard.clamped, testing::ElementsAre (1.0f, 0.5f * 1.01157f));
    EXPECT_EQ (callsDuring (0.9f, 0.9f), "m!m!");

    limiter.reset();
    // A bypassed block still brings the reset to the listener but measures nothing.
    EXPECT_EQ (callsDuring (2.0f, 2.0f, true), "0");

    limiter.reset();
    limiter.setThresholdDecibels (-1.5f);
    EXPECT_EQ (callsDuring (2.0f, 2.0f), "0mm");
}

TEST (TruePeakLimiter, LimitsEachLaneLikeAChannel)
{
    Channels audio { noise (500, 2.0f, 1), noise (500, 0.1f, 2), noise (500, 1.0f, 3), noise (500, 0.2f, 4),
                     noise (500, 3.0f, 5) };
    // Packed before the scalar limiter overwrites the audio, so that both start from the same
    // input.
    auto packed = packIntoLanes (audio);

    TruePeakLimiter<float> scalar;
    Recorder<float> scalarHeard;
    scalar.addListener (&scalarHeard);
    scalar.prepare ({ 48000.0, 100, 5 });
    processInBlocks (scalar, audio, 100);

    // The lanes are prepared for 77 samples and get all 500 in one call, where the scalar limiter
    // works in blocks of 100. The results must not depend on that.
    ExtendedProcessSpec spec (48000.0, 77, 2);
    spec.set (ProcessSpecIds::scalarNumChannels, 5);

    TruePeakLimiter<Lanes> lanes;
    Recorder<Lanes> lanesHeard;
    lanes.addListener (&lanesHeard);
    lanes.prepare (spec);

    // Room for what the listener hears.
    lanesHeard.calls.reserve (1000);
    // Five entries each, so that the listener's assignments fit the memory already there and the
    // count below sees the limiter alone.
    lanesHeard.peaks = lanesHeard.clamped = Signal (5);

    const AllocationCounter allocations;
    processBlock (lanes, packed.getBlock());
    EXPECT_EQ (allocations.count(), 0u);

    // Compares the peaks of the last frame, one for each of the five channels in use and none for
    // the spare lanes.
    EXPECT_THAT (lanesHeard.peaks, testing::Pointwise (testing::FloatNear (1e-5f), scalarHeard.peaks));

    for (std::size_t channel = 0; channel < 5; ++channel)
        for (std::size_t i = 0; i < 500; ++i)
            ASSERT_NEAR (packed.getChannel (channel / 4)[i].get (channel % 4), audio[channel][i], 1e-5f) << channel;
}
} // namespace
