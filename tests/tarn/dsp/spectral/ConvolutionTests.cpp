/*
 * Runs the convolution and filter-design classes on noise, steps and short tap sets, and compares
 * the output with references worked out in the tests. convolved gives the time-domain reference,
 * and responseOf turns taps into the spectra that the FFT filters take. Filters are prepared first
 * and then fed in blocks of varied length, so an error in the state carried between blocks shows
 * against the reference. Changes of response are followed through one-tap or all-ones responses,
 * whose gain can be read from a single output sample.
 */
#include "tarn/dsp/convolution/CrossfadingFFTFilter.h"
#include "tarn/dsp/convolution/FilterSpectrumDesigner.h"
#include "tarn/dsp/convolution/PartitionedConvolution.h"

#include "tests/support/AllocationCounter.h"
#include "tests/support/Blocks.h"

#include <gmock/gmock.h>

#include <numbers>
#include <stdexcept>
#include <thread>

namespace tarn::dsp
{
namespace
{
using test::Channels, test::maxDifference, test::noise, test::Signal;
using InputMode = PartitionedConvolution::InputMode;
using PhaseMode = FilterSpectrumDesigner::PhaseMode;

constexpr auto pi = std::numbers::pi_v<float>;

// Sums the FIR definition term by term. The condition tap <= i treats input before sample 0 as
// silence, and the tail after the last input sample is not returned.
Signal convolved (const Signal& input, std::span<const float> taps)
{
    Signal output (input.size());

    for (std::size_t i = 0; i < input.size(); ++i)
        for (std::size_t tap = 0; tap < taps.size() && tap <= i; ++tap)
            output[i] += input[i - tap] * taps[tap];

    return output;
}

// The taps go to the front of the FFT's buffer, and the rest serves as zero padding. std::copy
// checks no bounds, so the taps must fit in fftSize samples.
lumio::Vector<Complex> responseOf (const Signal& taps, std::size_t fftSize)
{
    BufferedRealFFT fft (fftSize);
    lumio::Vector<Complex> response (fft.getNumBins());
    std::copy (taps.begin(), taps.end(), fft.buffer.begin());
    fft.forward (fft.buffer.data(), response.data());
    return response;
}

/** What the convolution makes of a constant 1. */
Signal stepResponse (PartitionedConvolution& convolution, std::size_t length, bool allowUpdate = true)
{
    // Once the response has heard enough ones, the output is the sum of its taps. History and
    // fades carry over, so successive calls continue one long step.
    Channels audio { Signal (length, 1.0f) };
    convolution.process (audio.block(), audio.block(), allowUpdate);
    return audio[0];
}

TEST (PartitionedConvolution, EqualsDirectConvolutionAtAnyBlockSize)
{
    const Channels input { noise (700, 1.0f, 1), noise (700, 1.0f, 2) };
    PartitionedConvolution convolution;

    for (const auto mode : { InputMode::onePerOutput, InputMode::single })
    {
        // The maximum of 120 samples rounds up to 4 partitions of 32, or 128 samples. Of the
        // length 200, the last 72 taps are therefore dropped.
        for (const std::size_t length : { 5, 100, 128, 200 })
        {
            const PartitionedConvolution::ImpulseResponse response { noise (length, 0.2f, 3), noise (length, 0.2f, 4) };

            for (const std::size_t blockSize : { 1, 7, 32, 45, 700 })
            {
                auto output = input;
                convolution.prepare (2, mode, 120, 32, response, 0);
                output.inBlocksOf (blockSize, [&] (auto block) { convolution.process (block, block); });

                for (const std::size_t channel : { 0, 1 })
                {
                    const auto taps = std::span (response[channel]).first (std::min<std::size_t> (length, 128));
                    // In single mode both outputs hear input 0, each through its own response. As
                    // processing is in place, output 0 must not overwrite that input before output
                    // 1 has used it.
                    const auto expected = convolved (input[mode == InputMode::single ? 0 : channel], taps);
                    EXPECT_LT (maxDifference (output[channel], expected), 1e-5f) << length << ", " << blockSize;
                }
            }
        }
    }
}

TEST (PartitionedConvolution, FadesWithEqualPowerToAResponseThatHearsThePastToo)
{
    // 105 is five blocks of 21, so the update is first allowed exactly at a block's start. The
    // fade covers samples 105 to 194, and dividing by 89 puts its end points on the first and last
    // of them.
    constexpr std::size_t switchAt = 105, fadeLength = 90;
    const auto input = noise (400), oldTaps = noise (100, 0.2f, 2), newTaps = noise (70, 0.2f, 3);

    auto expected = convolved (input, oldTaps);
    // Filtered from sample 0, not from the switch: at sample 105 the new response must already
    // hear the 69 earlier inputs that its 70 taps reach back to.
    const auto target = convolved (input, newTaps);

    for (auto i = switchAt; i < input.size(); ++i)
    {
        const auto angle = pi / 2 * std::min (float (i - switchAt) / (fadeLength - 1), 1.0f);
        expected[i] = expected[i] * std::cos (angle) + target[i] * std::sin (angle);
    }

    PartitionedConvolution convolution;
    convolution.prepare (1, InputMode::single, 100, 16, { oldTaps }, fadeLength);
    ASSERT_TRUE (convolution.loadImpulseResponse ({ newTaps }));

    Channels audio { input };
    std::size_t position = 0;
    const test::AllocationCounter allocations;

    audio.inBlocksOf (21,
                      [&] (auto block)
                      {
                          convolution.process (block, block, position >= switchAt);
                          position += block.getNumSamples();
                      });

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_LT (maxDifference (audio[0], expected), 1e-5f);
}

TEST (PartitionedConvolution, TheNewestResponseAlwaysWins)
{
    PartitionedConvolution convolution;
    convolution.prepare (1, InputMode::single, 8, 8, {}, 32);
    EXPECT_THAT (stepResponse (convolution, 8), testing::Each (0.0f));

    // Three loads fit without a process call between them. The fourth is refused, which leaves 3
    // as the newest response waiting.
    for (const auto gain : { 1.0f, 2.0f, 3.0f, 4.0f })
        EXPECT_EQ (convolution.loadImpulseResponse ({ { gain } }), gain < 4.0f);

    stepResponse (convolution, 8);
    // The fade to 3 has run for 8 of its 32 samples, so these two must wait, and 6 replaces 5. The
    // next 24 samples finish the fade at 3, and the 32 after them complete the one to 6.
    convolution.setImpulseResponseDirectly ({ { 5.0f } });
    convolution.setImpulseResponseDirectly ({ { 6.0f } });
    EXPECT_NEAR (stepResponse (convolution, 24).back(), 3.0f, 1e-5f);
    EXPECT_NEAR (stepResponse (convolution, 32).back(), 6.0f, 1e-5f);

    convolution.setImpulseResponseDirectly ({ { 7.0f } });
    convolution.setImpulseResponseDirectly ({ { 8.0f } });
    // A length of 1 also ends a fade already under way, so the very next sample has the newest
    // gain, 8.
    convolution.setCrossfadeLength (1);
    EXPECT_NEAR (stepResponse (convolution, 1)[0], 8.0f, 1e-5f);

    convolution.loadImpulseResponse ({ { 9.0f } });
    EXPECT_NEAR (stepResponse (convolution, 1)[0], 9.0f, 1e-5f);
}

TEST (PartitionedConvolution, PreparingAgainDropsWhatWasWaitingAndFitsTheFadeToLargerPartitions)
{
    PartitionedConvolution convolution;
    convolution.prepare (1, InputMode::single, 8, 4, { { 1.0f } }, 10);
    convolution.setImpulseResponseDirectly ({ { 2.0f } });
    convolution.setImpulseResponseDirectly ({ { 3.0f } });
    convolution.loadImpulseResponse ({ { 4.0f } });

    convolution.prepare (1, InputMode::unchanged, 8, 256, { { 5.0f } }, 10);
    convolution.setImpulseResponseDirectly ({ { 6.0f } });

    const auto output = stepResponse (convolution, 1024);
    EXPECT_NEAR (output[0], 5.0f, 1e-5f);
    // The new response has gain 0 at sample 0 and full gain at sample 9, the last of the 10 fading
    // samples. The other 1024 - 9 = 1015 samples must be 6, with no trace of 2, 3 or 4 from before
    // the second prepare.
    EXPECT_LT (maxDifference (std::span (output).subspan (9), Signal (1015, 6.0f)), 1e-5f);
}

TEST (PartitionedConvolution, TakesResponsesFromAnotherThreadWhileItRuns)
{
    PartitionedConvolution convolution;
    convolution.prepare (1, InputMode::single, 64, 16, {}, 20);
    std::atomic<bool> loaded { false };

    // Declared after the convolution and the flag, so its destructor joins the thread before the
    // objects it captures are destroyed.
    const std::jthread loader (
        [&]
        {
            for (std::size_t length = 1; length <= 60; ++length)
                while (! convolution.loadImpulseResponse ({ Signal (length, 1.0f) }))
                    std::this_thread::yield();

            loaded = true;
        });

    // Processing has to go on meanwhile, since taking responses makes room for further loads.
    // Without it the loader would spin on a refused load.
    while (! loaded)
        stepResponse (convolution, 7);

    // 200 samples leave room for a fade still running, the 20-sample fade to the last response,
    // and the 60 ones which that response sums.
    EXPECT_NEAR (stepResponse (convolution, 200).back(), 60.0f, 1e-4f);
}

TEST (PartitionedConvolution, LeavesAudioAloneUntilPrepared)
{
    PartitionedConvolution convolution;
    Channels input { noise (100, 1.0f, 1) }, output { noise (100, 1.0f, 2) };

    convolution.process (input.block(), output.block());
    EXPECT_EQ (output[0], noise (100, 1.0f, 2));
}

TEST (PartitionedConvolution, LeavesAudioAloneAfterAPrepareThatFailed)
{
    PartitionedConvolution convolution;
    convolution.prepare (1, PartitionedConvolution::InputMode::onePerOutput, 256, 64, { noise (256) }, 0);

    // Too many partitions for any buffer to hold: it throws once the sizes have already changed.
    const auto tooLong = std::size_t { 1 } << 62;
    EXPECT_THROW (convolution.prepare (4, PartitionedConvolution::InputMode::onePerOutput, tooLong, 1024, {}, 0),
                  std::length_error);

    // Four channels match the call that failed, not the one-channel call before it, so process
    // must not rely on the half-changed sizes.
    Channels input { noise (100, 1.0f, 1), noise (100, 1.0f, 2), noise (100, 1.0f, 3), noise (100, 1.0f, 4) };
    Channels output (input);
    convolution.process (input.block(), output.block());

    for (std::size_t channel = 0; channel < 4; ++channel)
        EXPECT_EQ (output[channel], input[channel]) << channel;
}

TEST (FFTFilter, EqualsDirectConvolutionAtAnyBlockSize)
{
    const Channels input { noise (500, 1.0f, 1), noise (500, 1.0f, 2) };
    const auto taps = noise (34, 0.3f, 3);
    const auto response = responseOf (taps, 64);

    // A 64-point transform can convolve 34 taps with at most 31 new samples before the result
    // wraps round, as 31 + 34 - 1 = 64. Blocks of 31 and 32 lie on either side of that limit.
    for (const std::size_t blockSize : { 1, 31, 32, 101 })
    {
        FFTFilter filter;
        filter.prepare (48000.0, blockSize, 2, 64);
        auto output = input;
        const test::AllocationCounter allocations;

        output.inBlocksOf (blockSize,
                           [&] (auto block)
                           {
                               filter.prepare (48000.0, 1, 2, 64); // Settings that fit keep the tail.
                               filter.process (block, response);
                           });

        EXPECT_EQ (allocations.count(), 0u);

        for (const std::size_t channel : { 0, 1 })
            EXPECT_LT (maxDifference (output[channel], convolved (input[channel], taps)), 1e-5f) << blockSize;
    }
}

ExtendedProcessSpec filterSpec (double sampleRate, int fftSize)
{
    ExtendedProcessSpec spec { sampleRate, 128, 2 };
    spec.set (ProcessSpecIds::fftSize, fftSize);
    return spec;
}

TEST (CrossfadingFFTFilter, WaitsThenFadesLinearlyInBlocksShorterThanPrepared)
{
    const auto input = noise (600), taps = noise (30, 0.3f, 2);
    auto expected = convolved (input, taps);

    // The gain is 0 up to sample 99, 1/200 at sample 100 and 1 from sample 299 on. The filtered
    // side starts at sample 0, so the filter has to hear the input during the wait as well.
    for (std::size_t i = 0; i < input.size(); ++i)
        expected[i] = std::lerp (input[i], expected[i], std::clamp ((float (i) - 99.0f) / 200.0f, 0.0f, 1.0f));

    CrossfadingFFTFilter filter;
    filter.prepare (filterSpec (48000.0, 64));
    filter.setCrossfadeDelay (100);
    filter.setCrossfadeLength (200);
    filter.responses[3] = responseOf (taps, 64);
    filter.selectedSlot = 3;
    filter.responsePending = true;

    Channels audio { input, input };
    const test::AllocationCounter allocations;
    audio.inBlocksOf (37, [&] (auto block) { filter.process (block); });

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_LT (maxDifference (audio[0], expected), 1e-5f);
    EXPECT_EQ (audio[0], audio[1]);
}

TEST (CrossfadingFFTFilter, SwitchesAtOnceWithoutAFadeAndKeepsItsSlotsAtANewRate)
{
    CrossfadingFFTFilter filter;
    filter.prepare (filterSpec (48000.0, 8));
    filter.responses[0].fill (2.0f);

    // The FFT size stays 8, so the slot keeps its gain of 2, while the axis is worked out again: 5
    // bins, 8000 / 8 = 1000 Hz apart.
    filter.prepare (filterSpec (8000.0, 8));
    EXPECT_THAT (filter.frequencyAxis, testing::ElementsAre (0, 1000, 2000, 3000, 4000));
    EXPECT_FALSE (filter.startCrossfade());

    Channels audio { { 1, 2 } };
    filter.process (audio.block());
    EXPECT_LT (maxDifference (audio[0], Signal { 2, 4 }), 1e-6f);
}

TEST (FilterSpectrumDesigner, FindsTheMinimumPhaseFilterAtAnyResolution)
{
    // The taps 0.5, 1 and their minimum-phase mirror image have the same magnitudes.
    Signal magnitudes;

    for (const auto bin : responseOf ({ 0.5f, 1.0f }, 128))
        magnitudes.push_back (std::abs (bin));

    for (const std::size_t fftSize : { 64, 128, 512 })
    {
        const auto designed = designFilterSpectrum (magnitudes, fftSize / 2 + 1, PhaseMode::minimum);
        const auto expected = responseOf ({ 1.0f, 0.5f }, fftSize);

        for (std::size_t bin = 0; bin < expected.size(); ++bin)
            EXPECT_LT (std::abs (designed[bin] - expected[bin]), 1e-5f) << fftSize << ", " << bin;
    }

    // A zero magnitude has no finite logarithm, and minimum-phase designs commonly work on log
    // magnitudes. Hence the check that the result is finite.
    magnitudes.back() = 0.0f;

    for (const auto bin : designFilterSpectrum (magnitudes, 65, PhaseMode::minimum))
        EXPECT_TRUE (std::isfinite (std::abs (bin)));
}

TEST (FilterSpectrumDesigner, LinearPhaseIsADelayOfTheReportedLatency)
{
    Signal magnitudes (65);

    // These magnitudes belong to the taps 0.25, 1, 0.25 centred on sample 0, an impulse short
    // enough to fit at each of the resolutions below.
    for (std::size_t bin = 0; bin < magnitudes.size(); ++bin)
        magnitudes[bin] = 1.0f + 0.5f * std::cos (pi * float (bin) / 64.0f);

    FilterSpectrumDesigner designer;
    EXPECT_EQ (designer.setPhaseMode (PhaseMode::linear), PhaseMode::minimum);
    // The segment is a view of the caller's data, not a copy: 5 values around the centre index 32
    // start at 30.
    EXPECT_EQ (designer.getImpulseSegment (magnitudes, 5).data(), &magnitudes[30]);

    for (const std::size_t numBins : { 33, 65, 257 })
    {
        designer.prepare (magnitudes.size(), numBins);
        const auto latency = designer.getLatencyInSamples();
        // Half the smaller transform length: 33 bins give 32, while 257 bins are held to 64 by the
        // 65 magnitudes.
        EXPECT_EQ (latency, std::min<std::size_t> (numBins, 65) - 1);

        const test::AllocationCounter allocations;
        const auto& designed = designer.design (magnitudes);
        EXPECT_EQ (allocations.count(), 0u);

        for (std::size_t bin = 0; bin < numBins; ++bin)
        {
            const auto angle = pi * float (bin) / float (numBins - 1);
            EXPECT_LT (std::abs (designed[bin] - std::polar (1.0f + 0.5f * std::cos (angle), -angle * float (latency))),
                       2e-3f);
        }
    }
}

TEST (MinimumPhase, RemovesDelayAndMirrorsZerosOutsideTheUnitCircle)
{
    // The taps 0.5, 1 stand 3 samples late, and their zero at -2 has to move to -1/2, which gives
    // 1, 0.5. The single sample loses its sign because only its magnitude is kept.
    Signal signal { 0, 0, 0, 0.5f, 1, 0, 0, 0, 0 }, single { -2 };
    makeMinimumPhase (signal);
    makeMinimumPhase (single);

    EXPECT_LT (maxDifference (signal, Signal { 1, 0.5f, 0, 0, 0, 0, 0, 0, 0 }), 1e-5f);
    EXPECT_FLOAT_EQ (single[0], 2.0f);
}
} // namespace
} // namespace tarn::dsp
