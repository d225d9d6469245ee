/*
 * Runs whole signals through EBULoudnessMeter and compares what its listeners hear, and the
 * integration result it returns, with known levels or with libebur128. Audio of whatever block
 * size is gathered into blocks of a tenth of a second, and each full one yields momentary and
 * short-term readings over the last 4 and 30 blocks, plus a result while integration runs. A meter
 * has to be prepared with a channel layout before it measures anything. The Recorder keeps the
 * latest values and the order of the callbacks, which the tests then read. Later tests reach below
 * the meter, to its per-block hooks and to a single PeakStage, or control it from a second thread.
 */
#include "tarn/dsp/loudness/EBULoudnessMeter.h"
#include "tests/support/AllocationCounter.h"
#include "tests/tarn/dsp/loudness/Fixtures.h"

#include <gmock/gmock.h>

#include <string>
#include <thread>

namespace
{
using namespace tarn::dsp;
using namespace test;
using juce::AudioChannelSet;
using Meter = EBULoudnessMeter;

// Where no standard is in question, the signals run at a low rate, to be quick.
constexpr double lowRate = 8000.0;
// One of the meter's own blocks at lowRate, 8000 / 10 samples. Tests that count blocks or
// callbacks depend on the two staying in step.
constexpr std::size_t tenthOfASecond = 800;

// The layout travels inside the spec, where setChannelLayout puts it. A spec without one makes the
// meter read silence, as MeasuresNothingWithoutALayout shows.
ExtendedProcessSpec specFor (const AudioChannelSet& layout, double sampleRate, juce::uint32 maximumBlockSize = 4096)
{
    ExtendedProcessSpec spec (sampleRate, maximumBlockSize, static_cast<juce::uint32> (layout.size()));
    Meter::setChannelLayout (layout, spec);
    return spec;
}

Channels stereoTone (double seconds, float decibels, double sampleRate)
{
    const auto tone = sine (static_cast<std::size_t> (std::lround (seconds * sampleRate)), 1000.0, sampleRate,
                            juce::Decibels::decibelsToGain (decibels));
    return { tone, tone };
}

/** Keeps the latest values, and a letter for each callback. */
struct Recorder : Meter::Listener
{
    // The string grows while audio is processed. Without this room its growth would be counted as
    // an allocation in the tests that expect none.
    Recorder() { calls.reserve (10'000); }

    void note (char letter, float& kept, float value)
    {
        calls += letter;
        kept = value;
    }

    void momentaryLoudnessChanged (Meter&, float value) override { note ('l', momentary, value); }
    void momentaryPeakChanged (Meter&, float value) override { note ('p', momentaryPeak, value); }
    void momentaryPeakToLoudnessChanged (Meter&, float value) override { note ('d', momentaryDifference, value); }
    void shortTermLoudnessChanged (Meter&, float value) override { note ('L', shortTerm, value); }
    void shortTermPeakChanged (Meter&, float value) override { note ('P', shortTermPeak, value); }
    void shortTermPeakToLoudnessChanged (Meter&, float value) override { note ('D', shortTermDifference, value); }
    void integrationResultChanged (Meter&, const IntegrationResult&) override { calls += 'I'; }
    void integrationStarted (Meter&) override { calls += '['; }
    void integrationStopped (Meter&) override { calls += ']'; }
    void meterReset (Meter&) override { calls += '0'; }

    std::string calls;
    // Starts at a value that neither silence (-200) nor the tests' signals give, so a callback
    // that is missing shows up as a failure.
    float momentary = 1, momentaryPeak = 1, momentaryDifference = 1;
    float shortTerm = 1, shortTermPeak = 1, shortTermDifference = 1;
};

struct LoudnessMeter : testing::Test
{
    LoudnessMeter() { meter.addListener (&heard); }

    // Takes a copy, as processing is in place and callers reuse their audio. The default of 1021
    // samples divides none of the tenths of a second used here (800, 4410 and 4800), so the meter
    // has to join pieces across calls.
    void play (Channels audio, std::size_t blockSize = 1021) { processInBlocks (meter, audio, blockSize); }

    // A tone of 1000 Hz completes whole cycles in one second, so repeating a second of it makes no
    // click at the joins.
    void playTwentyTimes (const Channels& audio)
    {
        for (int i = 0; i < 20; ++i)
            play (audio);
    }

    // Declared before the meter, and so destroyed after it: the meter holds a pointer to this
    // listener.
    Recorder heard;
    Meter meter;
};

TEST_F (LoudnessMeter, ReadsTheCalibrationToneOfEbuTech3341)
{
    // A sine of peak -23 dBFS has a mean square of -26 dB. Two equal channels add 3 dB, and the
    // weighting's gain at 1 kHz about cancels the -0.691 of the loudness formula, so it reads -23
    // LUFS.
    for (const auto sampleRate : { 44100.0, 48000.0 })
    {
        meter.prepare (specFor (AudioChannelSet::stereo(), sampleRate));
        meter.startIntegration();

        // The whole 20 s of the standard's signal.
        playTwentyTimes (stereoTone (1.0, -23.0f, sampleRate));

        EXPECT_NEAR (heard.momentary, -23.0, 0.1);
        EXPECT_NEAR (heard.shortTerm, -23.0, 0.1);
        EXPECT_NEAR (meter.getLatestResult().integratedLoudness, -23.0, 0.1);
        EXPECT_NEAR (heard.shortTermPeak, -23.0, 0.01);
    }
}

TEST_F (LoudnessMeter, ReadsTheRangeOfEbuTech3342)
{
    meter.prepare (specFor (AudioChannelSet::stereo(), 48000.0));
    meter.startIntegration();

    // Twenty seconds at each level leave the low and the high percentile of the short-term values
    // on the two levels, 10 LU apart.
    for (const auto decibels : { -20.0f, -30.0f })
        playTwentyTimes (stereoTone (1.0, decibels, 48000.0));

    EXPECT_NEAR (meter.getLatestResult().loudnessRange, 10.0, 1.0);
}

TEST_F (LoudnessMeter, ReadsNormallyAgainOneBlockAfterANaNOrAnInfinity)
{
    const auto tone = sine (4800, 1000.0, 48000.0, juce::Decibels::decibelsToGain (-23.0f));
    meter.prepare (specFor (AudioChannelSet::stereo(), 48000.0));
    // Four seconds fill the short-term window of three before anything goes wrong.
    play (stereoTone (4.0, -23.0f, 48000.0));

    // Each play is exactly one of the meter's blocks. Had the bad one counted as silence among the
    // four of the momentary window, the reading would be 10 log10 (4 / 3) = 1.2 dB low, outside
    // the tolerance of 0.5.
    for (const auto bad : { NAN, INFINITY })
    {
        auto spoilt = tone;
        spoilt[10] = bad;
        play ({ spoilt, tone });
        play ({ tone, tone });

        EXPECT_NEAR (heard.momentary, -23.0, 0.5) << bad;
        EXPECT_NEAR (heard.shortTerm, -23.0, 0.1) << bad;
    }
}

TEST_F (LoudnessMeter, FlagsTheFirstMinute)
{
    meter.prepare (specFor (AudioChannelSet::stereo(), lowRate));
    meter.startIntegration();
    // 599 blocks of a tenth of a second, one short of the minute. The next call supplies the
    // 600th.
    play (stereoTone (59.9, -30.0f, lowRate));
    EXPECT_FALSE (meter.getLatestResult().minimumDurationReached);
    play (stereoTone (0.1, -30.0f, lowRate));
    EXPECT_TRUE (meter.getLatestResult().minimumDurationReached);
    EXPECT_EQ (meter.getLatestResult(), meter.computeResult());
}

TEST_F (LoudnessMeter, AgreesWithLibebur128OnSurroundNoiseWithoutAllocating)
{
    constexpr std::size_t length = 4 * 48000;

    // Quiet for a second first, to give the gate something to do. The LFE is loudest, and must not count.
    const auto burst = [] (float amplitude, int seed)
    {
        auto signal = noise (length, amplitude, seed);
        // The first second is turned down by 26 dB, far enough for a gate 10 LU below the mean to
        // drop it.
        juce::FloatVectorOperations::multiply (signal.data(), 0.05f, 48000);
        return signal;
    };

    Channels audio { burst (0.1f, 1), burst (0.05f, 2), burst (0.1f, 3),
                     burst (1.0f, 4), burst (0.2f, 5),  burst (0.1f, 6) };
    const ReferenceMeter reference (audio, 48000.0, EBUR128_MODE_I | EBUR128_MODE_S | EBUR128_MODE_SAMPLE_PEAK);

    meter.prepare (specFor (AudioChannelSet::create5point1(), 48000.0));
    meter.startIntegration();

    // Counting starts after everything is set up. processInBlocks is called directly because play
    // would copy the audio, and that copy allocates.
    const AllocationCounter allocations;
    processInBlocks (meter, audio, 4093);
    EXPECT_EQ (allocations.count(), 0u);

    EXPECT_NEAR (heard.momentary, reference.read (ebur128_loudness_momentary), 0.1);
    EXPECT_NEAR (heard.shortTerm, reference.read (ebur128_loudness_shortterm), 0.1);
    EXPECT_NEAR (meter.getLatestResult().integratedLoudness, reference.read (ebur128_loudness_global), 0.1);
    // Channel 4 is Ls, at 0.2 the loudest apart from the LFE, so the peak leaves out the LFE's 1.0
    // too. The reference covers all four seconds and the meter the last three, but the first
    // second is too quiet to matter.
    EXPECT_NEAR (heard.shortTermPeak, toDecibels (reference.read (ebur128_sample_peak, 4u)), 1e-3);
}

enum class Shape
{
    sine,
    square,
    noise,
    silence
};

/** A part of an item, at a level in dBFS; noise has that peak. */
struct Stretch
{
    double seconds;
    Shape shape;
    float decibels = 0.0f;
    double frequencyHz = 1000.0;
};

// Appends the stretches one after another. The seed affects only noise, so channels rendered with
// different seeds share their tones but not their noise.
Signal render (const std::vector<Stretch>& stretches, double sampleRate, int seed)
{
    Signal signal;

    for (const auto& stretch : stretches)
    {
        const auto length = static_cast<std::size_t> (std::lround (stretch.seconds * sampleRate));
        // Silence is rendered as a sine with no gain, so it needs no branch of its own.
        const auto gain = stretch.shape == Shape::silence ? 0.0f : juce::Decibels::decibelsToGain (stretch.decibels);
        auto part = stretch.shape == Shape::noise ? noise (length, gain, seed)
                                                  : sine (length, stretch.frequencyHz, sampleRate, gain);

        // Keeps the sine's signs and gives each sample the full gain, which makes a square wave of
        // the same frequency.
        if (stretch.shape == Shape::square)
            for (auto& sample : part)
                sample = std::copysign (gain, sample);

        signal.insert (signal.end(), part.begin(), part.end());
    }

    return signal;
}

TEST (LoudnessMeterIntegration, ReadsTheLoudnessAndTheRangeThatLibebur128Reads)
{
    struct Item
    {
        const char* name;
        double sampleRate;
        AudioChannelSet layout;
        std::size_t blockSize;
        std::vector<Stretch> stretches;
    };

    // Steady items shorter than a minute, levels above 0 LUFS, and gaps below both gates. libebur128 takes a
    // short-term value once a second, so its range of an item with steps moves by up to 1.5 LU as the steps shift
    // against that grid; these steps fall where it reads close to a range of values taken ten times a second.
    const Item items[] {
        { "short steady tone", 48000.0, AudioChannelSet::stereo(), 1, { { 5.0, Shape::sine, -23.0f } } },
        { "three seconds and a bit", 44100.0, AudioChannelSet::mono(), 4096, { { 3.2, Shape::sine, -30.0f, 200.0 } } },
        { "quiet bass", 44100.0, AudioChannelSet::mono(), 7, { { 20.0, Shape::sine, -40.0f, 100.0 } } },
        { "loud treble", 48000.0, AudioChannelSet::stereo(), 4096, { { 10.0, Shape::sine, 3.0f, 15000.0 } } },
        { "full-scale square", 44100.0, AudioChannelSet::stereo(), 1021, { { 8.0, Shape::square, 0.0f } } },
        { "noise", 48000.0, AudioChannelSet::mono(), 512, { { 12.0, Shape::noise, -20.0f } } },
        { "gaps",
          48000.0,
          AudioChannelSet::stereo(),
          10'000,
          { { 0.2, Shape::silence },
            { 15.0, Shape::sine, -20.0f },
            { 10.0, Shape::silence },
            { 15.0, Shape::noise, -30.0f },
            { 10.0, Shape::sine, -50.0f, 440.0 },
            { 9.8, Shape::sine, -80.0f } } },
    };

    for (const auto& item : items)
    {
        const auto channel = [&item] (int seed) { return render (item.stretches, item.sampleRate, seed); };
        auto audio = item.layout.size() == 1 ? Channels { channel (1) } : Channels { channel (1), channel (2) };
        // Taken before the meter runs, because the meter is given the same audio in place.
        const ReferenceMeter reference (audio, item.sampleRate, EBUR128_MODE_I | EBUR128_MODE_LRA);

        Meter meter;
        // Prepared for blocks of 4096 samples, although the items come in blocks of 1 to 10,000;
        // the longer ones have to work as well.
        meter.prepare (specFor (item.layout, item.sampleRate));
        meter.startIntegration();
        processInBlocks (meter, audio, item.blockSize);

        const auto result = meter.getLatestResult();
        EXPECT_NEAR (result.integratedLoudness, reference.read (ebur128_loudness_global), 0.1) << item.name;
        // The wider tolerance allows for libebur128's coarser grid of short-term values, described
        // above.
        EXPECT_NEAR (result.loudnessRange, reference.read (ebur128_loudness_range), 1.0) << item.name;
    }
}

TEST_F (LoudnessMeter, HoldsAPeakForFourAndForThirtyBlocks)
{
    meter.prepare (specFor (AudioChannelSet::mono(), lowRate));

    Signal click (tenthOfASecond);
    // A negative sample, as the peak is a magnitude: 0.1 is -20 dB.
    click[5] = -0.1f;
    play ({ click });

    // In pass n the meter has heard n blocks, the click being in the first. It is still in the
    // momentary window at pass 4 and gone at 5, and leaves the short-term window at pass 31, when
    // the floor of -200 is read.
    for (int block = 1; block <= 31; ++block)
    {
        EXPECT_NEAR (heard.momentaryPeak, block <= 4 ? -20.0 : -200.0, 1e-4) << block;
        EXPECT_NEAR (heard.shortTermPeak, block <= 30 ? -20.0 : -200.0, 1e-4) << block;
        EXPECT_EQ (heard.momentaryDifference, heard.momentaryPeak - heard.momentary);
        EXPECT_EQ (heard.shortTermDifference, heard.shortTermPeak - heard.shortTerm);
        play (Channels (1, tenthOfASecond));
    }
}

TEST_F (LoudnessMeter, MeasuresNothingWithoutALayout)
{
    meter.prepare (specFor (AudioChannelSet::stereo(), lowRate));
    // A plain spec carries no layout, and the one from the line before must not linger: a
    // full-scale tone then reads as silence. One block is enough to bring the callbacks.
    meter.prepare ({ lowRate, 4096, 2 });
    play (stereoTone (0.1, 0.0f, lowRate));

    EXPECT_THAT ((std::array { heard.momentary, heard.shortTerm, heard.momentaryPeak, heard.shortTermPeak }),
                 testing::Each (-200.0f));
}

TEST_F (LoudnessMeter, StartsStopsAndResumesAndTellsItsListenersInOrder)
{
    // Returns the letters heard since the previous call and clears them, so callbacks caused by a
    // start or stop in between are included.
    const auto callsDuring = [this] (double seconds)
    {
        play (stereoTone (seconds, -20.0f, lowRate), 4096);
        return std::exchange (heard.calls, {});
    };

    meter.prepare (specFor (AudioChannelSet::stereo(), lowRate));
    // The fixture has already added this listener. Adding it again must not double its callbacks,
    // as the next line shows.
    meter.addListener (&heard);
    // 2000 samples in one call hold two and a half blocks. Both momentary updates come before both
    // short-term ones, and half a block is left waiting.
    EXPECT_EQ (callsDuring (0.25), "lpdlpdLPDLPD");
    EXPECT_EQ (meter.getLatestResult(), (IntegrationResult { -200.0f, -200.0f, false, 0.0f }));

    // The reset drops the half block that was waiting.
    meter.startIntegration();
    // With the waiting half this would have made a full block and brought readings.
    EXPECT_EQ (callsDuring (0.05), "[0");
    // 0.05 and 0.15 seconds make two blocks since the reset, and each now brings a result after
    // its short-term readings.
    EXPECT_EQ (callsDuring (0.15), "lpdlpdLPDILPDI");
    EXPECT_FLOAT_EQ (meter.stopIntegration().integrationTime, 0.2f);
    EXPECT_EQ (callsDuring (0.1), "]lpdLPD");

    meter.resumeIntegration();
    // Resuming gives no 0, as nothing is reset. The integration time goes on from 0.2 to 0.3 and
    // leaves out the tenth played while stopped.
    EXPECT_EQ (callsDuring (0.1), "[lpdLPDI");
    EXPECT_FLOAT_EQ (meter.getLatestResult().integrationTime, 0.3f);

    // Only the fourth block filled a window; the three before it held some of the silence from before the reset.
    EXPECT_NEAR (meter.computeIntegratedLoudness(), heard.momentary, 0.01);

    meter.restartIntegration();
    // Restarting stops, starts and resets, in that order. One block fills no window, so the
    // integrated loudness stays at silence.
    EXPECT_EQ (callsDuring (0.1), "][0lpdLPDI");
    EXPECT_FLOAT_EQ (meter.getLatestResult().integrationTime, 0.1f);
    EXPECT_EQ (meter.computeIntegratedLoudness(), silentLevel);
}

TEST_F (LoudnessMeter, ReadsTheSameFromLanesAndFromOverlongBlocks)
{
    const auto layout = AudioChannelSet::create5point0();
    Channels audio { noise (4000, 0.1f, 1), noise (4000, 0.2f, 2), noise (4000, 0.1f, 3), noise (4000, 0.3f, 4),
                     noise (4000, 0.4f, 5) };

    meter.prepare (specFor (layout, lowRate));
    play (audio);
    // A copy, since the second run overwrites the recorder. play works on a copy as well, which
    // leaves the audio intact for packing.
    const auto expected = heard;

    // Prepared for 100 samples but given 4000 at once. The spec counts two channels of registers,
    // and scalarNumChannels tells that five of their eight lanes are in use.
    auto spec = specFor (layout, lowRate, 100);
    spec.numChannels = 2;
    spec.set (ProcessSpecIds::scalarNumChannels, 5);
    meter.prepare (spec);
    meter.requestReset();

    auto packed = packIntoLanes (audio);
    // Puts back values the meter cannot give here, so that readings from the first run cannot pass
    // for those of the second.
    heard.shortTerm = heard.momentaryPeak = 1.0f;

    const AllocationCounter allocations;
    processBlock (meter, packed.getBlock());
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (heard.shortTerm, expected.shortTerm);
    EXPECT_EQ (heard.momentaryPeak, expected.momentaryPeak);
}

// Sample 799 is the last of a tenth of a second at this rate, so the hooks must see a whole block
// although the audio comes in pieces of 300.
TEST (LoudnessMeterSubclass, SeesEachBlockRawAndWeighted)
{
    struct Tap : Meter
    {
        using Context = juce::dsp::ProcessContextReplacing<float>;
        void onPeakBlock (const Context& context) override { raw = context.getInputBlock().getSample (0, 799); }
        void onWeightedBlock (const Context& context) override
        {
            weighted = context.getInputBlock().getSample (0, 799);
        }

        // Taking no value from the stages must not hold the meter up.
        void updateMomentary() override {}

        float raw = -1.0f, weighted = -1.0f;
    } meter;

    Channels directCurrent { Signal (tenthOfASecond, 0.5f) };
    meter.prepare (specFor (AudioChannelSet::mono(), lowRate));
    processInBlocks (meter, directCurrent, 300);

    EXPECT_EQ (meter.raw, 0.5f);
    // The weighting filter blocks direct current, so the constant 0.5 has died away by the end of
    // the block.
    EXPECT_NEAR (meter.weighted, 0.0f, 1e-4f);
}

TEST (MeasurementStage, CallsItsHooksAroundTheWindowAndTheMeasurement)
{
    PeakStage stage;
    std::vector<std::pair<float, std::size_t>> seen;

    // The three hooks note the same two things: the sample at 200 and how many momentary values
    // are waiting. Comparing the entries shows what happened between the calls.
    stage.beforeAnalysisWindow = stage.afterAnalysisWindow = stage.afterMeasurement = [&] (const auto& context)
    { seen.emplace_back (context.getInputBlock().getSample (0, 200), stage.momentaryOutput.getNumPending()); };

    stage.analysisWindowType = WindowType::hann;
    stage.prepare (specFor (AudioChannelSet::mono(), lowRate));

    Channels audio (1, tenthOfASecond);
    audio.block().setSample (0, 200, 1.0f);
    stage.process (audio.block());

    using testing::Pair;
    // A Hann window over 800 samples is sin^2 (pi * 200 / 800) = 0.5 at sample 200.
    const auto half = testing::FloatNear (0.5f, 1e-6f);
    // The sample is halved between the first two hooks, and the value appears between the last
    // two.
    EXPECT_THAT (seen, testing::ElementsAre (Pair (1.0f, 0u), Pair (half, 0u), Pair (half, 1u)));
    const auto first = stage.momentaryOutput.pop();
    // The peak is taken after windowing: 0.5 is -6.02 dB. One block does not fill the momentary
    // window, hence the flag.
    EXPECT_NEAR (first.value, -6.02, 0.01);
    EXPECT_FALSE (first.windowIsFull);
}

TEST (LoudnessMeterThreads, CanBeControlledAndListenedToWhileAudioRuns)
{
    struct Counter : Meter::Listener
    {
        void integrationResultChanged (Meter&, const IntegrationResult&) override { ++results; }
        void integrationStarted (Meter&) override { ++starts; }

        // Atomic, because callbacks and the test's own reads can come from different threads.
        std::atomic<int> results { 0 }, starts { 0 };
    } counter;

    Meter meter;
    meter.prepare (specFor (AudioChannelSet::stereo(), lowRate));
    meter.addListener (&counter);

    // Declared after the meter and the counter, so it is stopped and joined before they are
    // destroyed, even when a failed ASSERT leaves the test early.
    std::jthread audioThread (
        [&meter] (std::stop_token stop)
        {
            for (auto audio = stereoTone (0.1, -20.0f, lowRate); ! stop.stop_requested();)
                processBlock (meter, audio.block());
        });

    int numStarts = 0;

    // Goes on until 50 results have been heard, starting anew and adding and removing a
    // short-lived listener in each pass while audio runs.
    for (; counter.results < 50; ++numStarts)
    {
        const auto visitor = std::make_unique<Counter>();
        meter.addListener (visitor.get());
        meter.startIntegration();
        std::this_thread::yield();
        // Either no result yet, which reads -200, or that of a tone at -20. A larger number would
        // be a mix of two results.
        ASSERT_LT (meter.getLatestResult().integratedLoudness, -15.0f);
        meter.removeListener (visitor.get());
    }

    // Starts in quick succession must not be merged or lost: the listener hears one for each call.
    EXPECT_EQ (counter.starts, numStarts);
}
} // namespace
