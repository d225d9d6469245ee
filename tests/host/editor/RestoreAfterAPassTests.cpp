// A host that restores a state in the moments after a learning pass has ended: an undo, a preset or an A/B compare.

#include "tests/host/EditorWindow.h"
#include "tests/host/JuceHosting.h"
#include "tests/host/Playback.h"
#include "tests/support/MessageLoop.h"
#include "vexa/proto/vexa_PluginState.pb.h"

#include <future>
#include <thread>

namespace
{
using namespace host;
using namespace std::chrono_literals;

// The learning thread looks for work every 100 ms, so a pass's values are set up to that long after its end.
constexpr std::array delaysAfterThePass { 0ms, 10ms, 20ms, 30ms, 40ms, 50ms, 60ms, 70ms, 80ms, 90ms, 100ms };

// Long enough for what a block held back to reach the host, and for the block after that.
constexpr int blocksToSettle = 4;

// Until an editor opens, a plug-in's message thread on Linux is one of its own, and a host's thread is like any other.
enum class Restorer
{
    messageThread,
    messageThreadWithTheEditorOpen,
    messageThreadBesideAudio,
    otherThreadBesideAudio
};

std::ostream& operator<< (std::ostream& stream, Restorer restorer)
{
    return stream << std::array { "OnTheMessageThread", "WithTheEditorOpen", "BesideAudio",
                                  "OnAnotherThreadBesideAudio" }[(size_t) restorer];
}

/** What the host shows of an instance, and what the instance saves of its parameters. */
struct Shown
{
    std::map<std::string, std::string> texts;
    std::string savedParameters;

    bool operator== (const Shown&) const = default;

    friend std::ostream& operator<< (std::ostream& stream, const Shown& shown)
    {
        for (const auto& [name, text] : shown.texts)
            stream << name << " = " << text << ", ";

        return stream << "saved " << shown.savedParameters;
    }
};

vexa::proto::state::PluginState nextSave (const Plugin& plugin)
{
    const auto chunk = plugin.saveChunk();
    vexa::proto::state::PluginState state;
    EXPECT_TRUE (state.ParseFromArray (chunk.getData(), (int) chunk.getSize()));
    return state;
}

/** The texts first: reading them hands the VST3 controller what the host still held for it. */
Shown shownBy (const Plugin& plugin)
{
    auto texts = plugin.getAllTexts();
    return { std::move (texts), nextSave (plugin).parameter_values().ShortDebugString() };
}

struct State
{
    const char* name;
    juce::MemoryBlock bytes;
    Shown shown;
    bool isLearned;
};

State savedBy (const char* name, Plugin& plugin, bool isLearned)
{
    return { name, plugin.save(), shownBy (plugin), isLearned };
}

/** Unlearned at Mireling 100 with the other defaults, and learned from a voice at Mireling 80. */
std::vector<State> statesToRestore (Format format)
{
    Plugin unlearned (format), learned (format);
    unlearned.setText (parameter::ducking, "100");

    learned.prepare();
    EXPECT_TRUE (learned.learn (voice (10 * 48'000, 48'000.0)));
    learned.setText (parameter::ducking, "80");

    return { savedBy ("unlearned", unlearned, false), savedBy ("learned at 80", learned, true) };
}

/** Plays a first pass over noise, which learns other values than either state holds, as fast as it can, and returns
    after the block that ends it. */
void playAFirstPass (Plugin& plugin, const juce::MemoryBlock& fresh)
{
    plugin.restore (fresh);
    plugin.setText (parameter::ducking, "0");
    plugin.setText (parameter::learning, "On");

    const auto lesson = noise (2, 8 * 48'000, 0.25f, 3);
    const auto& setup = plugin.getSetup();
    Audio block (4, setup.blockSize);

    for (int start = 0; plugin.getText (parameter::learning) == "On"; start += setup.blockSize)
    {
        ASSERT_LT (start, lesson.getNumSamples());
        block.clear();

        for (int channel = 2; channel < 4; ++channel)
            block.copyFrom (channel, 0, lesson, channel - 2, start, setup.blockSize);

        plugin.process (block);
    }
}

// The ducking that a first pass sets last, once it has set the others.
constexpr float firstLearnedDucking = 50.0f;

/** Returns once the learning thread has set the values of the pass that has just ended, before any block tells a
    VST3 host of them. */
void waitForThePassesValues (const Plugin& plugin)
{
    ASSERT_TRUE (
        test::waitUntil ([&] { return nextSave (plugin).parameter_values().ducking() == firstLearnedDucking; }));
}

/** Plays a few blocks on an audio thread of their own, as a host does, while the messages run. */
void playOn (Plugin& plugin)
{
    const auto nothing = silence (2, plugin.getSetup().blockSize * blocksToSettle);
    auto played = std::async (std::launch::async, [&] { plugin.render (nothing, nothing); });
    ASSERT_TRUE (test::waitUntil ([&] { return played.wait_for (0s) == std::future_status::ready; }));
}

/** Restores while audio and messages run as a DAW's would, and returns once the audio has gone on for a while. */
void restoreBesideAudio (Plugin& plugin,
                         const juce::MemoryBlock& state,
                         std::chrono::milliseconds delay,
                         bool onOtherThread)
{
    std::atomic<int> blocksPlayed { 0 };
    const auto passEnded = std::chrono::steady_clock::now();
    const auto nothing = silence (2, plugin.getSetup().blockSize);
    const Playback playback (plugin, nothing, nothing, [&] { ++blocksPlayed; });

    test::runMessageLoopFor (
        std::chrono::duration_cast<std::chrono::milliseconds> (passEnded + delay - std::chrono::steady_clock::now()));

    if (onOtherThread)
    {
        // The message loop goes on, since a VST3 host takes its lock to restore.
        auto restored = std::async (std::launch::async, [&] { plugin.restore (state); });
        ASSERT_TRUE (test::waitUntil ([&] { return restored.wait_for (0s) == std::future_status::ready; }));
    }
    else
    {
        plugin.restore (state);
    }

    const auto blocksAtRestore = blocksPlayed.load();
    ASSERT_TRUE (test::waitUntil ([&] { return blocksPlayed >= blocksAtRestore + blocksToSettle; }));
}

/** Restores with the messages running, as a host does that stopped playing when the pass ended, and then plays on. */
void restoreWithoutAudio (Plugin& plugin, const juce::MemoryBlock& state, std::chrono::milliseconds delay)
{
    test::runMessageLoopFor (delay);
    plugin.restore (state);
    playOn (plugin);
}

/** "VST3_OnAnotherThreadBesideAudio", from a format and a case that prints itself. */
constexpr auto formatAndCaseName = [] (const auto& info)
{
    std::ostringstream name;
    name << std::get<0> (info.param) << "_" << std::get<1> (info.param);
    return name.str();
};

using RestoreAfterAPass = testing::TestWithParam<std::tuple<Format, Restorer>>;

INSTANTIATE_TEST_SUITE_P (Built,
                          RestoreAfterAPass,
                          testing::Combine (testing::Values (Format::vst3, Format::vst2),
                                            testing::Values (Restorer::messageThread,
                                                             Restorer::messageThreadWithTheEditorOpen,
                                                             Restorer::messageThreadBesideAudio,
                                                             Restorer::otherThreadBesideAudio)),
                          formatAndCaseName);

TEST_P (RestoreAfterAPass, LeavesTheHostTheTextsAndTheNextSaveWithTheStatesValues)
{
    const auto [format, restorer] = GetParam();
    const auto fresh = Plugin (format).save();
    const auto states = statesToRestore (format);

    Plugin plugin (format);
    plugin.prepare();
    std::optional<EditorWindow> editor;

    if (restorer == Restorer::messageThreadWithTheEditorOpen)
        editor.emplace (plugin);

    int numTrials = 0, numFailures = 0;

    for (const auto& state : states)
    {
        // An open editor holds the depth of an unlearned instance at 0, and so moves it once the restore is done.
        if (editor && ! state.isLearned)
            continue;

        for (const auto delay : delaysAfterThePass)
        {
            playAFirstPass (plugin, fresh);

            if (restorer == Restorer::messageThread || restorer == Restorer::messageThreadWithTheEditorOpen)
                restoreWithoutAudio (plugin, state.bytes, delay);
            else
                restoreBesideAudio (plugin, state.bytes, delay, restorer == Restorer::otherThreadBesideAudio);

            test::deliverPendingMessages();
            const auto shown = shownBy (plugin);
            ++numTrials;
            numFailures += shown == state.shown ? 0 : 1;
            EXPECT_EQ (shown, state.shown) << state.name << ", " << delay.count() << " ms after the pass";
        }
    }

    std::cout << numFailures << " of " << numTrials << " restores ended elsewhere\n";
}
using RestoresAfterAPass = testing::TestWithParam<std::tuple<Format, bool>>;

INSTANTIATE_TEST_SUITE_P (Built,
                          RestoresAfterAPass,
                          testing::Combine (testing::Values (Format::vst3, Format::vst2), testing::Bool()),
                          [] (const auto& info)
                          {
                              std::ostringstream name;
                              name << std::get<0> (info.param)
                                   << (std::get<1> (info.param) ? "_WithTheEditorOpen" : "");
                              return name.str();
                          });

// An A/B compare in a host that has stopped playing: what the first restore had to take back must not be put back
// over the second, which here holds the very values that the pass set.
TEST_P (RestoresAfterAPass, EndAtTheLaterOfTwoThatComeBeforeTheNextBlock)
{
    const auto [format, isEditorOpen] = GetParam();
    const auto fresh = Plugin (format).save();
    const auto states = statesToRestore (format);
    const auto& first = states.front();

    Plugin plugin (format);
    plugin.prepare();
    std::optional<EditorWindow> editor;

    if (isEditorOpen)
        editor.emplace (plugin);

    const auto passed = [&]
    {
        playAFirstPass (plugin, fresh);
        test::runMessageLoopFor (200ms);
        playOn (plugin);
        test::deliverPendingMessages();
        return savedBy ("as the pass left it", plugin, true);
    }();

    for (const auto delay : { 0ms, 50ms, 100ms })
    {
        playAFirstPass (plugin, fresh);
        test::runMessageLoopFor (delay);
        plugin.restore (first.bytes);
        restoreWithoutAudio (plugin, passed.bytes, 0ms);

        test::deliverPendingMessages();
        EXPECT_EQ (shownBy (plugin), passed.shown)
            << first.name << " and then " << passed.name << ", " << delay.count() << " ms after the pass";
    }
}

// A VST3 host that has stopped playing hands over and collects parameter changes through process calls without
// audio, which JUCE's client answers without a block of ours.
TEST (RestoreAfterAPassInVST3, HoldsThroughAParameterFlushBeforeTheNextBlock)
{
    const auto fresh = Plugin (Format::vst3).save();
    Plugin plugin (Format::vst3);
    plugin.prepare();

    for (const auto& state : statesToRestore (Format::vst3))
    {
        playAFirstPass (plugin, fresh);
        waitForThePassesValues (plugin);
        plugin.restore (state.bytes);

        vst3::flushParameters (plugin.getInstance());
        test::deliverPendingMessages();
        EXPECT_EQ (shownBy (plugin), state.shown) << state.name << ", after the flush";

        playOn (plugin);
        test::deliverPendingMessages();
        EXPECT_EQ (shownBy (plugin), state.shown) << state.name << ", after the next blocks";
    }
}

// A host whose message thread is held up, by its own work or by a restore on another thread, can pass on what it
// collected before a restore long after it. The restore may come before the next block, or be one of two.
TEST (RestoreAfterAPassInVST3, HoldsWhenTheHostPassesOnLateWhatItCollectedBeforeTheRestore)
{
    // Far longer than a block or a message takes. The host runs no messages meanwhile.
    constexpr auto hostHeldUpFor = 1s;

    const auto fresh = Plugin (Format::vst3).save();
    const auto states = statesToRestore (Format::vst3);
    Plugin plugin (Format::vst3);
    plugin.prepare();

    for (const auto& state : states)
    {
        const auto& otherState = &state == &states.front() ? states.back() : states.front();

        for (const bool isSecondOfTwo : { false, true })
        {
            playAFirstPass (plugin, fresh);
            waitForThePassesValues (plugin);
            const auto collected = vst3::flushParametersAndHoldTheReport (plugin.getInstance());
            ASSERT_FALSE (collected.empty());
            std::this_thread::sleep_for (hostHeldUpFor);

            if (isSecondOfTwo)
                plugin.restore (otherState.bytes);

            plugin.restore (state.bytes);
            vst3::passOn (plugin.getInstance(), collected);

            playOn (plugin);
            test::deliverPendingMessages();
            EXPECT_EQ (shownBy (plugin), state.shown) << state.name << (isSecondOfTwo ? ", the second of two" : "");
        }
    }
}

// A host that hands the controller each call's report in turn, as its message thread gets to it. The same state
// restored twice while the pass is on its way has its values reported twice; the first report coming back leaves the
// second still on its way, and a later restore must not be taken back by it.
TEST (RestoreAfterAPassInVST3, HoldsWhenTheHostHasPassedOnOnlyTheFirstOfTwoReportsOfTheSameValues)
{
    const auto fresh = Plugin (Format::vst3).save();
    const auto states = statesToRestore (Format::vst3);

    for (const auto& state : states)
    {
        const auto& repeated = &state == &states.front() ? states.back() : states.front();

        Plugin plugin (Format::vst3);
        plugin.prepare();
        playAFirstPass (plugin, fresh);
        waitForThePassesValues (plugin);

        std::vector<vst3::ReportedChanges> reports;
        reports.push_back (vst3::flushParametersAndHoldTheReport (plugin.getInstance()));

        for (int restore = 0; restore < 2; ++restore)
        {
            plugin.restore (repeated.bytes);
            reports.push_back (vst3::flushParametersAndHoldTheReport (plugin.getInstance()));
        }

        for (const auto& report : reports)
            ASSERT_FALSE (report.empty());

        vst3::passOn (plugin.getInstance(), reports[0]);
        vst3::passOn (plugin.getInstance(), reports[1]);
        test::deliverPendingMessages();

        plugin.restore (state.bytes);
        vst3::passOn (plugin.getInstance(), reports[2]);

        playOn (plugin);
        test::deliverPendingMessages();
        EXPECT_EQ (shownBy (plugin), state.shown) << state.name << " after " << repeated.name << " twice";
    }
}

// A host hears of a block's report some time after the block, as JUCE's does with its next timer, while an edit that
// the user makes meanwhile reaches the plug-in's controller at once. A restore long after the host heard the pass
// leaves nothing of the plug-in's own on its way to the host, so the block after it must not report the restored
// values over that edit.
TEST (RestoreAfterAPassInVST3, KeepsAnEditThatTheHostMakesBeforeItHearsOfTheFirstBlockAfterALaterRestore)
{
    // Far longer than the host takes to hear of a block.
    constexpr auto longAfterThePass = 1s;

    const auto fresh = Plugin (Format::vst3).save();

    for (const auto& state : statesToRestore (Format::vst3))
    {
        for (const char* edit : { "30", "0" })
        {
            const auto wanted = [&]
            {
                Plugin reference (Format::vst3);
                reference.prepare();
                reference.restore (state.bytes);
                reference.setText (parameter::ducking, edit);
                playOn (reference);
                test::deliverPendingMessages();
                return shownBy (reference);
            }();

            Plugin plugin (Format::vst3);
            plugin.prepare();
            playAFirstPass (plugin, fresh);
            waitForThePassesValues (plugin);
            playOn (plugin);
            test::deliverPendingMessages();
            std::this_thread::sleep_for (longAfterThePass);

            plugin.restore (state.bytes);
            Audio block (4, plugin.getSetup().blockSize);
            std::async (std::launch::async, [&] { plugin.process (block); }).get();
            plugin.setText (parameter::ducking, edit);

            playOn (plugin);
            test::deliverPendingMessages();
            EXPECT_EQ (shownBy (plugin), wanted) << state.name << ", edited to " << edit;
        }
    }
}

// A host may keep what a block reports at a coarser resolution than the plug-in's own, and hand the controller that.
// The pass's values then never come back as they were sent, though the host has long heard them, and a restore long
// after must not report the restored values over an edit that the host makes before it hears of the next block.
TEST (RestoreAfterAPassInVST3, KeepsAnEditAfterALaterRestoreInAHostThatRoundsWhatItHears)
{
    // Far longer than the host takes to hear of a block.
    constexpr auto longAfterThePass = 1s;
    constexpr auto edit = "30";
    constexpr double stepsKeptByTheHost = 1 << 16;

    const auto fresh = Plugin (Format::vst3).save();

    for (const auto& state : statesToRestore (Format::vst3))
    {
        const auto wanted = [&]
        {
            Plugin reference (Format::vst3);
            reference.prepare();
            reference.restore (state.bytes);
            reference.setText (parameter::ducking, edit);
            playOn (reference);
            test::deliverPendingMessages();
            return shownBy (reference);
        }();

        Plugin plugin (Format::vst3);
        plugin.prepare();
        playAFirstPass (plugin, fresh);
        waitForThePassesValues (plugin);

        auto heard = vst3::flushParametersAndHoldTheReport (plugin.getInstance());
        ASSERT_FALSE (heard.empty());

        for (auto& [index, value] : heard)
            value = (float) (std::round (value * stepsKeptByTheHost) / stepsKeptByTheHost);

        vst3::passOn (plugin.getInstance(), heard);
        test::deliverPendingMessages();
        std::this_thread::sleep_for (longAfterThePass);

        plugin.restore (state.bytes);
        Audio block (4, plugin.getSetup().blockSize);
        std::async (std::launch::async, [&] { plugin.process (block); }).get();
        plugin.setText (parameter::ducking, edit);

        playOn (plugin);
        test::deliverPendingMessages();
        EXPECT_EQ (shownBy (plugin), wanted) << state.name;
    }
}

// A host may leave out the queue for what the plug-in reports. An edit that such a call hands over is the host's, and
// the next call that has the queue must not take it back with the values of the restore: neither long after the pass,
// nor while the host still holds what it collected of the pass, which the restored values must then follow.
TEST (RestoreAfterAPassInVST3, KeepsAnEditHandedOverInACallWithoutAReportAfterARestore)
{
    // Far longer than the host takes to hear of a block.
    constexpr auto longAfterThePass = 1s;
    constexpr auto edit = "30";

    const auto fresh = Plugin (Format::vst3).save();

    for (const auto& state : statesToRestore (Format::vst3))
    {
        const auto wanted = [&]
        {
            Plugin reference (Format::vst3);
            reference.prepare();
            reference.restore (state.bytes);
            reference.setText (parameter::ducking, edit);
            playOn (reference);
            test::deliverPendingMessages();
            return shownBy (reference);
        }();

        for (const bool isThePassOnItsWay : { false, true })
        {
            Plugin plugin (Format::vst3);
            plugin.prepare();
            playAFirstPass (plugin, fresh);
            waitForThePassesValues (plugin);
            vst3::ReportedChanges collected;

            if (isThePassOnItsWay)
            {
                collected = vst3::flushParametersAndHoldTheReport (plugin.getInstance());
                ASSERT_FALSE (collected.empty());
            }
            else
            {
                playOn (plugin);
                test::deliverPendingMessages();
                std::this_thread::sleep_for (longAfterThePass);
            }

            plugin.restore (state.bytes);
            plugin.setText (parameter::ducking, edit);
            vst3::flushParametersWithoutAReport (plugin.getInstance());
            vst3::passOn (plugin.getInstance(), collected);

            playOn (plugin);
            test::deliverPendingMessages();
            EXPECT_EQ (shownBy (plugin), wanted) << state.name << (isThePassOnItsWay ? ", the pass on its way" : "");
        }
    }
}

enum class ThePassesValues
{
    heldBack,
    heard
};

std::ostream& operator<< (std::ostream& stream, ThePassesValues passesValues)
{
    return stream << (passesValues == ThePassesValues::heldBack ? "BeforeTheHostHeardThePass"
                                                                : "AfterTheHostHeardThePass");
}

using HostValueAfterARestore = testing::TestWithParam<std::tuple<Format, ThePassesValues>>;

INSTANTIATE_TEST_SUITE_P (Built,
                          HostValueAfterARestore,
                          testing::Combine (testing::Values (Format::vst3, Format::vst2),
                                            testing::Values (ThePassesValues::heldBack, ThePassesValues::heard)),
                          formatAndCaseName);

// A host that restores a state and then sets a parameter before the next block, as an edit made while stopped or
// automation that starts with the first block does. When the host's value is the one that a pass set, the plug-in
// must not take it for a change of its own that the host applied late.
TEST_P (HostValueAfterARestore, IsKeptWhenItIsTheOneThatThePassSet)
{
    const auto [format, passesValues] = GetParam();
    const auto fresh = Plugin (format).save();

    Plugin learning (format);
    learning.setText (parameter::ducking, "100");
    learning.setText (parameter::learning, "On");

    // A pass ends by switching learning off and raising the ducking.
    const struct
    {
        juce::MemoryBlock state;
        const char* parameter;
        juce::String hostsValue;
    } cases[] { { statesToRestore (format).front().bytes, parameter::ducking, juce::String (firstLearnedDucking) },
                { learning.save(), parameter::learning, "Off" } };

    for (const auto& [state, parameter, hostsValue] : cases)
    {
        const auto wanted = [&]
        {
            Plugin reference (format);
            reference.prepare();
            reference.restore (state);
            reference.setText (parameter, hostsValue);
            playOn (reference);
            test::deliverPendingMessages();
            return shownBy (reference);
        }();

        Plugin plugin (format);
        plugin.prepare();
        playAFirstPass (plugin, fresh);
        waitForThePassesValues (plugin);

        if (passesValues == ThePassesValues::heard)
        {
            playOn (plugin);
            test::deliverPendingMessages();
        }

        plugin.restore (state);
        plugin.setText (parameter, hostsValue);
        playOn (plugin);
        test::deliverPendingMessages();
        EXPECT_EQ (shownBy (plugin), wanted) << parameter << " set to " << hostsValue;
    }
}

/** Spins for a while, since a sleep is far coarser than the race. */
void spinFor (std::chrono::microseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;

    while (std::chrono::steady_clock::now() < end)
        ;
}

using ProcessCallBesideARestore = testing::TestWithParam<bool>;

INSTANTIATE_TEST_SUITE_P (Built,
                          ProcessCallBesideARestore,
                          testing::Bool(),
                          [] (const auto& info) { return info.param ? "ParameterFlush" : "Block"; });

// A block, or a parameter flush, that ends on the audio thread just as a restore begins on the message thread, so
// that what it collected reaches the host after the restore. The sweep of when the call starts against the restore is
// in steps finer than either takes, scaled by how long a block takes on this build.
TEST_P (ProcessCallBesideARestore, LeavesTheStatesValuesWhenItEndsAsTheRestoreBegins)
{
    const bool isFlush = GetParam();
    const auto fresh = Plugin (Format::vst3).save();
    const auto states = statesToRestore (Format::vst3);
    const auto& state = states.front();

    Plugin plugin (Format::vst3);
    plugin.prepare();
    Audio block (4, plugin.getSetup().blockSize);

    const auto scale = std::max (1.0, test::millisecondsTakenBy ([&] { plugin.process (block); }) / 0.3);
    const auto microseconds = [&] (int step) { return std::chrono::microseconds ((int) (step * 5 * scale)); };

    int numTrials = 0, numFailures = 0;

    // Negative steps start the restore after the call.
    for (int step = isFlush ? -20 : -100; step <= (isFlush ? 20 : 0); ++step)
    {
        playAFirstPass (plugin, fresh);
        waitForThePassesValues (plugin);

        std::atomic<bool> go { false };
        std::thread audio (
            [&]
            {
                while (! go)
                    ;

                spinFor (microseconds (std::max (step, 0)));

                if (isFlush)
                    vst3::flushParameters (plugin.getInstance());
                else
                    plugin.process (block);
            });

        go = true;
        spinFor (microseconds (std::max (-step, 0)));
        plugin.restore (state.bytes);
        audio.join();

        playOn (plugin);
        test::deliverPendingMessages();
        const auto shown = shownBy (plugin);
        ++numTrials;
        numFailures += shown == state.shown ? 0 : 1;
        EXPECT_EQ (shown, state.shown) << "call " << microseconds (step).count() << " us after the restore began";
    }

    std::cout << numFailures << " of " << numTrials << " restores ended elsewhere\n";
}

// Any host thread may restore, and a host without a lock of its own may have two do so at once. Once both are done,
// the host must hear again of what the plug-in changes by itself, here the values that a pass sets when it ends.
TEST (RestoresOnTwoThreadsAtOnceInVST3, LeaveTheHostHearingOfThePluginsOwnChanges)
{
    const auto fresh = Plugin (Format::vst3).save();
    std::vector<juce::MemoryBlock> componentStates;

    for (const auto& state : statesToRestore (Format::vst3))
    {
        Plugin source (Format::vst3);
        source.restore (state.bytes);
        componentStates.push_back (vst3::getComponentState (source.getInstance()));
    }

    for (const auto secondStartsAfter : { 0us, 50us, 200us, 500us })
    {
        Plugin plugin (Format::vst3);
        plugin.prepare();

        std::atomic<int> numReady { 0 };
        const auto restore = [&] (size_t index, std::chrono::microseconds startAfter)
        {
            ++numReady;

            while (numReady < 2)
                ;

            spinFor (startAfter);
            vst3::setComponentState (plugin.getInstance(), componentStates[index]);
        };

        std::thread first (restore, 0, 0us), second (restore, 1, secondStartsAfter);
        first.join();
        second.join();

        playAFirstPass (plugin, fresh);
        waitForThePassesValues (plugin);
        playOn (plugin);
        test::deliverPendingMessages();
        EXPECT_EQ (plugin.getText (parameter::ducking), "50") << secondStartsAfter.count() << " us apart";
    }
}
} // namespace
