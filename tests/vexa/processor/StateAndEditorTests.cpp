/*
 * Tests how the plugin wrapper saves and restores its state, shares identities between instances,
 * keeps editors in step and serves an AAX host. Most tests create plugins with the helpers from
 * TestPlugin.h, save or restore a message and compare what a second save, the controller's log or
 * an open view shows. The test body runs on the message thread, while onHostThread() and
 * std::async stand in for a host that calls from elsewhere. What such calls post to the view
 * arrives later, which is why those checks poll with waitUntil().
 */
#include "vexa/links/memory/MemoryEndpointRegistry.h"

#include "tests/support/MessageLoop.h"
#include "tests/support/Mutation.h"
#include "tests/vexa/processor/HostListener.h"
#include "tests/vexa/processor/TestPlugin.h"

#include <google/protobuf/stubs/logging.h>
#include <google/protobuf/util/message_differencer.h>

#include <fstream>
#include <future>
#include <random>

namespace test
{
namespace
{
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;
using vexa::ParameterValue;

bool areEqual (const google::protobuf::Message& a, const google::protobuf::Message& b)
{
    return google::protobuf::util::MessageDifferencer::Equals (a, b);
}

// createEditedPlugin() writes these values and the first test reads them back. Other tests repeat
// some of them as literals, such as ducking 80, speed 33 and the knob at 33.0, so a change here
// has to be made there too.
const std::pair<const char*, ParameterValue> editedValues[] {
    { "ducking", 80.0f },
    { "general_bypass", true },
    { "learner_learning_enabled", true },
    { "learner_profile", 4 },
    { "lower_frequency", 120.0f },
    { "resolution", 2 },
    { "sidechain_monitoring_enabled", true },
    { "speed", 33.0f },
    { "upper_frequency", 8000.0f },
};

std::unique_ptr<Plugin> createEditedPlugin (Plugin::WrapperType format = Plugin::wrapperType_VST3)
{
    auto plugin = createPlugin (format);

    for (const auto& [id, value] : editedValues)
        parametersOf (*plugin).setValue (id, value);

    plugin->getController().note = "hello";
    // The temporary editor lives until the end of this statement. The width of 640 therefore has
    // to survive the closing of the editor to appear in a later save.
    OpenEditor (*plugin).view.setSize (640, 300);
    return plugin;
}

int savedViewProperty (const PluginState& state, const char* name)
{
    return vexa::StateTreeAccessor (state.main_view_state()).getProperty (name);
}

std::string uuidOf (Plugin& plugin)
{
    return plugin.getEntity().uuid;
}

bool knows (Plugin& plugin, Plugin& peer)
{
    // Each call makes a full save of the plugin and looks for the peer's uuid among the peers
    // listed there, so it sees what would be written at that moment.
    return std::ranges::any_of (save (plugin).service_discovery_state_v2().known_peers(),
                                [&] (const auto& known) { return known.identity().uuid() == uuidOf (peer); });
}

TEST (SavedState, BringsParametersControllersAndViewIntoANewInstance)
{
    // The edited plugin is a temporary that is gone after this line, so nothing below can come
    // from a living source.
    const auto state = save (*createEditedPlugin());
    EXPECT_EQ (state.product_name(), "vellMirel");
    EXPECT_EQ (vexa::VersionNumber::fromProto (state.product_version()).packed(), 0x010000u);
    EXPECT_EQ (vexa::VersionNumber::fromProto (state.vexa_version()).packed(), 0x000208u);

    const auto plugin = createPlugin();
    restore (*plugin, state);

    for (const auto& [id, value] : editedValues)
        EXPECT_EQ (parametersOf (*plugin).getValue (id), value) << id;

    EXPECT_EQ (plugin->getController().note, "hello");
    // The order matters: the restoring flag goes up before the version and the tree are handed
    // over, and comes down last. The 1 is the major part of the saved product version.
    EXPECT_THAT (plugin->getController().log, ElementsAre ("restoring", "saved by version 1", "tree", "restored"));
    // No editor existed during the restore, so the width has to be kept by the plugin and applied
    // when the first one opens.
    EXPECT_EQ (OpenEditor (*plugin).editor->getWidth(), 640);
}

TEST (SavedState, LeavesOutTheViewAndTheNetworkOnRequest)
{
    const auto bare = save (*createEditedPlugin(), false, false);
    EXPECT_FALSE (bare.has_main_view_state());
    EXPECT_FALSE (bare.has_processor_entity_state_v2());
    EXPECT_FALSE (bare.has_service_discovery_state_v2());

    // The string is a named, non-const variable because std::as_writable_bytes() needs a span over
    // mutable characters that stay alive during the call.
    auto whole = save (*createEditedPlugin()).SerializeAsString();
    const auto plugin = createPlugin();
    const auto uuid = uuidOf (*plugin);
    // The bytes hold the view and the network part, but the two false arguments ask for both to be
    // skipped. The parameters still arrive, while the uuid stays as noted above.
    plugin->getController().context.setState (std::as_writable_bytes (std::span (whole)), false, false);

    EXPECT_EQ (parametersOf (*plugin).getValue ("ducking"), ParameterValue (80.0f));
    EXPECT_FALSE (save (*plugin).has_main_view_state());
    EXPECT_EQ (uuidOf (*plugin), uuid);
}

TEST (SavedState, ResetsParametersThatAreMissingOrNotANumber)
{
    PluginState partial;
    // This is above the range of the parameter, so the restore limits it: 1000 becomes the 100
    // that is expected below.
    partial.mutable_parameter_values()->set_speed (1000.0f);
    partial.mutable_parameter_values()->set_ducking (std::numeric_limits<float>::quiet_NaN());

    // The plugin starts with edited values, so a parameter that the restore merely skipped would
    // keep its old value and fail the comparison with a new plugin's values.
    const auto plugin = createEditedPlugin();
    auto expected = save (*createPlugin()).parameter_values();

    restore (*plugin, partial);
    expected.set_speed (100.0f);
    EXPECT_TRUE (areEqual (save (*plugin).parameter_values(), expected));

    // Zero bytes are a valid message without any fields. The restore therefore goes ahead and
    // resets the parameters, which takes speed from 100 to 0.
    plugin->setStateInformation (nullptr, 0);
    expected.set_speed (0.0f);
    EXPECT_TRUE (areEqual (save (*plugin).parameter_values(), expected));
    // The empty message has no view state either, and here missing means unchanged: the width of
    // 640 from the edited plugin stays.
    EXPECT_EQ (savedViewProperty (save (*plugin), "width"), 640);
}

TEST (SavedState, IsEmptyWhenSavingFails)
{
    const auto plugin = createPlugin();
    // This makes the controller throw from writeStateTree(), in the middle of the save.
    plugin->getController().isBroken = true;

    // The block starts with 100 bytes, so an empty block afterwards proves that it was cleared and
    // not just left alone.
    juce::MemoryBlock block (100, true);
    testing::internal::CaptureStderr();
    plugin->getStateInformation (block);

    // The text ends with the exception's own message, "broken", joined to the prefix without a
    // space.
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "getStateInformation: Caught exceptionbroken");
    EXPECT_TRUE (block.isEmpty());
}

TEST (SavedState, RestoresTheRestAndFinishesWhenAStepThrows)
{
    const auto state = save (*createEditedPlugin());
    const auto plugin = createPlugin();
    const OpenEditor open (*plugin);

    // Two separate steps fail in this restore: the controller throws from readStateTree(), and the
    // callback of one parameter throws when its value changes.
    plugin->getController().isBroken = true;
    dynamic_cast<vexa::ParameterInstance<float>&> (*parametersOf (*plugin).getParameterInstance ("upper_frequency"))
        .onValueChanged = [] (float) { throw std::runtime_error ("broken"); };

    onHostThread ([&] { restore (*plugin, state); });

    // The last entry shows that the restoring flag is lowered even though reading the tree has
    // thrown.
    EXPECT_EQ (plugin->getController().log.back(), "restored");
    // The restore ran on another thread, so the knob and the width follow once the message thread
    // gets to run. Both come from parts of the state that didn't throw.
    EXPECT_TRUE (waitUntil ([&] { return open.view.knob.getValue() == 33.0 && open.view.getWidth() == 640; }));
}

/** Counts memory that was asked for even if it was never touched, or has been freed since. */
std::int64_t peakAddressSpaceInMegabytes()
{
    std::ifstream status ("/proc/self/status");
    std::int64_t kilobytes = 0;

    // The file is read word by word until the label, whose next word is the number in kilobytes:
    // 2097152 gives 2048. On a system without this file the loop ends at once and the exception
    // below is thrown.
    for (std::string word; status >> word;)
        if (word == "VmPeak:" && status >> kilobytes)
            return kilobytes / 1024;

    throw std::runtime_error ("The system doesn't tell its peak memory");
}

TEST (SavedState, SurvivesDamageAndChangesNothingIfItCannotBeParsed)
{
    // Protobuf would otherwise log its parse errors; the silencer works for as long as it lives.
    const google::protobuf::LogSilencer quiet;
    const auto plugin = createPlugin();
    const OpenEditor open (*plugin);

    auto source = createEditedPlugin();
    // Nested arrays of mixed types give the damage more structure to hit than a plain text would.
    source->getController().note = juce::Array<juce::var> { 1.5, "text", juce::Array<juce::var> { 1, 2, true } };
    const auto original = save (*source);
    // The source goes away before the loop, so its saved identity is free to be adopted by the
    // plugin under test.
    source.reset();

    const auto peakBefore = peakAddressSpaceInMegabytes();
    // The fixed seed repeats the same random sequence on every run, so the round printed by a
    // failing assertion can be found again.
    std::mt19937 random (1);
    int numRejected = 0;
    constexpr int numRounds = 1500;

    for (int round = 0; round < numRounds; ++round)
    {
        // Half of the damage goes inside an attribute, where the message's own framing can't catch it.
        auto damaged = original;
        auto& note = (*damaged.mutable_processor_state()->mutable_attributes())["note"];
        note = round % 2 == 0 ? test::mutate (note, random) : note;
        const auto bytes =
            round % 2 == 0 ? damaged.SerializeAsString() : test::mutate (damaged.SerializeAsString(), random);

        // The network part is left out of this comparison; the uuid, which a rejected state must
        // not change, is compared on its own.
        const auto before = save (*plugin, true, false);
        const auto uuidBefore = uuidOf (*plugin);
        plugin->getController().log.clear();
        restoreBytes (*plugin, bytes);

        const auto after = save (*plugin, true, false);
        // A damaged length or count must not blow up what is saved next, so the result has to stay
        // below four times the size of the undamaged state.
        ASSERT_LT (after.ByteSizeLong(), 4 * original.ByteSizeLong()) << round;
        ASSERT_EQ (save (*plugin).processor_entity_state_v2().wrapper_type().string(), "VST3") << round;

        // The test parses the same bytes itself to learn whether the plugin had to reject them. A
        // rejected state must leave no trace: same values, same uuid and not even a "restoring" in
        // the log.
        if (! PluginState().ParseFromString (bytes))
        {
            ++numRejected;
            ASSERT_TRUE (areEqual (after, before)) << round;
            ASSERT_EQ (uuidOf (*plugin), uuidBefore) << round;
            ASSERT_THAT (plugin->getController().log, IsEmpty()) << round;
        }
    }

    // Peak address space also grows with requests that are never used, so this catches a damaged
    // size that is handed to an allocation, up to a limit of 1024 megabytes.
    EXPECT_LT (peakAddressSpaceInMegabytes() - peakBefore, 1024);
    // The bounds keep the test meaningful: with 1500 rounds, more than 150 and fewer than 750 must
    // be rejected, so both outcomes are exercised.
    EXPECT_GT (numRejected, numRounds / 10);
    EXPECT_LT (numRejected, numRounds / 2);
}

//==============================================================================
TEST (SavedIdentity, IsAdoptedByOneInstanceOnceItsOwnerIsGone)
{
    auto owner = createPlugin();
    const auto state = save (*owner);
    const auto savedUuid = uuidOf (*owner);
    const auto first = createPlugin(), second = createPlugin();

    restore (*owner, state);
    // The owner is still alive and holds the saved uuid, so this instance has to keep its own.
    // Restoring the owner from its own state changes nothing.
    restore (*first, state);
    EXPECT_EQ (uuidOf (*owner), savedUuid);
    EXPECT_NE (uuidOf (*first), savedUuid);

    owner.reset();
    // This is still the uuid that the instance was created with, noted just before it adopts the
    // saved one.
    const auto address = uuidOf (*first);
    restore (*first, state);
    // The order decides: the first instance has just taken the uuid, so the second finds it in use
    // again.
    restore (*second, state);
    EXPECT_EQ (uuidOf (*first), savedUuid);
    EXPECT_NE (uuidOf (*second), savedUuid);

    const auto& endpoint = *first->getEntity().endpoints.at (0);
    EXPECT_EQ (endpoint.owningEntityIdentity.uuid, savedUuid);
    // Adoption changes the identity that owns the endpoint but not its address, which stays at the
    // earlier uuid. An editor can still connect afterwards.
    EXPECT_EQ (endpoint.endpointAddress, address);
    EXPECT_TRUE (OpenEditor (*first).view.isConnected());
}

TEST (SavedIdentity, FromAnotherFormatLeavesTheInstanceAmongItsOwnKind)
{
    const auto state = save (*createPlugin (Plugin::wrapperType_VST));
    const auto plugin = createPlugin();
    restore (*plugin, state);
    EXPECT_EQ (uuidOf (*plugin), state.processor_entity_state_v2().identity().uuid());

    const auto peer = createPlugin();
    // Each has to find the other, although the adopted identity was saved under another wrapper
    // type. Discovery takes a while, hence the polling.
    EXPECT_TRUE (waitUntil ([&] { return knows (*plugin, *peer) && knows (*peer, *plugin); }));
}

TEST (SavedIdentity, IsTakenFromTheFormThatTheLibraryVersionNames)
{
    const auto restoredUuid = [] (std::optional<vexa::VersionNumber> version, bool withV1, bool withV2)
    {
        PluginState state;

        if (version.has_value())
            *state.mutable_vexa_version() = version->toProto();

        if (withV1)
            *state.mutable_processor_entity_state_v1()->mutable_identity() =
                vexa::Identity (vexa::HashedString ("old")).toProto();

        if (withV2)
            *state.mutable_processor_entity_state_v2()->mutable_identity() =
                vexa::Identity (vexa::HashedString ("new")).toProto();

        const auto plugin = createPlugin();
        const auto fresh = uuidOf (*plugin);
        restore (*plugin, state);
        // The uuid of a new instance is random and can't be written into an expectation, so
        // "fresh" stands for a restore that left it unchanged.
        return uuidOf (*plugin) == fresh ? "fresh" : uuidOf (*plugin);
    };

    // A state without a library version is treated like an old one and read from the v1 form. The
    // switch lies between 0.2.3, which still reads v1, and 0.2.4, which reads v2.
    EXPECT_EQ (restoredUuid (std::nullopt, true, true), "old");
    EXPECT_EQ (restoredUuid ({ { 0, 2, 3 } }, true, true), "old");
    EXPECT_EQ (restoredUuid ({ { 0, 2, 4 } }, true, true), "new");
    EXPECT_EQ (restoredUuid ({ { 1, 0, 0 } }, true, true), "new");
    // There is no falling back: version 0.2.4 names the v2 form, and if that is missing, the v1
    // form is ignored and the instance keeps its own uuid.
    EXPECT_EQ (restoredUuid ({ { 0, 2, 4 } }, true, false), "fresh");
    EXPECT_EQ (restoredUuid ({ { 0, 2, 3 } }, false, true), "fresh");
}

//==============================================================================
TEST (Editor, IsAnEntityOfItsOwnThatIsLinkedToItsProcessor)
{
    const auto plugin = createPlugin();
    HostListener host (*plugin);
    const OpenEditor open (*plugin);

    EXPECT_EQ (open.view.getEntity().kind, vexa::EntityKind::pluginView);
    EXPECT_NE (open.view.getEntity().uuid, uuidOf (*plugin));
    EXPECT_TRUE (open.view.getEntity().discovery->findEntity (plugin->getEntity()).has_value());

    open.view.knob.setValue (40.0, juce::sendNotificationSync);
    // The host hears positions from 0 to 1, so the knob's 40 out of 100 is reported as 0.40 for
    // the parameter at index 6.
    EXPECT_THAT (host.take(), testing::Contains ("6 = 0.40"));

    // The opposite direction: position 0.9 set on another thread reaches the knob as 90, after the
    // message thread has run.
    onHostThread ([&] { plugin->getParameters()[6]->setValue (0.9f); });
    EXPECT_TRUE (waitUntil ([&] { return open.view.knob.getValue() == 90.0; }));
}

TEST (Editor, FollowsItsViewsSizeAndReopensAsItWasClosed)
{
    const auto plugin = createPlugin();
    HostListener host (*plugin);

    {
        const OpenEditor open (*plugin);
        EXPECT_EQ (open.editor->getWidth(), 400);
        open.view.setSize (700, 300);
        // The page is a plain field that notifies nobody, so its value has to be fetched from the
        // view by the time the editor closes.
        open.view.page = 2;
        EXPECT_EQ (open.editor->getWidth(), 700);
    }

    // Opening, resizing and closing together give the host a single notice.
    EXPECT_THAT (host.take(), ElementsAre ("state"));

    const OpenEditor reopened (*plugin);
    EXPECT_EQ (reopened.editor->getWidth(), 700);
    EXPECT_EQ (reopened.view.page, 2);
}

TEST (Editor, GetsTheProcessingSetupOnTheMessageThread)
{
    const auto plugin = createPlugin();
    plugin->prepareToPlay (44100.0, 512);

    const OpenEditor open (*plugin);
    EXPECT_EQ (open.view.sampleRate, 44100.0);

    // On the message thread the open view gets the new setup before the call returns; from another
    // thread, as below, it arrives later.
    plugin->prepareToPlay (48000.0, 512);
    EXPECT_EQ (open.view.sampleRate, 48000.0);

    onHostThread ([&] { plugin->prepareToPlay (96000.0, 512); });
    EXPECT_TRUE (waitUntil ([&] { return open.view.sampleRate == 96000.0; }));
}

TEST (Editor, HasItsCurrentStateSavedFromAnyThread)
{
    const auto plugin = createPlugin();
    const OpenEditor open (*plugin);
    // The get() blocks the message thread while the other thread saves. A save that waited for the
    // message thread would hang here, so it has to use a copy of the view's state that is already
    // stored.
    const auto saveOnHostThread = [&] { return std::async (std::launch::async, [&] { return save (*plugin); }).get(); };

    open.view.page = 1;
    EXPECT_EQ (savedViewProperty (save (*plugin), "page"), 1);

    open.view.setSize (555, 300);
    EXPECT_EQ (savedViewProperty (saveOnHostThread(), "width"), 555);

    open.view.page = 3;
    // Changing the page triggers nothing, unlike setSize() above, so a save from another thread
    // may return the older page for a while.
    EXPECT_TRUE (waitUntil ([&] { return savedViewProperty (saveOnHostThread(), "page") == 3; }));
}

TEST (Editor, DoesNotOverwriteARestoredStateThatHasYetToReachIt)
{
    const auto state = save (*createEditedPlugin());
    const auto plugin = createPlugin();

    {
        const OpenEditor open (*plugin);
        onHostThread ([&] { restore (*plugin, state); });
        // The restored state is still waiting for the message thread, so the view keeps its old
        // width. Saving now must return the restored 640 and not ask the view, which would bring
        // back 400.
        EXPECT_EQ (open.view.getWidth(), 400);
        EXPECT_EQ (savedViewProperty (save (*plugin), "width"), 640);
    }

    // The editor has closed before its message was delivered. Neither the closing nor the late
    // message may replace the restored width.
    deliverPendingMessages();
    const OpenEditor reopened (*plugin);
    EXPECT_EQ (reopened.view.getWidth(), 640);

    // Once the restored state has arrived, the view's own changes count again.
    reopened.view.setSize (500, 300);
    EXPECT_EQ (savedViewProperty (save (*plugin), "width"), 500);

    restore (*plugin, state);
    EXPECT_EQ (reopened.view.getWidth(), 640);
}

//==============================================================================
TEST (AAXHost, DescribesThePluginWithAnInstanceThatLeavesNothingBehind)
{
    auto plugin = createPlugin (Plugin::wrapperType_AAX);
    // The endpoint is copied because it is looked up once more after the plugin that owns it has
    // been destroyed.
    const auto address = *plugin->getEntity().endpoints.at (0);

    EXPECT_EQ (plugin->getName(), "vellMirel");
    EXPECT_EQ (plugin->getEntity().wrapperType.text, "AAX");
    EXPECT_EQ (plugin->getController().context.wrapperTypeName, "AAX");
    EXPECT_EQ (plugin->getController().numAttachments, 1);
    EXPECT_NE (vexa::MemoryEndpointRegistry::find (address), nullptr);

    plugin.reset();
    EXPECT_EQ (vexa::MemoryEndpointRegistry::find (address), nullptr);
}

TEST (AAXHost, FindsAndHighlightsTheControlOfAParameter)
{
    const auto plugin = createPlugin (Plugin::wrapperType_AAX);
    const OpenEditor open (*plugin);

    EXPECT_EQ (open.editor->getControlParameterIndex (open.view.knob), 6);
    EXPECT_EQ (open.editor->getControlParameterIndex (open.view.monitorButton), 8);
    // The view itself belongs to no parameter, which is answered with -1.
    EXPECT_EQ (open.editor->getControlParameterIndex (open.view), -1);

    open.editor->setControlHighlight ({ 6, true, juce::Colours::red });
    // Index 99 belongs to neither control, so this call must leave both overlays as they are.
    open.editor->setControlHighlight ({ 99, true, juce::Colours::red });
    EXPECT_TRUE (open.view.overlays[&open.view.knob]->isVisible());
    EXPECT_FALSE (open.view.overlays[&open.view.monitorButton]->isVisible());

    open.editor->setControlHighlight ({ 6, false, juce::Colours::red });
    EXPECT_FALSE (open.view.overlays[&open.view.knob]->isVisible());
}

TEST (RudeHost, MayDoEverythingOffTheMessageThreadWhileEditorsComeAndGo)
{
    const auto state = save (*createEditedPlugin());
    const auto shown = createPlugin();

    const auto churn = [&]
    {
        // Two threads run this at once with the same state, so their short-lived instances compete
        // for one saved identity while they come and go.
        for (int i = 0; i < 15; ++i)
        {
            const auto plugin = createPlugin();
            plugin->updateTrackProperties ({ "Drums", {} });
            plugin->prepareToPlay (48000.0, 64);
            restore (*plugin, state);
            EXPECT_EQ (save (*plugin).parameter_values().speed(), 33.0f);
        }
    };

    const auto pester = [&]
    {
        for (int i = 0; i < 30; ++i)
        {
            // A new random identity in each round lets the shown plugin change its uuid again and
            // again while editors connect to it. The saved endpoints are dropped, as they belong
            // to the former identity.
            auto other = state;
            *other.mutable_processor_entity_state_v2()->mutable_identity() = vexa::Identity::createRandom().toProto();
            other.mutable_processor_entity_state_v2()->clear_endpoints();

            restore (*shown, other);
            shown->prepareToPlay (48000.0, 64);
            shown->getParameters()[6]->setValue (0.5f);
            // The width has to be 640 whether an editor is open, closing or absent, and whether or
            // not it has received the state yet.
            EXPECT_EQ (savedViewProperty (save (*shown), "width"), 640);
        }
    };

    // Futures from std::async wait for their threads when destroyed. As the array is declared
    // last, it goes first, before the state, the plugin and the lambdas that the threads refer to.
    const std::array hosts { std::async (std::launch::async, churn), std::async (std::launch::async, churn),
                             std::async (std::launch::async, pester) };

    // Each poll opens an editor, delivers messages and closes it again on the message thread,
    // until the three threads are done. A wait of 0s merely asks for the status.
    EXPECT_TRUE (waitUntil (
        [&]
        {
            const OpenEditor open (*shown);
            deliverPendingMessages();
            return std::ranges::all_of (hosts,
                                        [] (auto& host) { return host.wait_for (0s) == std::future_status::ready; });
        },
        120s));
}
} // namespace
} // namespace test
