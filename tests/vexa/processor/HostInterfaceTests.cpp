/*
 * Drives the plugin the way a host application does and checks what each side sees. The first
 * tests share a fixture that owns a fresh plugin and a listener: changes go in through the host's
 * parameters or the plugin's own, and the listener's log shows which ones the host was told about.
 * Bus and processing tests then choose a layout, prepare, and send numbered channels through, so
 * the output shows where a sample came from. The last tests replace the host or the factory with
 * small reference-counted fakes, whose counters reveal whether references are given back.
 */
#include "vexa/core/links/ResourceSpecs.h"
#include "vexa/processor/BusLayouts.h"
#include "vexa/processor/GuardedVST3Factory.h"
#include "vexa/processor/JUCEBridgedParameter.h"

#include "tests/support/AllocationCounter.h"
#include "tests/vexa/processor/HostListener.h"
#include "tests/vexa/processor/TestPlugin.h"

#include <pluginterfaces/base/funknown.h> // which the next one relies on

#include <juce_audio_processors/format_types/pslextensions/ipslcontextinfo.h>

namespace test
{
namespace
{
using testing::ElementsAre;
using testing::IsEmpty;
using vexa::ParameterValue;
using Channels = juce::AudioChannelSet;

// These values index the plugin's parameter list, so their order has to match it. The listener's
// log uses the same numbers: "0 = 0.75" is ducking and "6 = 0.40" is speed.
enum HostIndex
{
    ducking,
    bypass,
    learning,
    profile,
    lowerFrequency,
    resolution,
    speed,
    upperFrequency
};

// GoogleTest builds a new fixture for each test, so no parameter, layout or model state carries
// over. The aliases further down give the same fixture other suite names.
struct HostedPlugin : testing::Test
{
    // The index must lie within the plugin's list, as the pointer found there is dereferenced
    // unchecked.
    juce::AudioProcessorParameter& parameter (int index) { return *plugin->getParameters()[index]; }

    // The output always gets the channel set of the main input. A count of 0 yields an empty set,
    // which disables that bus, so (2, 0) means stereo without a side chain.
    bool setLayout (int main, int sideChain)
    {
        const auto channels = Channels::canonicalChannelSet;
        return plugin->setBusesLayout ({ { channels (main), channels (sideChain) }, { channels (main) } });
    }

    /** Feeds each channel its own number, from 1, and returns the last sample of each. */
    std::vector<float> process (int numChannels, int numSamples, bool bypassed = false)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        juce::MidiBuffer midi;

        for (int channel = 0; channel < numChannels; ++channel)
            std::fill_n (buffer.getWritePointer (channel), numSamples, static_cast<float> (channel + 1));

        // Counting begins once the buffer has its memory and is read before the result vector
        // grows, so the plugin's processing call is what gets measured.
        const AllocationCounter allocations;
        bypassed ? plugin->processBlockBypassed (buffer, midi) : plugin->processBlock (buffer, midi);
        EXPECT_EQ (allocations.count(), 0u);

        std::vector<float> lastSamples;

        for (int channel = 0; channel < numChannels; ++channel)
            lastSamples.push_back (buffer.getSample (channel, numSamples - 1));

        return lastSamples;
    }

    // The plugin is declared first because the members below refer to it. Destruction runs in
    // reverse, so the listener goes while the plugin still exists.
    const std::unique_ptr<Plugin> plugin = createPlugin();
    Model& model = plugin->getModel();
    vexa::ParameterLink& parameters = parametersOf (*plugin);
    HostListener host { *plugin };
};

using HostParameters = HostedPlugin;

TEST_F (HostParameters, AreTheEightAutomatableOnes)
{
    // JUCE reports this step count for a parameter that doesn't name one of its own, which is how
    // a continuous parameter is told from a stepped one.
    constexpr auto continuous = std::numeric_limits<int>::max();

    const std::tuple<const char*, float, const char*, int> expected[] {
        { "Mireling", 0.5f, "50", continuous },
        { "Bypass On/Off", 0.0f, "Off", 2 },
        { "Learning On/Off", 0.0f, "Off", 2 },
        { "Sidechain Profile", 0.0f, "n/a", 32 },
        { "Lower Frequency", 0.0f, "20 Hz", continuous },
        { "Resolution", 0.5f, "mid", 3 },
        { "Speed", 0.0f, "0", continuous },
        { "Upper Frequency", 1.0f, "20.0 kHz", continuous },
    };

    // Stops the test on a mismatch, since the loop below would otherwise index past the plugin's
    // list or leave parameters unchecked.
    ASSERT_EQ (plugin->getParameters().size(), std::ssize (expected));

    for (int index = 0; const auto& [name, position, text, numSteps] : expected)
    {
        const auto& actual = parameter (index++);
        EXPECT_EQ (actual.getName (100), name);
        EXPECT_EQ (actual.getDefaultValue(), position) << name;
        EXPECT_EQ (actual.getValue(), position) << name;
        EXPECT_EQ (actual.getCurrentValueAsText(), text);
        EXPECT_EQ (actual.getNumSteps(), numSteps) << name;
        EXPECT_EQ (actual.isDiscrete(), numSteps != continuous) << name;
        EXPECT_EQ (actual.isBoolean(), numSteps == 2) << name;
    }

    // Compares addresses: the host must be handed the very object in its list, not another one
    // that looks the same.
    EXPECT_EQ (plugin->getBypassParameter(), &parameter (bypass));
}

// The cases run in order on one plugin. NaN is ignored, so speed keeps the 25 of the case before
// it, and 7.0 is clamped to 1, giving 100. Frequency is logarithmic and rounded to whole hertz: 20
// * 1000^0.5 = 632.46 becomes 632. Steps are cut off, not rounded: 0.5 * 31 = 15.5 gives 15, and
// 0.99 * 2 = 1.98 gives 1. For bypass, even 0.01 counts as on.
TEST_F (HostParameters, TakeTheHostsPositionsWithoutEchoingThem)
{
    const std::tuple<HostIndex, float, const char*, ParameterValue> cases[] {
        { speed, 0.25f, "speed", 25.0f },          { speed, std::numeric_limits<float>::quiet_NaN(), "speed", 25.0f },
        { speed, 7.0f, "speed", 100.0f },          { lowerFrequency, 0.5f, "lower_frequency", 632.0f },
        { profile, 0.5f, "learner_profile", 15 },  { resolution, 0.49f, "resolution", 0 },
        { resolution, 0.99f, "resolution", 1 },    { bypass, 0.01f, "general_bypass", true },
        { bypass, 0.0f, "general_bypass", false },
    };

    for (const auto& [index, position, id, value] : cases)
    {
        const AllocationCounter allocations;
        parameter (index).setValue (position);
        EXPECT_EQ (allocations.count(), 0u);
        EXPECT_EQ (parameters.getValue (id), value) << id << " at " << position;
    }

    // The host already knows the positions it set. Reporting them back could make it record them
    // as new changes.
    EXPECT_THAT (host.take(), IsEmpty());
}

TEST_F (HostParameters, ComeBackUnchangedWhenTheHostPlaysBackWhatItWasTold)
{
    const auto expectRoundTrip = [this] (HostIndex index, const char* id, ParameterValue value)
    {
        parameters.setValue (id, value);
        // Reads the position as a host would record it and plays it straight back. The trip
        // through a float position has to land on the same value again.
        parameter (index).setValue (parameter (index).getValue());
        EXPECT_EQ (parameters.getValue (id), value) << id << ' ' << vexa::toFloat (value);
    };

    // 19980 / 37 is exactly 540, so the loop hits both ends of the range, 20 and 20000, and tests
    // 541 values.
    for (int hertz = 20; hertz <= 20000; hertz += 37)
        expectRoundTrip (lowerFrequency, "lower_frequency", static_cast<float> (hertz));
}

// Because positions are cut down to a step, a quotient that falls a hair below its step would
// select the one before. Each step a host can compute must therefore select itself, and the
// position must read back bit for bit.
TEST_F (HostParameters, TakeEveryStepThatAHostWorksOutForItself)
{
    for (const auto& [index, id] : { std::pair (profile, "learner_profile"), std::pair (resolution, "resolution") })
    {
        // Steps count from 0, so the 32 profiles run to 31 and the three resolutions to 2.
        const auto lastStep = parameter (index).getNumSteps() - 1;

        for (int step = 0; step <= lastStep; ++step)
        {
            // VST2 carries a float. VST3 carries a double, which its client narrows.
            for (const auto position : { static_cast<float> (step) / static_cast<float> (lastStep),
                                         static_cast<float> (static_cast<double> (step) / lastStep) })
            {
                parameter (index).setValue (position);
                EXPECT_EQ (parameters.getValue (id), ParameterValue (step)) << id << ' ' << step;
                EXPECT_EQ (parameter (index).getValue(), position) << id << ' ' << step;
            }
        }
    }
}

// A change made inside the plugin does reach the host, as a position: 75 arrives as 0.75, between
// the two ends of its gesture. The monitoring switch isn't among the host's parameters, so it
// shows up as a change of state, and setting it to the value it already has adds no second entry.
TEST_F (HostParameters, ReportEveryOtherChangeAndGesture)
{
    parameters.notifyGesture ("ducking", vexa::ParameterGestureHint::startOfGesture);
    parameters.setValue ("ducking", 75.0f);
    parameters.notifyGesture ("ducking", vexa::ParameterGestureHint::endOfGesture);
    parameters.setValue ("sidechain_monitoring_enabled", true);
    parameters.setValue ("sidechain_monitoring_enabled", true);

    EXPECT_THAT (host.take(), ElementsAre ("0 begin", "0 = 0.75", "0 end", "state"));
}

// Keeping quiet about the host's own change must not silence others that happen meanwhile. The
// host sets 25, and while that is being announced another thread sets 40. The log must hold 40 and
// not 25, so a flag that muted all reports during setValue would fail here.
TEST_F (HostParameters, ReportAnotherThreadsChangeMadeDuringTheHostsOwn)
{
    // The cast to a reference throws if the parameter doesn't hold a float, so a changed type ends
    // the test at once.
    auto& instance = dynamic_cast<vexa::ParameterInstance<float>&> (*parameters.getParameterInstance ("speed"));

    instance.onValueChanged = [&] (float value)
    {
        // Reacts to the host's 25 alone. The nested change to 40 would otherwise set off another
        // one from within its own callback.
        if (value == 25.0f)
            onHostThread ([&] { instance.setValue (40.0f); });
    };

    parameter (speed).setValue (0.25f);
    EXPECT_THAT (host.take(), ElementsAre ("6 = 0.40"));
}

TEST_F (HostParameters, ConvertTextsToAndFromLegalPositions)
{
    // The second argument limits the length, with 0 for no limit. With room for three characters
    // the unit is dropped and the number survives.
    EXPECT_EQ (parameter (lowerFrequency).getText (0.5f, 0), "632 Hz");
    EXPECT_EQ (parameter (lowerFrequency).getText (0.5f, 3), "632");
    EXPECT_EQ (parameter (lowerFrequency).getName (5), "Lower");

    // The position is log(1000 / 20) / log(20000 / 20) = log10(50) / 3, about 0.566.
    EXPECT_NEAR (parameter (lowerFrequency).getValueForText ("1 kHz"), std::log10 (50.0) / 3, 1e-6);
    // Names match whatever their case, as the parameter itself displays "mid". A number is read as
    // a value, so step 2 of 0 to 2 gives 1.0, while bypass returns 0.3 unrounded. NaN must not
    // reach the host as a position and turns into 0.
    EXPECT_EQ (parameter (resolution).getValueForText ("Mid"), 0.5f);
    EXPECT_EQ (parameter (bypass).getValueForText ("on"), 1.0f);
    EXPECT_EQ (parameter (bypass).getValueForText ("0.3"), 0.3f);
    EXPECT_EQ (parameter (resolution).getValueForText ("2"), 1.0f);
    EXPECT_EQ (parameter (ducking).getValueForText ("nan"), 0.0f);
}

// After decoupling, changes pass in neither direction: the plugin's 10 isn't reported, and the
// host's 1.0 doesn't replace it. Name and default stay available, while the value reads 0 and
// texts come out empty.
TEST_F (HostParameters, OnlyDescribeThemselvesOnceDecoupled)
{
    dynamic_cast<vexa::CoupledParameter&> (parameter (ducking)).decouple();
    parameters.setValue ("ducking", 10.0f);
    parameter (ducking).setValue (1.0f);

    EXPECT_THAT (host.take(), IsEmpty());
    EXPECT_EQ (parameters.getValue ("ducking"), ParameterValue (10.0f));
    EXPECT_EQ (parameter (ducking).getValue(), 0.0f);
    EXPECT_EQ (parameter (ducking).getText (0.5f, 0), "");
    EXPECT_EQ (parameter (ducking).getName (100), "Mireling");
    EXPECT_EQ (parameter (ducking).getDefaultValue(), 0.5f);
}

//==============================================================================
TEST (ChannelSets, ConvertToAndFromJuces)
{
    using vexa::DynamicAudioBusChannelSet;
    using Pair = vexa::StaticAudioBusChannelSet<2>;

    for (const auto& set : { Channels::mono(), Channels::create7point1point4(), Channels::disabled() })
        EXPECT_EQ (DynamicAudioBusChannelSet::fromJuceChannelSet (set).toJuceChannelSet(), set);

    int numNamed = 0;

    // Walks through the numbers below the discrete channels. Those without a name are skipped, and
    // each name found must lead back to its type.
    for (int number = 1; number < Channels::discreteChannel0; ++number)
    {
        const auto type = static_cast<Channels::ChannelType> (number);

        if (const auto name = vexa::channelTypeName (type); name != "unknown")
        {
            EXPECT_EQ (vexa::channelTypeFromName (name), type);
            ++numNamed;
        }
    }

    // Without this count the loop would also pass if names went missing, since an unnamed type is
    // simply skipped.
    EXPECT_EQ (numNamed, 35);
    EXPECT_EQ (vexa::channelTypeFromName ("left"), Channels::unknown);

    // Stereo arrives as Left, Right. One comparison ignores the order and the other respects it.
    // Removing Left moves Right to the front, and adding Left again puts it at index 1, so the set
    // then equals Right, Left.
    auto set = DynamicAudioBusChannelSet::fromJuceChannelSet (Channels::stereo());
    EXPECT_TRUE (set.hasSameChannelTypes (Pair ("Right", "Left")));
    EXPECT_FALSE (set.isEqualTo (Pair ("Right", "Left")));

    set.removeChannelType ("Left");
    EXPECT_EQ (set.addChannelType ("Left"), 1u);
    EXPECT_TRUE (set.isEqualTo (Pair ("Right", "Left")));

    EXPECT_THROW (Pair ("Left", "Left"), std::runtime_error);
}

using Buses = HostedPlugin;

TEST_F (Buses, StartInStereoAndAcceptFiveLayouts)
{
    EXPECT_EQ (plugin->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (plugin->getBus (true, 1)->getName(), "Side Chain");
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 4);

    const auto channels = Channels::canonicalChannelSet;
    std::vector<int> accepted; // main, side chain and output as three digits

    // The loops count upwards, so the accepted codes come out sorted, as the ordered match below
    // requires.
    for (int main = 0; main <= 3; ++main)
        for (int side = 0; side <= 3; ++side)
            for (int output = 0; output <= 3; ++output)
                if (plugin->checkBusesLayoutSupported ({ { channels (main), channels (side) }, { channels (output) } }))
                    accepted.push_back (100 * main + 10 * side + output);

    // 212 means stereo in, mono side chain, stereo out. The output must match the main input, and
    // the side chain may be absent but not wider than it, which is why 121 is missing.
    EXPECT_THAT (accepted, ElementsAre (101, 111, 202, 212, 222));

    const auto stereo = Channels::stereo();
    EXPECT_TRUE (plugin->isBusesLayoutSupported ({ { stereo }, { stereo } }));
    // The free function throws for a third input bus, and the plugin has to turn that into a plain
    // refusal. JUCE's checkBusesLayoutSupported compares bus counts first and would never ask the
    // plugin, hence the direct call.
    EXPECT_THROW (vexa::isAcceptedLayout ({ { stereo, stereo, stereo }, { stereo } }), std::out_of_range);
    EXPECT_FALSE (plugin->isBusesLayoutSupported ({ { stereo, stereo, stereo }, { stereo } }));
}

using Processing = HostedPlugin;

// Channels carry 1, 2 for the main input and 3, 4 for the side chain. The expected main outputs
// are those numbers less that of the last side chain channel, 1 - 4 and 2 - 4, so buses that were
// mixed up would show. The side chain channels come back untouched.
TEST_F (Processing, ShowsTheModelEachBusOfTheHostsBuffer)
{
    plugin->prepareToPlay (48000.0, 512);
    EXPECT_THAT (process (4, 512), ElementsAre (1 - 4, 2 - 4, 3, 4));
    // A bypassed block gives the same result here, so the model still runs, even for a single
    // sample.
    EXPECT_THAT (process (4, 1, true), ElementsAre (1 - 4, 2 - 4, 3, 4));
    EXPECT_TRUE (model.sawDenormalsFlushed);

    plugin->releaseResources();
    EXPECT_EQ (model.numResets, 1);

    // The layout has to be set before preparing, because a block is processed only in the layout
    // that was last prepared.
    ASSERT_TRUE (setLayout (2, 1));
    plugin->setNonRealtime (true);
    plugin->prepareToPlay (96000.0, 64);
    EXPECT_THAT (process (3, 64), ElementsAre (1 - 3, 2 - 3, 3));

    EXPECT_EQ (model.setup.sampleRate, 96000.0);
    EXPECT_EQ (model.setup.maximumBlockSize, 64u);
    EXPECT_TRUE (model.setup.nonRealtime);
    EXPECT_THAT (model.setup.mainInputChannels.getChannelTypes(), ElementsAre ("Left", "Right"));
    EXPECT_THAT (model.setup.sideChainChannels.getChannelTypes(), ElementsAre ("Centre"));
    EXPECT_THAT (model.setup.outputChannels.getChannelTypes(), ElementsAre ("Left", "Right"));
}

// Whenever the block doesn't fit the last successful preparation, the buffer must come back with
// its channel numbers intact.
TEST_F (Processing, LeavesAloneABlockThatItIsNotPreparedFor)
{
    EXPECT_THAT (process (4, 16), ElementsAre (1, 2, 3, 4)) << "before any prepare";

    plugin->prepareToPlay (48000.0, 512);
    EXPECT_THAT (process (4, 513), ElementsAre (1, 2, 3, 4)) << "too long";
    EXPECT_THAT (process (2, 512), ElementsAre (1, 2)) << "short of channels";

    ASSERT_TRUE (setLayout (2, 1));
    EXPECT_THAT (process (3, 512), ElementsAre (1, 2, 3)) << "in another layout";

    plugin->prepareToPlay (48000.0, -1);
    EXPECT_THAT (process (3, 16), ElementsAre (1, 2, 3)) << "after a prepare that makes no sense";

    // Prepares successfully first, so that there is a valid setup for this layout. The failure
    // that follows must cancel it, or the next block would be processed with the old one.
    plugin->prepareToPlay (48000.0, 512);
    model.failsToPrepare = true;
    plugin->prepareToPlay (48000.0, 512);
    EXPECT_THAT (process (3, 16), ElementsAre (1, 2, 3)) << "after a failed prepare";

    // Unchanged samples alone don't prove that the model was left out, so its own block count is
    // checked too.
    EXPECT_EQ (model.numBlocks, 0);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
}

TEST_F (Processing, ReportsTheRoundedLatencyWhenItChangesAndNoneWithoutASideChain)
{
    // Halves round to the even neighbour, so 255.5 and 256.5 both become 256. The second prepare
    // thus changes nothing, and the host hears of the latency once.
    for (const float latency : { 255.5f, 256.5f })
    {
        model.latency = latency;
        plugin->prepareToPlay (48000.0, 512);
        EXPECT_EQ (plugin->getLatencySamples(), 256);
    }

    EXPECT_THAT (host.take(), ElementsAre ("latency"));

    // Without a side chain the reported latency drops to 0, although the model still states 256.5,
    // and audio passes through unchanged.
    ASSERT_TRUE (setLayout (2, 0));
    plugin->prepareToPlay (48000.0, 512);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_THAT (process (2, 512), ElementsAre (1, 2));
}

//==============================================================================
/** A host application that offers a track's name and colour. An attribute without a value fails to be read. */
struct ContextHost final : Presonus::IContextInfoProvider
{
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID id, void** result) override
    {
        // The size comes from the type because an array parameter decays to a pointer, whose own
        // size would cover just part of the ID.
        EXPECT_EQ (std::memcmp (id, Presonus::IContextInfoProvider_iid, sizeof (Steinberg::TUID)), 0);
        addRef();
        *result = this;
        return Steinberg::kResultOk;
    }

    // Only counts. The object lives on the test's stack, so reaching zero must not delete it, and
    // the test can read the balance afterwards.
    Steinberg::uint32 PLUGIN_API addRef() override { return ++numReferences; }
    Steinberg::uint32 PLUGIN_API release() override { return --numReferences; }

    Steinberg::tresult PLUGIN_API getContextInfoValue (Steinberg::int32& value, Steinberg::FIDString id) override
    {
        EXPECT_STREQ (id, "color");
        value = colour.value_or (0);
        return colour.has_value() ? Steinberg::kResultOk : Steinberg::kResultFalse;
    }

    Steinberg::tresult PLUGIN_API getContextInfoString (Steinberg::Vst::TChar* text,
                                                        Steinberg::int32 capacity,
                                                        Steinberg::FIDString id) override
    {
        EXPECT_STREQ (id, "name");
        // Writes text even when the read is about to fail, so a caller that ignored the result
        // would show "rubbish". No terminating zero is added, which means the caller has to clear
        // its buffer beforehand and cope with one filled to capacity.
        std::ranges::copy (name.value_or (u"rubbish").substr (0, static_cast<std::size_t> (capacity)), text);
        return name.has_value() ? Steinberg::kResultOk : Steinberg::kResultFalse;
    }

    // Introduces this host to the extensions before asking for their handler, in the order a real
    // host would. Repeating the call is allowed and must neither change the handler nor leave an
    // extra reference behind.
    Presonus::IContextInfoHandler& findHandlerOf (vexa::VST3Extensions& extensions)
    {
        void* handler = nullptr;
        extensions.setIHostApplication (this);
        EXPECT_EQ (extensions.queryIEditController (Presonus::IContextInfoHandler_iid, &handler), Steinberg::kResultOk);
        return *static_cast<Presonus::IContextInfoHandler*> (handler);
    }

    std::optional<std::u16string> name;
    std::optional<Steinberg::int32> colour;
    Steinberg::uint32 numReferences = 0;
};

// The graph serves as a ready-made concrete processor, so just the callback under test needs
// overriding.
struct TrackWatcher final : juce::AudioProcessorGraph, vexa::VST3Extensions
{
    void updateTrackProperties (const TrackProperties& track) override
    {
        tracks.push_back ((track.name + ' ' + track.colour.toString()).toStdString());
    }

    std::vector<std::string> tracks;
};

// Of four notifications two are passed on: a repeat and a failed read change nothing. The colour's
// bytes are reordered from 0x44332211 to 44112233, swapping red and blue and keeping alpha. The
// last name is cut from 200 to 128 characters and goes out with the earlier colour, which couldn't
// be read again.
TEST (ContextInfo, PassesOnWhatChangedAndKeepsWhatCannotBeRead)
{
    ContextHost host;

    {
        TrackWatcher watcher;
        auto& handler = host.findHandlerOf (watcher);
        EXPECT_EQ (&host.findHandlerOf (watcher), &handler);
        EXPECT_EQ (host.numReferences, 1u);

        // Starts out non-null, so the check below proves that a refused query clears the pointer.
        void* other = &host;
        EXPECT_EQ (watcher.queryIEditController (Presonus::IContextInfoHandler2_iid, &other), Steinberg::kNoInterface);
        EXPECT_EQ (other, nullptr);

        const auto notify = [&] (std::optional<std::u16string> name, std::optional<Steinberg::int32> colour)
        {
            host.name = std::move (name);
            host.colour = colour;
            handler.notifyContextInfoChange();
        };

        notify (u"Bass", 0x44332211);
        notify (u"Bass", 0x44332211);
        notify (std::nullopt, std::nullopt);
        notify (std::u16string (200, u'x'), std::nullopt);

        EXPECT_THAT (watcher.tracks, ElementsAre ("Bass 44112233", std::string (128, 'x') + " 44112233"));
    }

    // The watcher went out of scope with the block above, so its reference to the host must be
    // gone by now.
    EXPECT_EQ (host.numReferences, 0u);
}

TEST (ContextInfo, NamesTheTrackResourceButNeverEmptiesIt)
{
    // Declared before the plugin so that it is destroyed after it, as the plugin may hold a
    // reference until then.
    ContextHost host;
    const auto plugin = createPlugin();

    // The order matters: the empty name comes second and must leave the first in place, so both
    // passes expect the same text, with the o umlaut as two UTF-8 bytes.
    for (const auto* name : { u"Fl\u00f6te", u"" })
    {
        host.name = name;
        host.findHandlerOf (*plugin).notifyContextInfoChange();

        EXPECT_EQ (plugin->getController().context.resources.getValue (vexa::auto_generated::resources::trackName),
                   "Fl\xc3\xb6te");
    }
}

//==============================================================================
struct ThrowingFactory final : Steinberg::IPluginFactory3
{
    using tresult = Steinberg::tresult;

    tresult createInstance (Steinberg::FIDString, Steinberg::FIDString, void**) override { throw std::bad_alloc(); }
    Steinberg::uint32 addRef() override { return ++numReferences; }
    Steinberg::uint32 release() override { return --numReferences; }

    // Refuses every interface, so a successful query on the wrapper shows that the wrapper answers
    // for itself.
    tresult queryInterface (const Steinberg::TUID, void**) override { return Steinberg::kNoInterface; }
    tresult getFactoryInfo (Steinberg::PFactoryInfo*) override { return Steinberg::kNotImplemented; }
    Steinberg::int32 countClasses() override { return 0; }
    tresult getClassInfo (Steinberg::int32, Steinberg::PClassInfo*) override { return Steinberg::kNotImplemented; }
    tresult getClassInfo2 (Steinberg::int32, Steinberg::PClassInfo2*) override { return Steinberg::kNotImplemented; }
    tresult getClassInfoUnicode (Steinberg::int32, Steinberg::PClassInfoW*) override
    {
        return Steinberg::kNotImplemented;
    }
    tresult setHostContext (FUnknown*) override { return Steinberg::kNotImplemented; }

    // Starts at 1 for the reference that the wrapper takes over and gives back at its end.
    Steinberg::uint32 numReferences = 1;
};

TEST (GuardedVST3Factory, GivesTheHostAnErrorInPlaceOfAnException)
{
    ThrowingFactory inner;
    // Never deleted here: its lifetime is governed by its reference count, as it would be in a
    // host.
    auto* guarded = new vexa::GuardedVST3Factory (inner);

    // Asking for another version of the interface must not get the host past the guard.
    void* result = nullptr;
    ASSERT_EQ (guarded->queryInterface (Steinberg::IPluginFactory2_iid, &result), Steinberg::kResultOk);
    auto* factory = static_cast<Steinberg::IPluginFactory2*> (result);

    // On entry the result still holds the pointer from the query above, so finding null afterwards
    // proves that it was cleared.
    EXPECT_EQ (factory->createInstance ("", "", &result), Steinberg::kInternalError);
    EXPECT_EQ (result, nullptr);

    // Gives back the reference gained by the query. The wrapper's first one remains, so the inner
    // factory must still be held until the second release.
    factory->release();
    EXPECT_EQ (inner.numReferences, 1u);
    guarded->release();
    EXPECT_EQ (inner.numReferences, 0u);
}
} // namespace
} // namespace test
