/*
 * Checks that two short-time Fourier classes give back their input with a fixed delay when the
 * spectrum is left alone, and that changes to the spectrum have their effect. OverlapAddSTFT takes
 * blocks of any length and hands its frames to a frame processor, here Probe, which counts them
 * and passes the spectra to a callback set by the test. STFTProcessor is driven by its owner, who
 * pushes a sample or a hop, may change the spectrum, and then pops the output.
 */
#include "tarn/dsp/spectral/OverlapAddSTFT.h"
#include "tarn/dsp/spectral/STFTProcessor.h"

#include "tests/support/AllocationCounter.h"
#include "tests/support/Blocks.h"

#include <gmock/gmock.h>

#include <functional>

namespace tarn::dsp
{
namespace
{
using test::Channels, test::delayed, test::maxDifference, test::noise, test::Signal;

// Two output channels mean that a third input channel is analysed but not resynthesised. Spectra
// come by reference, so what onFrame changes is what gets transformed back.
struct Probe
{
    void prepare (const ExtendedProcessSpec& spec) { frameLength = spec.maximumBlockSize; }
    std::size_t getNumOutputChannels() const { return 2; }

    void processSpectrum (SpectrumBuffer& spectra)
    {
        ++numFrames;

        // Calling an empty std::function throws, and some tests set no callback.
        if (onFrame != nullptr)
            onFrame (spectra);
    }

    std::function<void (SpectrumBuffer&)> onFrame;
    std::size_t frameLength = 0, numFrames = 0;
};

// At 48 kHz, 0.05 s is 2400 samples, for which the tests expect frames of 2048. The 0.25 makes the
// hop 512, and a padding of 4 gives 8192 points, or 4097 bins.
ExtendedProcessSpec makeSpec (juce::uint32 numChannels, int zeroPadding = 4, double sampleRate = 48000.0)
{
    ExtendedProcessSpec spec { sampleRate, 8192, numChannels };
    spec.setSTFTParameters (0.05f, 0.25f, zeroPadding);
    return spec;
}

TEST (OverlapAddSTFT, ReturnsItsInputOneFrameLaterAtAnyBlockSize)
{
    const Channels input { noise (10'000, 1.0f, 1), noise (10'000, 1.0f, 2), noise (10'000, 1.0f, 3) };
    OverlapAddSTFT<Probe> stft;

    for (const int zeroPadding : { 4, 1 })
    {
        for (const std::size_t blockSize : { 1, 7, 512, 513, 4097 })
        {
            auto output = input;
            // The same object serves all the runs, so prepare must also clear the audio of the run
            // before.
            stft.prepare (makeSpec (3, zeroPadding));

            const test::AllocationCounter allocations;
            output.inBlocksOf (blockSize, [&] (auto block) { stft.process (block); });
            EXPECT_EQ (allocations.count(), 0u);

            EXPECT_LT (maxDifference (output[0], delayed (input[0], 2048)), 2e-6f) << blockSize;
            EXPECT_LT (maxDifference (output[1], delayed (input[1], 2048)), 2e-6f) << blockSize;
            EXPECT_EQ (output[2], input[2]) << "This channel is only analysed";
        }
    }

    EXPECT_EQ (stft.getLatencyInSamples(), 2048u);
    EXPECT_EQ (stft.frameProcessor.frameLength, 2048u);
}

TEST (OverlapAddSTFT, CentresTheWindowedFrameInAnUnscaledTransform)
{
    OverlapAddSTFT<Probe> stft;
    stft.prepare (makeSpec (1));

    // After four hops, this impulse stands at the window's peak, and so half way through the transform.
    Channels impulse (1, 2048);
    // The fourth frame covers samples 0 to 2047. Centred in 8192 points it starts at 3072, which
    // puts the impulse at 3072 + 1024 = 4096.
    impulse.pointers()[0][1024] = 1.0f;

    std::vector<Complex> last;
    stft.frameProcessor.onFrame = [&] (SpectrumBuffer& spectra)
    { last.assign (spectra.getChannel (0).begin(), spectra.getChannel (0).end()); };
    stft.process (impulse.block());

    ASSERT_EQ (last.size(), 4097u);

    // An impulse half way through the transform gives bins of +1 and -1 in turn. Their magnitude
    // of 1 shows that neither the window's peak nor the transform scales it.
    for (std::size_t bin = 0; bin < last.size(); ++bin)
        ASSERT_LT (std::abs (last[bin] - (bin % 2 == 0 ? 1.0f : -1.0f)), 1e-6f) << bin;
}

TEST (OverlapAddSTFT, RemovesWhatTheFrameProcessorRemoves)
{
    const auto low = test::sine (12'000, 500.0, 48000.0);
    Channels mix { test::sine (12'000, 6000.0, 48000.0) };
    juce::FloatVectorOperations::add (mix.pointers()[0], low.data(), low.size());

    OverlapAddSTFT<Probe> stft;
    stft.prepare (makeSpec (1));
    // Bins are 48000 / 8192, about 5.86 Hz, apart, so bin 512 is 3000 Hz: the 6000 Hz sine goes
    // and the 500 Hz one stays.
    stft.frameProcessor.onFrame = [] (SpectrumBuffer& spectra) { spectra.getChannel (0).subspan (512).fill ({}); };
    stft.process (mix.block());

    const auto expected = delayed (low, 2048);
    // Skips the 2048 samples of latency and the next 2048, whose frames still contain the abrupt
    // start of the sines.
    EXPECT_LT (maxDifference (std::span (mix[0]).subspan (4096), std::span (expected).subspan (4096)), 1e-4f);
}

TEST (OverlapAddSTFT, ResetStartsANewHopAndOnlyClearDropsTheAudio)
{
    OverlapAddSTFT<Probe> stft;
    stft.prepare (makeSpec (1));
    Channels loud { noise (4096 + 100) }, almostAHop (1, 511), oneSample (1, 1), silence (1, 4096);

    stft.process (loud.block());
    stft.reset();
    // The 4196 samples made 8 frames and left 100 in the next hop, so without the reset 511 more
    // would complete a ninth. The output stays loud because reset keeps the overlapping audio.
    stft.process (almostAHop.block());
    EXPECT_EQ (stft.frameProcessor.numFrames, 8u);
    EXPECT_GT (test::rms (almostAHop[0]), 0.5);

    stft.process (oneSample.block());
    EXPECT_EQ (stft.frameProcessor.numFrames, 9u);

    stft.clear();
    stft.process (silence.block());
    EXPECT_EQ (test::rms (silence[0]), 0.0);
}

TEST (OverlapAddSTFT, LeavesAudioAloneWithoutAUsableGeometry)
{
    OverlapAddSTFT<Probe> stft;
    Channels audio { noise (100) };

    stft.process (audio.block());
    // A sample rate of 0 gives no frame length, so processing must pass the audio through just as
    // it does before the first prepare.
    stft.prepare (makeSpec (1, 4, 0.0));
    stft.process (audio.block());
    EXPECT_EQ (audio[0], noise (100));
}

TEST (STFTProcessor, HasUnitGainBySampleAndByHopAtEveryAlignment)
{
    using enum STFTProcessor::Alignment;
    const auto input = noise (1024);

    for (const auto alignment : { start, centre, end })
    {
        STFTProcessor stft (256, 2.0f, 0.25f, WindowType::hann, WindowType::hann, alignment);
        Signal bySample (input.size()), byHop (input.size());
        const test::AllocationCounter allocations;

        for (std::size_t i = 0; i < input.size(); ++i)
        {
            ASSERT_EQ (stft.pushSample (input[i]), i % 32 == 31);
            bySample[i] = stft.popSample();
        }

        // Unlike in OverlapAddSTFT, reset must drop the overlapping audio here, or the tail of the
        // first pass would leak into byHop.
        stft.reset();

        for (std::size_t i = 0; i < input.size(); i += 32)
        {
            stft.pushHop (&input[i]);
            stft.popHop (&byHop[i]);
        }

        EXPECT_EQ (allocations.count(), 0u);
        // The frame is 256 / 2 = 128 samples, which is the delay by sample. By hop it is 128 - 32
        // = 96, as all 32 new samples are in before the first output is taken.
        EXPECT_LT (maxDifference (bySample, delayed (input, 128)), 1e-6f);
        EXPECT_LT (maxDifference (byHop, delayed (input, 96)), 1e-6f);
    }
}

TEST (STFTProcessor, PlacesTheFrameAndLetsItsOwnerChangeTheSpectrum)
{
    using enum STFTProcessor::Alignment;
    const Signal impulse { 1, 0, 0, 0 }, gains (5, 3.0f);

    // Bin 1 of an impulse at sample 0, 2 or 4 of 8.
    for (const auto& [alignment, firstBin] :
         { std::pair { start, Complex (1, 0) }, { centre, { 0, -1 } }, { end, { -1, 0 } } })
    {
        STFTProcessor stft (8, 2.0f, 1.0f, WindowType::rectangular, WindowType::rectangular, alignment);
        stft.pushHop (impulse.data());
        EXPECT_EQ (stft.getSpectrum()[1], firstBin);

        stft.applyGains (gains.data());
        // The end bin 3 is excluded: bins 1 and 2 get magnitude 5, and bin 3 keeps the 3 from the
        // gains. The same spectrum is summed twice below, hence 6, 10, 10, 6, 0.
        stft.setBins (1, 3, { 3, 4 });
        stft.setBin (4, 0);

        Signal magnitudes (5);
        const Complex* spectra[] { stft.getSpectrum().data(), stft.getSpectrum().data() };
        accumulateMagnitudes (spectra, magnitudes.data(), magnitudes.size());
        EXPECT_THAT (magnitudes, testing::ElementsAre (6, 10, 10, 6, 0));
    }
}

TEST (STFTProcessor, KeepsAFrameInsideATransformTooSmallForIt)
{
    using enum STFTProcessor::Alignment;
    const Signal input { 0.5f, -1.0f, 0.25f };

    // Without a transform, the spectrum of a one-sample frame is the sample itself.
    for (const auto alignment : { start, centre, end })
    {
        // A size of 0 still gives a frame of one sample. Frame and hop are then equal, so the
        // delay is 1 - 1 = 0 and each sample comes straight back.
        STFTProcessor stft (0, 1.0f, 1.0f, WindowType::rectangular, WindowType::rectangular, alignment);
        ASSERT_EQ (stft.getFrameLength(), 1u);

        for (const auto sample : input)
        {
            float output = 0.0f;
            stft.pushHop (&sample);
            EXPECT_EQ (stft.getSpectrum()[0], Complex (sample, 0.0f));
            stft.popHop (&output);
            EXPECT_EQ (output, sample);
        }
    }
}
} // namespace
} // namespace tarn::dsp
