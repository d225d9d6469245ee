/*
 * Checks what the plug-in does to sound: its delay, its learning pass, the ducking that follows,
 * and how states carry both over. Helpers synthesise noise and voice-like signals, and
 * learnedState() provides a saved instance that has completed a pass. The tests render a main and
 * a sidechain signal and compare the result with the input, with another instance's render or with
 * a reference model. The output lags by the reported latency, so comparisons with the input shift
 * it first. Several tests first assert that ducking is audible, because two untouched signals
 * would agree as well.
 */
#include "tests/host/EachFormat.h"
#include "tests/host/tests/ReferenceModel.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/Mutation.h"
#include "vexa/proto/vexa_PluginState.pb.h"

#include <future>

namespace
{
using namespace host;

constexpr int oneSecond = 48'000;

// Returns the largest difference of any sample over the channels of a, after delaying b. Zero
// means that the samples are equal, with no tolerance for rounding.
float maxDifference (const Audio& a, const Audio& b, int delayOfB = 0)
{
    auto largest = 0.0f;

    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        largest = std::max (largest, test::maxDifference (channelOf (a, channel),
                                                          test::delayed (channelOf (b, channel), (size_t) delayOfB)));

    return largest;
}

/** Noise between about 150 Hz and 3 kHz that swells and fades five times a second, a little like a voice. */
Audio voice (int numChannels, double seconds, double sampleRate, int seed)
{
    auto audio = noise (numChannels, (int) (seconds * sampleRate), 0.6f, seed);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = audio.getWritePointer (channel);

        // The filter is created anew for each band and channel, so no state leaks from one to the
        // next. The high-pass is applied twice for a steeper slope.
        for (const auto& band : { juce::IIRCoefficients::makeHighPass (sampleRate, 300.0),
                                  juce::IIRCoefficients::makeHighPass (sampleRate, 300.0),
                                  juce::IIRCoefficients::makeLowPass (sampleRate, 2000.0) })
        {
            juce::IIRFilter filter;
            filter.setCoefficients (band);
            filter.processSamples (samples, audio.getNumSamples());
        }

        // The fourth power of a 2.5 Hz sine is never negative and peaks twice per cycle, hence
        // five swells a second. The faint hiss is added after the swell, so the gaps are not
        // digital silence, and its seed differs per channel.
        const auto swell = test::sine ((size_t) audio.getNumSamples(), 2.5, sampleRate);
        const auto hiss = test::noise (swell.size(), 0.003f, seed + channel);

        for (size_t i = 0; i < swell.size(); ++i)
            samples[i] = samples[i] * std::pow (swell[i], 4.0f) + hiss[i];
    }

    return audio;
}

/** The voice, with sibilants from its fifth second on: a pass that hears only its start learns another range. */
Audio voiceTurningSibilant (double seconds, double sampleRate)
{
    auto audio = voice (2, seconds, sampleRate, 1);
    // A signal shorter than five seconds gets no sibilants: at 3.5 s the start is clamped to the
    // end and the hiss is empty. At 6.9 s and 48 kHz, the last 91,200 samples have them.
    const auto start = std::min (audio.getNumSamples(), (int) (5.0 * sampleRate));
    auto hiss = noise (2, audio.getNumSamples() - start, 0.3f, 7);

    for (int channel = 0; channel < 2; ++channel)
    {
        juce::IIRFilter filter;
        filter.setCoefficients (juce::IIRCoefficients::makeHighPass (sampleRate, 5000.0));
        filter.processSamples (hiss.getWritePointer (channel), hiss.getNumSamples());
        audio.addFrom (channel, start, hiss, channel, 0, hiss.getNumSamples());
    }

    return audio;
}

/** The saved state of an instance that has learned the voice and then had its ducking set. */
juce::MemoryBlock learnedState (Format format, const juce::String& ducking)
{
    // The 7.5 seconds exceed the seven that a pass needs. Ducking is set afterwards because the
    // end of a pass sets that parameter itself.
    Plugin plugin (format);
    plugin.prepare();
    EXPECT_TRUE (plugin.learn (voice (2, 7.5, 48'000.0, 1)));
    plugin.setText (parameter::ducking, ducking);
    return plugin.save();
}

// Maps the normalised value logarithmically to 20 Hz to 20 kHz: 0 gives 20 Hz, 0.5 about 632 Hz
// and 1 gives 20,000 Hz.
double hertzOf (const Plugin& plugin, const juce::String& name)
{
    return 20.0 * std::pow (1000.0, plugin.getValue (name));
}

/** Each channel from a sample on. */
Audio from (const Audio& audio, int start)
{
    Audio rest (audio.getNumChannels(), audio.getNumSamples() - start);

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        rest.copyFrom (channel, 0, audio, channel, start, rest.getNumSamples());

    return rest;
}

SUITE_FOR_EACH_FORMAT (Ducking);

TEST_P (Ducking, UnlearnedOrBypassedTheOutputIsTheInputDelayedByTheReportedLatency)
{
    Plugin unlearned (GetParam()), bypassed (GetParam());
    // This instance has a learned result and full ducking, so only the bypass can keep its output
    // equal to the input.
    bypassed.restore (learnedState (GetParam(), "100"));
    bypassed.setText (parameter::bypass, "On");
    ASSERT_EQ (bypassed.getText (parameter::bypass), "On");

    // The length must exceed the longest latency: at 16,384 samples of delay, 23,616 samples of
    // the input are still compared.
    const auto main = noise (2, 40'000, 0.5f, 1), sidechain = noise (2, 40'000, 0.5f, 2);

    // The latency in samples doubles with the rate, which keeps its duration: 2048 at 48 kHz and
    // 4096 at 96 kHz are both about 42.7 ms.
    for (const auto& [sampleRate, latency] : { std::pair (44'100, 2048),
                                               { 48'000, 2048 },
                                               { 88'200, 4096 },
                                               { 96'000, 4096 },
                                               { 176'400, 8192 },
                                               { 192'000, 8192 },
                                               { 352'800, 16'384 },
                                               { 384'000, 16'384 } })
    {
        for (auto* plugin : { &unlearned, &bypassed })
        {
            plugin->prepare ({ .sampleRate = (double) sampleRate });
            EXPECT_EQ (plugin->getLatency(), latency) << sampleRate;
            EXPECT_EQ (maxDifference (plugin->render (main, sidechain), main, latency), 0.0f) << sampleRate;
        }
    }
}

TEST (Ducking, WithoutASidechainBusThereIsNoDelayAndNoneIsReported)
{
    Plugin plugin (Format::vst3);
    plugin.prepare ({ .sidechainChannels = 0 });
    const auto main = noise (2, 5000, 0.5f, 1);

    // The input is compared without a delay here, so even one sample of latency in the audio would
    // show.
    EXPECT_EQ (maxDifference (plugin.render (main, main), main), 0.0f);
    EXPECT_EQ (plugin.getLatency(), 0);
}

TEST_P (Ducking, LearningEndsAfterSevenSecondsOfAudibleSidechainAndSetsTheParameters)
{
    for (const bool offline : { false, true })
    {
        SCOPED_TRACE (offline ? "offline" : "live");
        Plugin plugin (GetParam());
        plugin.prepare ({ .offline = offline });
        // Differs from the 50 that a finished pass sets, so the change can be seen below.
        plugin.setText (parameter::ducking, "10");
        plugin.setText (parameter::learning, "On");

        const auto play = [&] (const Audio& sidechain) { plugin.render (sidechain, sidechain); };
        // Audible time adds up to 4 + 2.95 = 6.95 s, just short of seven, and the last 0.1 s
        // passes the mark. If the five seconds of silence counted, learning would already be off
        // at the first check.
        play (voice (2, 4.0, 48'000.0, 1));
        play (silence (2, 5 * oneSecond));
        play (voice (2, 2.95, 48'000.0, 2));
        EXPECT_EQ (plugin.getText (parameter::learning), "On");

        play (voice (2, 0.1, 48'000.0, 3));
        EXPECT_EQ (plugin.getText (parameter::learning), "Off");

        // Live, the parameters may follow some time after learning has switched off, so the test
        // idles until they arrive. Offline, they must be there as soon as the render returns.
        if (! offline)
            ASSERT_TRUE (plugin.idleUntil ([&] { return plugin.getText (parameter::ducking) != "10"; }));

        EXPECT_EQ (plugin.getText (parameter::ducking), "50");
        EXPECT_EQ (plugin.getText (parameter::resolution), "high");
        EXPECT_EQ (plugin.getText (parameter::speed), "68");
        EXPECT_NEAR (hertzOf (plugin, parameter::lowerFrequency), 170.0, 100.0);
        EXPECT_NEAR (hertzOf (plugin, parameter::upperFrequency), 5500.0, 2500.0);
    }
}

TEST_P (Ducking, AToneInTheSidechainLowersTheMainSignalAroundItAndNotElsewhere)
{
    Plugin plugin (GetParam());
    plugin.prepare();
    ASSERT_TRUE (plugin.learn (noise (2, 8 * oneSecond, 0.25f, 1)));
    plugin.setText (parameter::ducking, "100");

    const auto main = noise (2, 3 * oneSecond, 0.25f, 2);
    const auto output = plugin.render (main, makeAudio ({ test::sine (3 * oneSecond, 1000.0, 48'000.0, 0.5f) }));

    const auto changeDb = [&] (double hertz)
    {
        // Compares the second from 1 s to 2 s, past the onset of the tone. The output's window
        // starts later by the latency, so both hold the same part of the main signal.
        const auto before = channelOf (main, 0).subspan (oneSecond, oneSecond);
        const auto after = channelOf (output, 0).subspan ((size_t) (oneSecond + plugin.getLatency()), oneSecond);
        return test::toDecibels (test::amplitudeAt (after, hertz, 48'000.0)
                                 / test::amplitudeAt (before, hertz, 48'000.0));
    };

    // At the tone the amplitude must fall to less than about half. The other frequencies may
    // change by 0.1 dB, or roughly 1 percent.
    EXPECT_LT (changeDb (1000.0), -6.0);

    for (const double hertz : { 100.0, 300.0, 3000.0, 10'000.0 })
        EXPECT_NEAR (changeDb (hertz), 0.0, 0.1) << hertz;
}

TEST_P (Ducking, ADuckingOfZeroIsTransparent)
{
    Plugin plugin (GetParam());
    plugin.restore (learnedState (GetParam(), "0"));
    plugin.prepare();
    const auto main = noise (2, oneSecond, 0.5f, 1);

    // The allowance is tiny but not zero, unlike for a bypassed instance, whose output must match
    // exactly.
    EXPECT_LT (maxDifference (plugin.render (main, voice (2, 1.0, 48'000.0, 2)), main, plugin.getLatency()), 2e-6f);
}

TEST_P (Ducking, TheOutputDoesNotDependOnTheBlockSize)
{
    const auto state = learnedState (GetParam(), "100");
    const auto main = noise (2, oneSecond / 2, 0.5f, 1), sidechain = voice (2, 0.5, 48'000.0, 2);

    // Uses a new instance for each block size, so nothing from an earlier render carries over.
    const auto renderIn = [&] (int blockSize)
    {
        Plugin plugin (GetParam());
        plugin.restore (state);
        plugin.prepare ({ .blockSize = blockSize });
        return plugin.render (main, sidechain);
    };

    const auto expected = renderIn (512);
    // Shows that the reference render is really ducked; 2048 is the latency at 48 kHz.
    ASSERT_GT (maxDifference (expected, main, 2048), 0.05f);

    // The sizes run from a single sample to 4097, one above a power of two, and the results must
    // be identical to those at 512.
    for (const int blockSize : { 1, 7, 513, 4097 })
        EXPECT_EQ (maxDifference (renderIn (blockSize), expected), 0.0f) << blockSize;
}

TEST_P (Ducking, ARestoredProjectHasTheSameParametersAndTheSameAudioFromTheFirstBlock)
{
    Plugin original (GetParam());
    original.prepare();
    original.setText (parameter::profile, "Vocals");
    ASSERT_TRUE (original.learn (voice (2, 7.5, 48'000.0, 1)));

    // Set after the pass, which writes these five parameters itself. A restore that derived them
    // again from the learned result would bring back other values.
    for (const auto& [name, text] : { std::pair (parameter::ducking, "90"),
                                      { parameter::speed, "15" },
                                      { parameter::resolution, "mid" },
                                      { parameter::lowerFrequency, "400 Hz" },
                                      { parameter::upperFrequency, "1.5 kHz" } })
        original.setText (name, text);

    const auto texts = original.getAllTexts();
    const auto main = noise (2, oneSecond, 0.5f, 1), sidechain = voice (2, 1.0, 48'000.0, 2);

    // Starts the original's audio afresh, so that its render is comparable with the first block of
    // a restored instance.
    original.prepare();
    const auto expected = original.render (main, sidechain);
    ASSERT_GT (maxDifference (expected, main, 2048), 0.02f);

    // Hosts may restore a state before or after they prepare, and both orders have to give the
    // same sound.
    for (const bool preparedFirst : { false, true })
    {
        Plugin restored (GetParam());

        if (preparedFirst)
            restored.prepare ({ .offline = true });

        restored.restore (original.save());

        if (! preparedFirst)
            restored.prepare ({ .offline = true });

        EXPECT_LT (maxDifference (restored.render (main, sidechain), expected), 1e-6f) << preparedFirst;
        EXPECT_EQ (restored.getAllTexts(), texts) << preparedFirst;
    }
}

TEST_P (Ducking, AStateWithoutALearnedResultSoundsAndSavesAsItWouldInAFreshInstance)
{
    Plugin plugin (GetParam()), fresh (GetParam());
    // Ducking is at 100 in this state too, so the missing learned result is what separates it from
    // the other one.
    fresh.setText (parameter::ducking, "100");
    const auto unlearned = fresh.save(), learned = learnedState (GetParam(), "100");

    const auto main = noise (2, oneSecond, 0.5f, 1), sidechain = voice (2, 1.0, 48'000.0, 2);
    const auto renderPrepared = [&] (Plugin& each)
    {
        each.prepare();
        return each.render (main, sidechain);
    };

    const auto dry = renderPrepared (fresh);
    const auto ducked = [&]
    {
        Plugin other (GetParam());
        other.restore (learned);
        return renderPrepared (other);
    }();
    ASSERT_GT (maxDifference (ducked, dry), 0.05f);

    plugin.prepare();
    ASSERT_TRUE (plugin.learn (voice (2, 7.5, 48'000.0, 1)));
    plugin.setText (parameter::ducking, "100");

    // A host that switches presets as it plays does not prepare, and then the mixer fades to the dry signal in 20 ms.
    for (const bool isPrepared : { false, true })
    {
        SCOPED_TRACE (isPrepared ? "prepared" : "playing on");
        plugin.restore (unlearned);
        const auto output = isPrepared ? renderPrepared (plugin) : plugin.render (main, sidechain);
        // Playing on, the old result may still sound for the latency plus the fade: 2048 + 960 =
        // 3008 samples are skipped. After a prepare, nothing is.
        const auto settled = isPrepared ? 0 : plugin.getLatency() + oneSecond / 50;
        EXPECT_EQ (maxDifference (from (output, settled), from (dry, settled)), 0.0f);

        const auto chunk = plugin.saveChunk();
        const std::string_view saved (static_cast<const char*> (chunk.getData()), chunk.getSize());
        // The saved bytes must not name a learned result either, or the old one would return with
        // the next load.
        EXPECT_EQ (saved.find ("observation_v1"), std::string_view::npos);
        EXPECT_EQ (saved.find ("derivedParametersId"), std::string_view::npos);

        // Brings the learned result back, which also makes the second round start from a ducking
        // instance like the first.
        plugin.restore (learned);
        EXPECT_LT (maxDifference (renderPrepared (plugin), ducked), 1e-6f);
    }
}

TEST_P (Ducking, APrepareDuringLearningStartsThePassOverAndItLearnsWhatAnUninterruptedPassWould)
{
    // A pass heard for some seconds at 48 kHz, and the setup of the prepare that cuts into it.
    struct Interruption
    {
        const char* name;
        double secondsHeard;
        host::Setup after;
    };

    for (const auto& [name, secondsHeard, after] : { Interruption { "at the same rate", 3.5, {} },
                                                     { "at the same rate, nearly done", 6.9, {} },
                                                     { "at 96 kHz", 3.5, { .sampleRate = 96'000.0 } },
                                                     { "offline", 3.0, { .offline = true } } })
    {
        SCOPED_TRACE (name);
        // Made at the rate that applies after the interruption, since both instances hear it in
        // full under that setup.
        const auto lesson = voiceTurningSibilant (7.5, after.sampleRate);

        Plugin uninterrupted (GetParam()), interrupted (GetParam());
        uninterrupted.prepare (after);
        ASSERT_TRUE (uninterrupted.learn (lesson));

        interrupted.prepare();
        interrupted.setText (parameter::learning, "On");
        const auto heard = voiceTurningSibilant (secondsHeard, 48'000.0);
        interrupted.render (heard, heard);
        ASSERT_EQ (interrupted.getText (parameter::learning), "On");

        // The voice plays again from its start.
        interrupted.prepare (after);
        // A pass that kept its first 3.5 s would end 3.5 s into the lesson, before the sibilants
        // start at 5 s, and so learn another range than the uninterrupted one.
        ASSERT_TRUE (interrupted.learn (lesson));
        EXPECT_EQ (interrupted.getAllTexts(), uninterrupted.getAllTexts());

        const auto main = noise (2, (int) after.sampleRate, 0.5f, 2), sidechain = voice (2, 1.0, after.sampleRate, 3);
        // Both are prepared again, so that leftovers of their different histories do not enter the
        // comparison.
        uninterrupted.prepare (after);
        interrupted.prepare (after);
        const auto expected = uninterrupted.render (main, sidechain);
        ASSERT_GT (maxDifference (expected, main, uninterrupted.getLatency()), 0.05f);
        EXPECT_LE (maxDifference (interrupted.render (main, sidechain), expected), 0.001f);
    }
}

TEST_P (Ducking, TheAudioThreadAllocatesNothingThroughLearningAndAutomation)
{
    Plugin plugin (GetParam());
    plugin.prepare();
    plugin.setText (parameter::learning, "On");

    // Four channels hold the main and the sidechain signal in one buffer. Processing overwrites
    // the block, so it is refilled from this source before each call.
    const auto source = noise (4, 512, 0.25f, 1);
    auto block = source;
    std::vector<juce::AudioProcessorParameter*> automated;

    // Collected before counting starts, since growing the vector allocates. Learning is absent
    // because random values would switch the pass off and on.
    for (const auto* name : { parameter::ducking, parameter::bypass, parameter::profile, parameter::lowerFrequency,
                              parameter::resolution, parameter::speed, parameter::upperFrequency })
        automated.push_back (&plugin.getParameter (name));

    const auto play = [&]
    {
        juce::Random random (1);

        const auto playBlock = [&]
        {
            for (auto* each : automated)
                each->setValue (random.nextFloat());

            // The flag lets the copy reuse the block's memory; a reallocation here would be
            // counted against the plug-in.
            block.makeCopyOf (source, true);
            plugin.process (block);
        };

        // The C library makes room for a plug-in's thread-local variables when a thread first calls into it.
        playBlock();
        const test::AllocationCounter allocations;

        // 1500 blocks of 512 samples are 16 s at 48 kHz, so the seven-second pass also ends while
        // allocations are counted.
        for (int i = 0; i < 1500; ++i)
            playBlock();

        return allocations.count();
    };

    // The launch policy forces a separate thread, which stands in for a host's audio thread.
    EXPECT_EQ (std::async (std::launch::async, play).get(), 0u);
    EXPECT_EQ (plugin.getText (parameter::learning), "Off");
}

TEST (Ducking, ADamagedLearnedStateLeavesTheOutputFiniteAndBounded)
{
    Plugin plugin (Format::vst3);
    plugin.restore (learnedState (Format::vst3, "100"));
    plugin.prepare ({ .offline = true });

    const auto chunk = plugin.saveChunk();
    vexa::proto::state::PluginState learned;
    ASSERT_TRUE (learned.ParseFromArray (chunk.getData(), (int) chunk.getSize()));

    const auto main = noise (2, 3072, 0.25f, 1), sidechain = noise (2, 3072, 0.25f, 2);
    // One generator serves all rounds, so a failing round can be repeated only by running those
    // before it.
    std::mt19937 random (1);

    for (int round = 0; round < 300; ++round)
    {
        // Inside the controllers' attributes, so that the message still parses. The headers and the profile's tables
        // are at the front of each, with thousands of spectrum values behind them.
        auto damaged = learned;

        for (auto& [name, controller] : *damaged.mutable_processor_state()->mutable_child_trees())
        {
            for (auto& [key, bytes] : *controller.mutable_attributes())
            {
                // Even rounds may damage a whole value; odd ones confine the damage to its first
                // 900 bytes, where the headers and tables would otherwise rarely be hit. Each
                // round damages a new copy, so mutations do not pile up.
                const auto length = round % 2 == 0 ? bytes.size() : std::min<size_t> (bytes.size(), 900);
                bytes.replace (0, length, test::mutate (bytes.substr (0, length), random));
            }
        }

        const auto bytes = damaged.SerializeAsString();
        plugin.restoreChunk ({ bytes.data(), bytes.size() });

        // Another profile derives again, from the restored observation.
        if (round % 3 == 0)
            plugin.setText (parameter::profile, "Speech");

        // The difference from silence is the peak level. The limit is three times the input's
        // 0.25, and no prepare comes between rounds, so audio runs on from one state into the
        // next.
        ASSERT_LT (maxDifference (plugin.render (main, sidechain), silence (2, 3072)), 0.75f) << round;
    }
}

// The name is printed by the operator below and becomes part of the test's name, so it must be
// unique and hold only letters, digits or underscores.
struct ModelCase
{
    const char* name;
    Setup setup;
    reference::Profile profile;
    reference::Settings settings;

    friend std::ostream& operator<< (std::ostream& stream, const ModelCase& value) { return stream << value.name; }
};

using ReferenceModel = testing::TestWithParam<ModelCase>;

// The last two cases lower the rate: 32,000 Hz puts Nyquist at 16,000 Hz, just above the upper
// limit of 15,000, while 22,050 Hz puts it at 11,025 Hz, well below the limit of 20,000.
INSTANTIATE_TEST_SUITE_P (
    Built,
    ReferenceModel,
    testing::Values (
        ModelCase { "Stereo", {}, reference::Profile::universal, { 100, 68, 2, 20, 20'000 } },
        ModelCase { "MonoSidechain",
                    { .sampleRate = 44'100, .blockSize = 300, .sidechainChannels = 1 },
                    reference::Profile::speech,
                    { 70, 0, 1, 35, 2500 } },
        ModelCase { "Mono",
                    { .sampleRate = 96'000, .mainChannels = 1, .sidechainChannels = 1 },
                    reference::Profile::universal,
                    { 85, 100, 0, 300, 9000 } },
        ModelCase { "Vocals", {}, reference::Profile::vocals, { 100, 40, 2, 20, 20'000 } },
        ModelCase { "Guitar", {}, reference::Profile::guitar, { 100, 40, 2, 20, 20'000 } },
        ModelCase { "Bass", {}, reference::Profile::bass, { 100, 40, 2, 20, 20'000 } },
        ModelCase { "Kick", {}, reference::Profile::kick, { 100, 40, 2, 20, 20'000 } },
        ModelCase { "Drums", { .offline = true }, reference::Profile::drums, { 100, 40, 2, 20, 20'000 } },
        ModelCase { "HighRate", { .sampleRate = 192'000 }, reference::Profile::kick, { 100, 20, 1, 40, 9000 } },
        ModelCase { "TopBandsCutShort",
                    { .sampleRate = 32'000, .blockSize = 97 },
                    reference::Profile::bass,
                    { 100, 60, 0, 20, 15'000 } },
        ModelCase {
            "TopBandsAboveNyquist", { .sampleRate = 22'050 }, reference::Profile::speech, { 100, 50, 2, 20, 20'000 } }),
    testing::PrintToStringParamName());

TEST_P (ReferenceModel, AgreesWithThePlugInSampleBySample)
{
    const auto& [name, setup, profile, settings] = GetParam();
    const auto lesson = voice (setup.sidechainChannels, 7.5, setup.sampleRate, 1);
    // The model learns from the same lesson on its own; nothing that the plug-in has learned is
    // passed to it.
    const auto learned = reference::learn (lesson, setup.sampleRate, profile);

    Plugin plugin (Format::vst3);
    plugin.prepare (setup);
    // Indexed by the profile's enumerator, so the order of the names must follow that of
    // reference::Profile.
    const auto profileName =
        std::array { "Universal", "Speech", "Vocals", "Guitar", "Bass", "Kick", "Drums" }[(size_t) profile];

    // Offline cases learn as Universal and change the profile afterwards, so they test deriving
    // from a stored observation instead of learning with the profile already chosen.
    plugin.setText (parameter::profile, setup.offline ? "Universal" : profileName);
    ASSERT_TRUE (plugin.learn (lesson));

    if (setup.offline)
    {
        // Offline, the next block derives again from the stored observation.
        plugin.setText (parameter::profile, profileName);
        plugin.render (silence (setup.mainChannels, 1), silence (setup.sidechainChannels, 1));
    }
    else
    {
        // The learned limits are compared before the settings below overwrite them.
        EXPECT_NEAR (hertzOf (plugin, parameter::lowerFrequency), learned.lowerHz, 0.6);
        EXPECT_NEAR (hertzOf (plugin, parameter::upperFrequency), learned.upperHz, 0.6);
    }

    // These replace what the pass has set, so they have to follow it. The resolution is an index:
    // 0 is low, 1 is mid and 2 is high.
    plugin.setText (parameter::ducking, juce::String (settings.duckingPercent));
    plugin.setText (parameter::speed, juce::String (settings.speedPercent));
    plugin.setText (parameter::resolution, std::array { "low", "mid", "high" }[(size_t) settings.resolution]);
    plugin.setText (parameter::lowerFrequency, juce::String (settings.lowerHz));
    plugin.setText (parameter::upperFrequency, juce::String (settings.upperHz));
    plugin.prepare (setup);

    // The fade takes the main signal through the level below which nothing is ducked.
    const auto sidechain = voice (setup.sidechainChannels, 1.0, setup.sampleRate, 2);
    auto main = noise (setup.mainChannels, sidechain.getNumSamples(), 0.5f, 3);
    // Over the first quarter the gain rises from 0 to 0.02, which takes the noise to a peak of
    // about 0.5 * 0.02 = 0.01, or -40 dB. The other three quarters stay at full level.
    main.applyGainRamp (0, main.getNumSamples() / 4, 0.0f, 0.02f);

    const auto expected = reference::duck (main, sidechain, setup.sampleRate, learned, settings);
    // The error is relative to the noise's amplitude of 0.5, so the limit of -90 dB allows a
    // sample to differ by about 0.000016.
    const auto errorDb = test::toDecibels (maxDifference (plugin.render (main, sidechain), expected) / 0.5);

    // The model's output contains the plug-in's delay, so the input is shifted before checking
    // that the model ducks at all.
    EXPECT_GT (maxDifference (expected, main, plugin.getLatency()), 0.02f);
    EXPECT_LT (errorDb, -90.0);
    std::cout << "Largest difference: " << errorDb << " dB\n";
}
} // namespace
