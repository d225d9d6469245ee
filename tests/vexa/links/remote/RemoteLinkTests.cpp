/*
 * Links a processor and its views over sockets, puts one side in a process of its own where it has
 * to be killed, stopped or kept busy, and compares what the two sides end up holding. Peers print
 * and recorders note the same text, such as "begin speed", "speed 30" and "end speed", so the same
 * helpers read both. Whatever lives in this process needs its message loop to run: waitUntil and
 * runMessageLoopFor let calls through, while a plain sleep stands for a busy side. Many tests
 * first wait for speed to be 12, which shows that the processor's values have come, and finish
 * with a marker value that travels behind the calls of interest.
 */
#include "tests/support/AllocationCounter.h"
#include "tests/support/MessageLoop.h"
#include "tests/vexa/links/remote/PeerProcess.h"
#include "tests/vexa/links/remote/RemoteEntities.h"
#include "vexa/links/remote/rpc/TakenCalls.h"
#include "vexa/proto/vexa_ipc_GrpcEndpointLink.grpc.pb.h"
#include "vexa/view/developer/DeveloperViewComponent.h"
#include "vexa/view/developer/DeveloperViewWindow.h"

#include <gmock/gmock.h>
#include <grpcpp/create_channel.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

namespace
{
namespace fs = std::filesystem;
using namespace vexa;
using namespace vexa::auto_generated;
using network::ViewEndpoint;
using test::waitUntil;
using testing::ElementsAre;

struct BreakCounter final : EndpointLink::Listener
{
    // Adds 1 for a call that comes before the link calls itself broken and 100 for one that comes
    // after, so that an expected count of 1 checks the number and the order at once. Two early
    // calls would give 2, a single late one 100.
    void endpointLinkBreaking (EndpointLink& link) override { count += link.isBroken() ? 100 : 1; }

    int count = 0;
};

/** What a peer that printed these lines holds of one parameter. */
struct HeldParameter
{
    std::string value;
    int gestureDepth = 0;
    // Starts at 0 and can only fall, so it is below 0 just when some end came outside a gesture.
    // The final depth alone would miss that: "end" and then "begin" add up to 0, but leave -1
    // here.
    int lowestGestureDepth = 0;
};

// Replays the lines from a depth of 0, so the lines have to start outside any gesture for the
// result to be absolute. "begin speed", "speed 20", "end speed", "end speed" give the value "20",
// a depth of -1 and a lowest depth of -1.
HeldParameter heldAfter (const std::vector<std::string>& lines, const std::string& id)
{
    HeldParameter held;

    for (const auto& line : lines)
    {
        // Begins and ends are compared whole and values by the id with a space behind it, so that
        // an id which is the start of a longer one doesn't pick up the other's lines.
        if (line == "begin " + id)
            ++held.gestureDepth;
        else if (line == "end " + id)
            held.lowestGestureDepth = std::min (held.lowestGestureDepth, --held.gestureDepth);
        else if (line.starts_with (id + " "))
            held.value = line.substr (id.size() + 1);
    }

    return held;
}

/** What a peer that prints every change it hears holds last of that parameter or resource. */
std::string lastLineAbout (const std::string& id, const std::vector<std::string>& lines)
{
    // Searches from the back, so the first match is the newest line. What comes back is the whole
    // line, id included, ready to be compared with the text that describe() makes.
    const auto last = std::ranges::find_if (lines.rbegin(), lines.rend(),
                                            [&] (const auto& line) { return line.starts_with (id + " "); });
    // Without such a line the result is empty, which differs from any "id value" text, so a side
    // that has said nothing never passes for one that agrees.
    return last != lines.rend() ? *last : "";
}

/** What a run of steps made, and the heap that it left held. */
struct PacedRun
{
    int numSteps = 0;
    // Signed, since a run may also end with less on the heap than it began with.
    double heapGrowth = 0;
};

/** Makes step (0), step (1) and so on, so many a second for that long, running the message loop between them. */
PacedRun stepAtRate (int stepsPerSecond, std::chrono::seconds duration, const std::function<void (int)>& step)
{
    // Taken before the first step, so whatever the steps themselves keep, in a test's own lists or
    // recorders, counts as growth too.
    const auto heapAtStart = test::liveHeapBytes();
    const auto start = std::chrono::steady_clock::now();
    PacedRun run;

    for (auto elapsed = std::chrono::steady_clock::duration(); elapsed < duration;
         elapsed = std::chrono::steady_clock::now() - start)
    {
        // Dividing the durations gives a whole number of steps due by now. At 500 a second nothing
        // is due at 0 ms and 5 steps are due at 10 ms, numbers 0 to 4. A slow turn of the loop is
        // made up for in the next one, so the average rate holds.
        for (const auto due = elapsed * stepsPerSecond / std::chrono::seconds (1); run.numSteps < due; ++run.numSteps)
            step (run.numSteps);

        test::runMessageLoopFor (std::chrono::milliseconds (1));
    }

    // Both sizes become double before the subtraction. As unsigned numbers, a heap that shrank
    // would come out as an enormous growth.
    run.heapGrowth = (double) test::liveHeapBytes() - (double) heapAtStart;
    return run;
}

/** Stops a view in a process of its own once it has its values, as a debugger or a busy machine would. */
bool stopOnceLinked (test::PeerProcess& view)
{
    // A view stopped any earlier might still be in the middle of linking, which is another case
    // than a settled link that goes silent. On failure nothing has been stopped.
    if (! view.waitFor ("speed 12"))
        return false;

    // A stopped process keeps its sockets open, so unlike after a kill the other side sees no
    // connection end, only calls without an answer.
    view.sendSignal (SIGSTOP);
    return true;
}

// What is left of a time budget that began earlier, so that work done in between isn't added on
// top. It is negative once the moment has passed.
std::chrono::milliseconds timeUntil (std::chrono::steady_clock::time_point moment)
{
    return std::chrono::duration_cast<std::chrono::milliseconds> (moment - std::chrono::steady_clock::now());
}

/** Links the view to a processor in a process of its own, once it has its values, and sets ducking to 33 there. */
bool linkAndSetDucking (test::RemoteView& view, test::PeerProcess& processor)
{
    view.linkTo (processor.address);
    auto& parameters = view.link->getParameters();

    // The value from the processor proves one direction of the link, and the value set afterwards
    // proves the other. Callers stop or kill the processor next and rely on both having worked.
    if (! waitUntil ([&] { return parameters.getValue ("speed") == ParameterValue (12.0f); }))
        return false;

    parameters.setValue ("ducking", 33.0f);
    return processor.waitFor ("ducking 33");
}

/** Says hello as a view at an address where nothing listens, on a thread of its own, so often for that long or until
    the thread is destroyed. */
std::jthread
sayHelloEvery (std::chrono::milliseconds interval, std::chrono::seconds duration, std::string processorAddress)
{
    // Everything is captured by copy, because the thread goes on after this function has returned.
    // Destroying the returned thread asks it to stop and joins it, which takes at most about the
    // rest of one interval and one call.
    return std::jthread (
        [=] (std::stop_token stop)
        {
            vexa::proto::ipc::EndpointDescription view;
            view.set_type (1);
            view.set_id (test::uniqueId());
            view.set_endpoint_address ("unix:///tmp/" + test::uniqueId() + ".ipc");

            const auto stub = vexa::proto::ipc::endpoint_link::ConnectionManagement::NewStub (
                grpc::CreateChannel (processorAddress, grpc::InsecureChannelCredentials()));
            const auto end = std::chrono::steady_clock::now() + duration;

            // The next moment is counted from the last planned one and not from the end of the
            // call, so slow answers don't thin out the hellos. A moment already past is not slept
            // for.
            for (auto next = std::chrono::steady_clock::now(); next < end && ! stop.stop_requested(); next += interval)
            {
                std::this_thread::sleep_until (next);
                // A client context serves a single call, so each turn makes its own. Its deadline
                // of one interval keeps an unanswered hello from holding up those after it.
                grpc::ClientContext context;
                context.set_deadline (std::chrono::system_clock::now() + interval);
                google::protobuf::Empty response;
                // Whether the hello is accepted doesn't matter here. It only has to arrive and
                // keep the processor occupied.
                std::ignore = stub->conncet_to (&context, view, &response);
            }
        });
}

// The members are built before the constructor's body runs, so the endpoint is already serving
// when speed becomes 12. A test that sets speed to anything else should first have its view see
// the 12, or link() will wait in vain.
struct RemoteLink : testing::Test
{
    // A value by which a view can tell that the processor's have arrived.
    RemoteLink() { processor.parameters.speed.setValue (12.0f); }

    [[nodiscard]] bool link (test::RemoteView& view)
    {
        view.linkTo (endpoint->endpointAddress);
        return waitUntil ([&] { return view.link->getParameters().getValue ("speed") == ParameterValue (12.0f); });
    }

    // Declared before the processor and the endpoint, so it is destroyed after them. The
    // endpoint's callback writes here through this.
    std::atomic<grpc_connectivity_state> channelState { GRPC_CHANNEL_IDLE };
    BreakCounter breaks;
    test::TestProcessor processor;
    std::shared_ptr<network::ProcessorEndpoint> endpoint =
        test::serve (processor, [this] (auto&, auto state, auto&, auto&) { channelState = state; });
};

//==============================================================================
TEST_F (RemoteLink, ParametersAndGesturesCrossToAnotherProcessAndBackWithoutEcho)
{
    // Listens before the peer starts, so that nothing the peer does can be missed. The peer's
    // first lines are dropped further down instead, so that both records begin with the drag.
    test::ParameterLog log (processor.parameterLink);
    test::PeerProcess view (endpoint->endpointAddress);
    ASSERT_TRUE (view.waitFor ("speed 12"));
    view.takeLines();

    // Has the peer drag ducking over 70 and 71. That makes the four events awaited next: a begin,
    // two values and an end.
    view.send ('d');
    ASSERT_TRUE (waitUntil ([&] { return log.recorder.events.size() >= 4; }));

    // Each side's last change travels behind any echo that it might have sent.
    test::drag (processor.parameterLink, "speed", { 30.0f });
    processor.parameters.resolution.setValue (0);
    ASSERT_TRUE (view.waitFor ("resolution 0"));
    // The resolution marked the end of what the processor sends, and this change marks the end of
    // what the view sends. Only when both have arrived would an echo in either direction have
    // shown itself.
    view.send ('s');
    ASSERT_TRUE (view.waitFor ("sidechain_monitoring_enabled 1"));
    ASSERT_TRUE (waitUntil ([&] { return processor.parameters.sidechainMonitoringEnabled.get(); }));

    // One list serves for both sides, since each records its own changes as well as those it
    // receives. A change that was echoed would stand in one of the records twice.
    const auto everythingOnce = ElementsAre ("begin ducking", "ducking 70", "ducking 71", "end ducking", "begin speed",
                                             "speed 30", "end speed", "resolution 0", "sidechain_monitoring_enabled 1");
    auto heardByView = view.takeLines();
    // The peer also prints the track name, here an empty one. The log on this side hears
    // parameters only, so the line would have no counterpart.
    std::erase (heardByView, "track ");

    EXPECT_THAT (heardByView, everythingOnce);
    EXPECT_THAT (log.recorder.events, everythingOnce);
    EXPECT_TRUE (view.quit());
}

TEST_F (RemoteLink, ActionsAndResourcesArriveAndAViewThatQuitsBreaksItsLink)
{
    int confirmed = 0;
    endpoint->getActionsReceiver().registerHandler (actions::confirmNotification, "test",
                                                    [&] (int id) { confirmed = id; });
    // Set before the peer starts, so the first wait covers a value that a new view is given on
    // linking. The "Kick" set later covers a change over a link that already stands.
    processor.resources.setValue (resources::trackName, "Bass");
    test::PeerProcess view (endpoint->endpointAddress);
    ASSERT_TRUE (view.waitFor ("track Bass"));

    processor.resources.setValue (resources::trackName, "Kick");
    processor.views.getActionsSender().issueAction (actions::enqueueNotification, "", "Hello", "", { "OK" }, "", "", "",
                                                    0, 0, "", 42);
    view.send ('c');
    EXPECT_TRUE (view.waitFor ("track Kick"));
    EXPECT_TRUE (view.waitFor ("notification Hello"));
    EXPECT_TRUE (waitUntil ([&] { return confirmed == 42; }));

    // Held apart from the processor's list, which drops a link once it has broken, while the
    // checks below go on asking it questions.
    const auto link = processor.views.getViewLinks().at (0);
    link->addListener (&breaks);
    EXPECT_EQ (link->getLocalEndpoint(), endpoint.get());

    EXPECT_TRUE (view.quit());
    // That the process has ended doesn't mean that the link on this side has noticed. It learns of
    // it while the message loop runs.
    ASSERT_TRUE (waitUntil ([&] { return link->isBroken(); }));
    EXPECT_EQ (breaks.count, 1);
    EXPECT_TRUE (processor.views.getViewLinks().empty());
    EXPECT_EQ (link->endpointLinkedTo().endpointAddress, view.address);
    // A broken link still hands out a sender, a dummy one, so code that kept the link can go on
    // issuing actions without asking first.
    EXPECT_NE (dynamic_cast<BrokenLinkHelper::DummyActionsSender*> (&link->getActionsSender()), nullptr);
    // Checked while the PeerProcess still exists, because its destructor removes the file too and
    // would hide a peer that left it behind.
    EXPECT_FALSE (fs::exists (test::socketPathOf (view.address)));
}

TEST_F (RemoteLink, AProcessorLetsGoOfAViewThatIsKilledAndServesTheNext)
{
    test::PeerProcess doomed (endpoint->endpointAddress);
    // The channel has to be seen ready before the kill, or the wait for it to be anything else
    // would be over at once. It also comes before at (0), which throws on an empty list.
    ASSERT_TRUE (waitUntil ([&] { return channelState == GRPC_CHANNEL_READY; }));
    const auto link = processor.views.getViewLinks().at (0);
    link->addListener (&breaks);

    // A killed process says no goodbye, so the processor has to find out by itself that the view
    // has gone.
    doomed.kill();
    ASSERT_TRUE (waitUntil ([&] { return channelState != GRPC_CHANNEL_READY; }));
    ASSERT_TRUE (waitUntil ([&] { return processor.views.getViewLinks().empty(); }));
    EXPECT_TRUE (link->isBroken());
    EXPECT_EQ (breaks.count, 1);

    // Links to the same endpoint, and checks that a parameter and a resource changed afterwards
    // reach the newcomer.
    test::PeerProcess next (endpoint->endpointAddress);
    ASSERT_TRUE (next.waitFor ("speed 12"));
    processor.parameters.speed.setValue (13.0f);
    processor.resources.setValue (resources::trackName, "Kick");

    EXPECT_TRUE (next.waitFor ("speed 13"));
    EXPECT_TRUE (next.waitFor ("track Kick"));
    EXPECT_TRUE (next.quit());
}

TEST_F (RemoteLink, AViewThatGoesInsideAGestureLeavesTheHostOutsideItWhileAnotherViewsGestureGoesOn)
{
    // What the host hears, through the processor's parameters.
    test::ParameterLog host (processor.parameterLink);
    // Replays everything the host has heard since the record was last taken, so it gives the true
    // depth only if the record was taken outside all gestures.
    const auto heldByHost = [&] (const std::string& id) { return heldAfter (host.recorder.events, id).gestureDepth; };

    test::RemoteView other;
    ASSERT_TRUE (link (other));
    auto& parameters = other.link->getParameters();

    // Hellos from other callers go on for longer than the view that has gone may take to be let go.
    struct Hellos
    {
        int numCallers = 0;
        std::chrono::milliseconds interval {};
    };

    const std::tuple<const char*, std::function<void (test::PeerProcess&)>, Hellos> waysToGo[] {
        { "killed", [] (auto& view) { view.kill(); }, {} },
        { "unlinked", [] (auto& view) { view.send ('u'); }, {} }, // and so says goodbye, but goes on running
        { "killed while another caller says hello every 100 ms",
          [] (auto& view) { view.kill(); },
          { 1, std::chrono::milliseconds (100) } },
        { "killed while four callers say hello every 5 ms",
          [] (auto& view) { view.kill(); },
          { 4, std::chrono::milliseconds (5) } },
    };

    for (const auto& [way, go, hellos] : waysToGo)
    {
        // Puts ducking back from the 72 of the round before, so that the peer's 72 is a change
        // again. It has to come before the record is emptied, or this value would turn up in the
        // expected list.
        processor.parameters.ducking.setValue (parameters::ducking.defaultValue);
        test::PeerProcess going (endpoint->endpointAddress);
        ASSERT_TRUE (going.waitFor ("speed 12"));
        host.recorder.take();

        // Both views touch speed, and only the one that goes touches ducking.
        parameters.notifyGesture ("speed", ParameterGestureHint::startOfGesture);
        // The peer begins a gesture on ducking, sets it to 72 and doesn't end it. The value comes
        // behind the begin, so once it has been heard the host is inside both views' gestures.
        going.send ('b');
        ASSERT_TRUE (waitUntil ([&] { return std::ranges::count (host.recorder.events, "ducking 72") > 0; }));

        // Belongs to the round: leaving it, whether at its end or by a failed assertion, stops and
        // joins the callers, so they don't disturb the next way of going.
        std::vector<std::jthread> callers;

        for (int i = 0; i < hellos.numCallers; ++i)
            callers.push_back (sayHelloEvery (hellos.interval, std::chrono::seconds (15), endpoint->endpointAddress));

        // Set before the view goes, because kill() itself waits for the process to end and that
        // time has to count as well.
        const auto deadline =
            std::chrono::steady_clock::now() + network::UnreachablePeerCheck::patience + std::chrono::seconds (1);
        go (going);

        // A message loop held up the whole time would see the host leave only late.
        EXPECT_TRUE (waitUntil ([&] { return heldByHost ("ducking") == 0; }, timeUntil (deadline))) << way;
        // The wait can succeed and still be late, if the message loop was held up and the
        // condition was checked only afterwards. In time means a number below zero: -0.4 is 0.4
        // seconds to spare.
        const std::chrono::duration<double> late = std::chrono::steady_clock::now() - deadline;
        EXPECT_LE (late.count(), 0.0) << way << ": seconds late";

        // Gives a second end for ducking, or a wrong one for speed, time to show up. They would
        // take the depths to -1 and 0.
        test::runMessageLoopFor (std::chrono::seconds (1));
        EXPECT_EQ (heldByHost ("ducking"), 0) << way;
        EXPECT_EQ (heldByHost ("speed"), 1) << way;

        parameters.notifyGesture ("speed", ParameterGestureHint::endOfGesture);
        ASSERT_TRUE (waitUntil ([&] { return heldByHost ("speed") == 0; }));
        // The whole record, so exactly one "end ducking" was made on behalf of the view that went,
        // and the other view's gesture stayed whole around it. Taking it also empties it for the
        // next round.
        EXPECT_THAT (host.recorder.take(),
                     ElementsAre ("begin speed", "begin ducking", "ducking 72", "end ducking", "end speed"))
            << way;
    }
}

TEST (RemoteView, OutlivesAProcessorThatIsKilledOrHangs)
{
    for (const auto signal : { SIGKILL, SIGSTOP })
    {
        // Declared before the view, so it is destroyed after it. The view therefore has to part
        // from a processor that is dead or stopped but not yet cleared away.
        test::PeerProcess processor;
        test::RemoteView view;
        ASSERT_TRUE (linkAndSetDucking (view, processor));
        auto& parameters = view.link->getParameters();

        // Only sends the signal. kill() would run the message loop until the process had ended,
        // and the calls below are meant to be made before this side has had time to notice.
        processor.sendSignal (signal);
        test::drag (parameters, "ducking", { 70.0f });
        view.link->getActionsSender().issueAction (actions::confirmNotification, 1);

        // The message loop hasn't run since the signal, so the link doesn't count as broken yet.
        // The view's own value holds at once, without waiting for the processor to confirm it.
        EXPECT_FALSE (view.link->isBroken());
        EXPECT_EQ (parameters.getValue ("ducking"), ParameterValue (70.0f));
    } // The view has to get away from calls that will never be answered.
}

TEST (RemoteView, ThatSaysGoodbyeJustAfterBeginningAGestureLeavesTheHostOutsideIt)
{
    // The goodbye travels apart from the parameters, and overtakes a begin that waits for the answer to the first call
    // of a link, or one that a stopped processor finds behind another call of the same kind when it wakes.
    for (const auto stopped : { false, true })
    {
        const auto* way = stopped ? "stopped" : "new link";
        test::PeerProcess processor;
        test::RemoteView view;

        if (stopped)
        {
            ASSERT_TRUE (linkAndSetDucking (view, processor));
            // Leaves time for the calls made so far to be answered, so that the stop catches the
            // value and the begin that follow and not the traffic of linking.
            test::runMessageLoopFor (std::chrono::milliseconds (300));
            processor.sendSignal (SIGSTOP);
        }
        else
        {
            view.linkTo (processor.address);
        }

        auto& parameters = view.link->getParameters();
        // The value goes first and serves as the marker to wait for. The begin comes after it, and
        // the goodbye follows at once with no turn of the message loop in between.
        parameters.setValue ("ducking", 72.0f);
        parameters.notifyGesture ("ducking", ParameterGestureHint::startOfGesture);
        view.link.reset();

        if (stopped)
        {
            // The calls and the goodbye have to have left this process before the other wakes, so
            // that it finds them all waiting together.
            test::runMessageLoopFor (std::chrono::milliseconds (300));
            processor.sendSignal (SIGCONT);
        }

        ASSERT_TRUE (processor.waitFor ("ducking 72")) << way;

        // The value was sent ahead of the begin, so having heard it says nothing about the begin.
        // A begin that overtook nothing and arrived last would show within this second.
        test::runMessageLoopFor (std::chrono::seconds (1));
        // It doesn't matter whether the begin was dropped or was followed by an end. Counted over
        // everything the processor printed, the depth has to come back to 0.
        EXPECT_EQ (heldAfter (processor.takeLines(), "ducking").gestureDepth, 0) << way;
        EXPECT_TRUE (processor.quit());
    }
}

TEST (RemoteView, ThatTouchesAKnobAgainAndLetsGoWhileTheProcessorLagsLeavesTheHostOutside)
{
    // What the view does to speed before the processor lags and after: a drag ('d'), a begin ('b') and an end ('e') of
    // its own, as many values of another parameter ('v') as make calls wait behind those under way and give way, and a
    // pause longer than a call waits for its answer ('|'). A second begin is as a second control on the knob might
    // make.
    const std::tuple<const char*, bool, const char*, const char*> ways[] {
        { "linked, then stopped", false, "db", "vbe" },
        { "linking while busy", true, "", "dbb|e" },
    };

    for (const auto& [way, busy, before, after] : ways)
    {
        test::PeerProcess processor;
        test::RemoteView view;

        // Takes a string of the letters explained above and carries them out in order. Any letter
        // other than d, v, | and b ends the gesture. The parameters are fetched on each call,
        // since the view isn't linked yet when this is defined.
        const auto act = [&] (std::string_view actions)
        {
            auto& parameters = view.link->getParameters();

            for (const auto action : actions)
            {
                if (action == 'd')
                    test::drag (parameters, "speed", { 20.0f });
                else if (action == 'v')
                    for (int i = 1; i <= 1000; ++i)
                        parameters.setValue ("lower_frequency", (float) (100 + i));
                else if (action == '|')
                    test::runMessageLoopFor (std::chrono::milliseconds (5500));
                else
                    parameters.notifyGesture ("speed", action == 'b' ? ParameterGestureHint::startOfGesture
                                                                     : ParameterGestureHint::endOfGesture);
            }
        };

        if (busy)
        {
            // The answer "busy" has to come before the view links, so that its hello meets a
            // processor that is occupied and not one about to be.
            processor.send ('z');
            ASSERT_TRUE (processor.waitFor ("busy"));
            view.linkTo (processor.address);
        }
        else
        {
            ASSERT_TRUE (linkAndSetDucking (view, processor));
            act (before);
            // Marks the end of what was done before the stop. Once the processor has printed it,
            // the drag and the first begin have been dealt with.
            view.link->getParameters().setValue ("resolution", 2);
            ASSERT_TRUE (processor.waitFor ("resolution 2")) << way;
            processor.sendSignal (SIGSTOP);
        }

        act (after);
        // In the busy case nothing was stopped, and the signal leaves a running process as it is.
        processor.sendSignal (SIGCONT);

        // Calls leave in order, so whatever is sent before this reaches the processor first.
        view.link->getParameters().setValue ("resolution", 0);
        ASSERT_TRUE (processor.waitFor ("resolution 0")) << way;
        const auto heardByProcessor = processor.takeLines();
        // In both cases speed gets begin, end, begin, begin, end. Printed one for one, these would
        // leave a depth of 1, so a result of 0 needs the repeated begin not to count as a second
        // level.
        EXPECT_EQ (heldAfter (heardByProcessor, "speed").gestureDepth, 0) << way;

        // The values run from 101 to 1100. Those in the middle may give way to newer ones, but the
        // last has to arrive.
        if (std::string_view (after).find ('v') != std::string_view::npos)
            EXPECT_EQ (lastLineAbout ("lower_frequency", heardByProcessor), "lower_frequency 1100") << way;

        EXPECT_TRUE (processor.quit());
    }
}

//==============================================================================
TEST_F (RemoteLink, AFloodOfCallsKeepsItsOrderAndOutlivesItsLink)
{
    std::vector<int> sent, received;
    endpoint->getActionsReceiver().registerHandler (actions::confirmNotification, "test",
                                                    [&] (int id) { received.push_back (id); });
    test::RemoteView view;
    view.linkTo (endpoint->endpointAddress);

    // All 200 actions are issued without a turn of the message loop, and the link is dropped
    // straight afterwards, so calls still on their way have to survive the link that made them.
    for (int id = 0; id < 200; ++id)
        view.link->getActionsSender().issueAction (actions::confirmNotification, sent.emplace_back (id));

    view.link.reset();

    ASSERT_TRUE (waitUntil ([&] { return received.size() == sent.size(); }));
    // Comparing the lists, and not only their lengths, also finds calls that arrived in another
    // order or one twice in place of another.
    EXPECT_EQ (received, sent);
}

TEST_F (RemoteLink, AViewThatStopsAnsweringCostsBoundedMemoryAndGetsTheNewestValuesWhenItWakes)
{
    test::PeerProcess stopped (endpoint->endpointAddress);
    ASSERT_TRUE (stopped.waitFor ("speed 12"));

    test::RemoteView healthy;
    ASSERT_TRUE (link (healthy));
    test::ParameterLog heardByHealthy (healthy.link->getParameters());
    std::vector<int> namesHeardByHealthy;
    healthy.link->getResourcesListener().registerListener (
        resources::trackName, "test",
        [&] (const auto& name) { namesHeardByHealthy.push_back (std::atoi (name.c_str())); });
    // Drops any name reported up to here, so that the list starts with the first change of the
    // loop.
    namesHeardByHealthy.clear();

    stopped.sendSignal (SIGSTOP);

    // About 500 changes a second of a parameter and of a resource.
    constexpr int numChanges = 1500;
    std::vector<std::string> changesMade;
    std::size_t heapAfterFirstSecond = 0;

    for (int i = 1; i <= numChanges; ++i)
    {
        processor.parameters.upperFrequency.setValue ((float) (1000 + i));
        changesMade.push_back ("upper_frequency " + std::to_string (1000 + i));
        processor.resources.setValue (resources::trackName, std::to_string (i));

        // The measurement starts at change 500 and not at 0, so that whatever a stalled link sets
        // aside at first isn't taken for steady growth. The remaining 1000 changes have to fit in
        // the limit.
        if (i == numChanges / 3)
            heapAfterFirstSecond = test::liveHeapBytes();

        test::runMessageLoopFor (std::chrono::milliseconds (2));
    }

    // Includes what the test itself collects meanwhile, the changes made and what the healthy view
    // heard. The limit has room for that.
    const auto growth = (double) test::liveHeapBytes() - (double) heapAfterFirstSecond;
    EXPECT_LT (growth, 4.0e6) << "bytes in two seconds";

    ASSERT_TRUE (waitUntil ([&] { return ! namesHeardByHealthy.empty() && namesHeardByHealthy.back() == numChanges; }));
    // The healthy view gets every change of the parameter, in order, although another view has
    // stopped. Names may be skipped on the way, so for them only the order and the last one are
    // checked.
    EXPECT_EQ (heardByHealthy.recorder.events, changesMade);
    EXPECT_TRUE (std::ranges::is_sorted (namesHeardByHealthy));

    // Longer than a call may wait for its answer.
    test::runMessageLoopFor (std::chrono::seconds (4));
    stopped.sendSignal (SIGCONT);

    // Calls leave in order, so whatever is sent again reaches the view before this.
    processor.parameters.speed.setValue (13.0f);
    ASSERT_TRUE (stopped.waitFor ("speed 13"));
    const auto heardByStopped = stopped.takeLines();
    // The stopped view may miss any number of values in between. All that counts is that the last
    // one it took is the newest, 2500 for the parameter and 1500 for the name.
    EXPECT_EQ (lastLineAbout ("upper_frequency", heardByStopped), changesMade.back());
    EXPECT_EQ (lastLineAbout ("track", heardByStopped), "track " + std::to_string (numChanges));
    EXPECT_TRUE (stopped.quit());
}

TEST_F (RemoteLink, GesturesAndActionsTowardsAStoppedViewCostBoundedMemoryAndItWakesOutsideAnyGestureWithTheNewest)
{
    test::PeerProcess stopped (endpoint->endpointAddress);
    ASSERT_TRUE (stopOnceLinked (stopped));

    // As a host's automation might, of a knob that it touches and lets go of each time, and a notification each time.
    const auto run = stepAtRate (
        500, std::chrono::seconds (20),
        [&] (int number)
        {
            test::drag (processor.parameterLink, "upper_frequency", { (float) (1000 + number) });
            processor.views.getActionsSender().issueAction (actions::enqueueNotification, "", std::to_string (number),
                                                            "", { "OK" }, "", "", "", 0, 0, "", 42);
        });

    // The calls that were under way when the view stopped have long been given up on.
    EXPECT_LT (run.heapGrowth, 4.0e6) << "bytes in 20 seconds";

    stopped.sendSignal (SIGCONT);
    const auto numGestures = run.numSteps;
    // Steps are numbered from 0, so the last one is one less than their count: after 10000 steps
    // the newest value is 10999 and the newest notification 9999.
    const auto newest = std::to_string (1000 + numGestures - 1);
    ASSERT_TRUE (stopped.waitFor ("upper_frequency " + newest));

    // It travels behind everything that was made before it.
    processor.parameters.resolution.setValue (0);
    ASSERT_TRUE (stopped.waitFor ("resolution 0"));
    const auto lines = stopped.takeLines();

    const std::string notification = "notification ";
    // Notifications may have been left out while the view was stopped, so the list needn't be
    // complete. It has to be in order and to end with the newest. With none at all, -1 stands in
    // and fails the comparison.
    std::vector<int> notifications;

    for (const auto& line : lines)
        if (line.starts_with (notification))
            notifications.push_back (std::stoi (line.substr (notification.size())));

    EXPECT_TRUE (std::ranges::is_sorted (notifications));
    EXPECT_EQ (notifications.empty() ? -1 : notifications.back(), numGestures - 1);

    const auto held = heldAfter (lines, "upper_frequency");
    // The depth shows that the view isn't left inside a gesture, and the lowest depth that no end
    // reached it without its begin, which can happen if calls are left out one by one and not in
    // pairs.
    EXPECT_EQ (held.gestureDepth, 0);
    EXPECT_EQ (held.lowestGestureDepth, 0) << "an end outside any gesture";
    EXPECT_EQ (held.value, newest);
    EXPECT_TRUE (stopped.quit());
}

TEST_F (RemoteLink, BeginsAndEndsThatDoNotPairCostBoundedMemoryTowardsAStoppedView)
{
    test::PeerProcess stopped (endpoint->endpointAddress);
    ASSERT_TRUE (stopOnceLinked (stopped));

    // As a host might that touches one knob again and again without letting go, and lets go of another untouched.
    const auto run =
        stepAtRate (2000, std::chrono::seconds (10),
                    [&] (int number)
                    {
                        processor.parameterLink.notifyGesture (number % 2 == 0 ? "speed" : "ducking",
                                                               number % 2 == 0 ? ParameterGestureHint::startOfGesture
                                                                               : ParameterGestureHint::endOfGesture);
                    });

    // The calls that were under way when the view stopped have been given up on.
    EXPECT_LT (run.heapGrowth, 1.0e6) << "bytes in 10 seconds";

    stopped.sendSignal (SIGCONT);
    // One more begin, made once the view is awake. Together with all those before it the view has
    // to end one level deep, not thousands, and not outside the gesture that the host still holds.
    processor.parameterLink.notifyGesture ("speed", ParameterGestureHint::startOfGesture);
    processor.parameters.resolution.setValue (0);
    ASSERT_TRUE (stopped.waitFor ("resolution 0"));

    EXPECT_EQ (heldAfter (stopped.takeLines(), "speed").gestureDepth, 1);
    EXPECT_TRUE (stopped.quit());
}

TEST (RemoteView, LeavesWhatTheProcessorHasSetSinceWhenOneOfItsCallsGoesUnanswered)
{
    test::PeerProcess processor;
    test::RemoteView view;
    ASSERT_TRUE (linkAndSetDucking (view, processor));
    auto& parameters = view.link->getParameters();
    processor.send ('a'); // as the host's automation would
    // The view has to hold the processor's 50 before the stop. Only then is its own earlier 33 out
    // of date on both sides.
    ASSERT_TRUE (waitUntil ([&] { return parameters.getValue ("ducking") == ParameterValue (50.0f); }));

    processor.sendSignal (SIGSTOP);
    parameters.setValue ("speed", 20.0f);

    // Longer than a call may wait for its answer.
    test::runMessageLoopFor (std::chrono::seconds (6));
    processor.sendSignal (SIGCONT);

    // Calls leave in order, so whatever is sent again reaches the processor before this.
    parameters.setValue ("resolution", 0);
    ASSERT_TRUE (processor.waitFor ("resolution 0"));
    const auto heardByProcessor = processor.takeLines();
    // A view that answered the lost call by sending all it had ever set would put its 33 over the
    // processor's 50. Only speed, whose call went unanswered, may be sent again.
    EXPECT_EQ (lastLineAbout ("ducking", heardByProcessor), "ducking 50");
    EXPECT_EQ (lastLineAbout ("speed", heardByProcessor), "speed 20");
    EXPECT_EQ (parameters.getValue ("ducking"), ParameterValue (50.0f));
    EXPECT_TRUE (processor.quit());
}

TEST (RemoteView, LinksOnceAProcessorThatMissedTheDeadlineOfItsHelloAnswers)
{
    for (const auto stopped : { true, false })
    {
        const auto* way = stopped ? "stopped" : "busy";
        test::PeerProcess processor;

        if (stopped)
        {
            processor.sendSignal (SIGSTOP);
        }
        else
        {
            processor.send ('z');
            ASSERT_TRUE (processor.waitFor ("busy"));
        }

        // Taken before the first hello, so the seven seconds further down cover the time since
        // both hellos and the pause between them.
        const auto start = std::chrono::steady_clock::now();

        test::RemoteView view;
        view.linkTo (processor.address);
        auto& parameters = view.link->getParameters();

        // The first link's goodbye then waits with the second link's hello.
        test::runMessageLoopFor (std::chrono::seconds (1));
        view.linkTo (processor.address);

        // As long as the processor is busy, past the deadlines of both hellos.
        test::runMessageLoopFor (timeUntil (start + std::chrono::seconds (7)));
        // Wakes the stopped processor. The busy one gets free by itself, and the signal makes no
        // difference to it.
        processor.sendSignal (SIGCONT);

        ASSERT_TRUE (waitUntil ([&] { return parameters.getValue ("speed") == ParameterValue (12.0f); })) << way;
        parameters.setValue ("ducking", 33.0f);
        ASSERT_TRUE (processor.waitFor ("ducking 33")) << way;

        // Longer than any pause between two hellos.
        test::runMessageLoopFor (std::chrono::seconds (3));
        // The check in the other direction: ducking went from the view to the processor above, and
        // now the processor's 50 has to reach the view.
        processor.send ('a');
        EXPECT_TRUE (waitUntil ([&] { return parameters.getValue ("ducking") == ParameterValue (50.0f); })) << way;
        // The number in the last "views" line has to be 1. Two hellos and a goodbye that were
        // handled late and together must not leave the view counted twice, or not at all.
        EXPECT_EQ (lastLineAbout ("views", processor.takeLines()), "views 1") << way;
        EXPECT_TRUE (processor.quit());
    }
}

TEST (CallSorter, WaitsForAMissingCallButNotForEver)
{
    network::CallSorter sorter;
    std::vector<std::string> made;

    // A place is the name of a line of calls and a number within it. The callback copies the
    // place, as it may run long after admit() has returned, and notes whether its call was made or
    // cancelled.
    const auto admit = [&] (const std::string& place)
    { sorter.admit (place, [&made, place] (bool cancelled) { made.push_back (cancelled ? "cancelled" : place); }); };

    // b:0 and a:0 are first in their lines and are made as they come, and so is "a:", which has no
    // number to wait for. a:1 waits for a:0 and follows right behind it. a:3 stays back, because
    // a:2 is missing.
    for (const auto* place : { "a:1", "b:0", "a:3", "a:", "a:0" })
        admit (place);

    sorter.pollFinished();
    EXPECT_THAT (std::exchange (made, {}), ElementsAre ("b:0", "a:", "a:0", "a:1"));

    // After enough polls the wait for a:2 is given up and a:3 is made. The single poll above was
    // too few for that.
    for (int i = 0; i < 20; ++i)
        sorter.pollFinished();

    // a:4 comes next after a:3 and is made at once. a:2 is too late to keep its place but is still
    // made, and not lost. a:9 has to wait for those before it.
    for (const auto* place : { "a:4", "a:2", "a:9" })
        admit (place);

    // Every callback is still called: a:9, the only one waiting, is told that it was cancelled.
    sorter.cancelAll();
    EXPECT_THAT (made, ElementsAre ("a:3", "a:4", "a:2", "cancelled"));
}

// A caller stalled with calls under way goes on with the same burst as it wakes, seconds later.
TEST (CallSorter, TakesTheNextCallOfABurstAtOnceAfterItWasQuietForSeconds)
{
    network::CallSorter sorter;
    std::vector<std::string> made;

    const auto admit = [&] (const std::string& place)
    { sorter.admit (place, [&made, place] (bool cancelled) { made.push_back (cancelled ? "cancelled" : place); }); };

    admit ("a:0");
    admit ("a:1");

    // More polls than it takes to give up on a missing call, but here none is missing. The quiet
    // time must not make the sorter forget that a:2 is the next number.
    for (int i = 0; i < 50; ++i)
        sorter.pollFinished();

    admit ("a:2");
    EXPECT_THAT (made, ElementsAre ("a:0", "a:1", "a:2"));
    sorter.cancelAll();
}

// The rows build on each other, as each take() changes what counts as new. After a:3 for speed,
// a:3 and a:2 are refused for speed, but a:2 is new for ducking and b:1 belongs to another line.
// Marks without a readable number can't be compared, so they are taken each time, even twice over.
TEST (TakenCalls, TakesEachCallOnceAndNoneMadeBeforeOneTakenOfTheSameLineAndKey)
{
    network::TakenCalls taken;

    const std::tuple<const char*, const char*, bool> calls[] {
        { "a:3", "speed", true }, { "a:3", "speed", false }, { "a:2", "speed", false }, { "a:2", "ducking", true },
        { "b:1", "speed", true }, { "a:4", "speed", true },  { "", "speed", true },     { "", "speed", true },
        { "a", "speed", true },   { "a:x", "speed", true },
    };

    for (const auto& [mark, key, isNew] : calls)
        EXPECT_EQ (taken.take (mark, key), isNew) << mark << " " << key;
}

TEST_F (RemoteLink, AViewThatRelinksAtOnceEndsUpLinked)
{
    test::RemoteView view;

    // The message loop doesn't run between the turns, so the hellos and goodbyes of three links
    // are on their way at the same time. A goodbye of an older link must not take down the newest.
    for (int i = 0; i < 3; ++i)
        view.linkTo (endpoint->endpointAddress);

    test::runMessageLoopFor (std::chrono::seconds (1));
    // Set only now, so it can't have come with the values of an earlier link. It reaches the view
    // only if the last link really works.
    processor.parameters.speed.setValue (13.0f);

    EXPECT_TRUE (waitUntil ([&] { return view.link->getParameters().getValue ("speed") == ParameterValue (13.0f); }));
    EXPECT_TRUE (waitUntil ([&] { return processor.views.getViewLinks().size() == 1; }));
}

TEST_F (RemoteLink, ADeveloperWindowStaysLinkedWhenItsNewLinkOverlapsTheOld)
{
    // Only lends its entity to the window and isn't linked itself, so every link in the
    // processor's list belongs to the window.
    const test::RemoteView editor;
    DeveloperViewWindow window (
        editor.entity, processor.entity, [] {}, DeveloperViewWindow::DeveloperViewContent::parameters);
    auto& view = dynamic_cast<DeveloperViewComponent&> (*window.getContentComponent());
    auto& parameters = view.getLockedLink()->getParameters();

    ASSERT_TRUE (waitUntil ([&] { return parameters.getValue ("speed") == ParameterValue (12.0f); }));
    // Taken before the window connects again, so that the end of this very link can be awaited
    // while the new one already stands.
    const auto oldLink = processor.views.getViewLinks().at (0);

    ASSERT_TRUE (view.connectToProcessor (processor.entity));
    ASSERT_TRUE (waitUntil ([&] { return oldLink->isBroken(); }));

    // Each round trip takes at least one poll, in which a goodbye on its way would be heard.
    for (const auto speed : { 13.0f, 14.0f, 15.0f })
    {
        processor.parameters.speed.setValue (speed);
        ASSERT_TRUE (waitUntil ([&] { return parameters.getValue ("speed") == ParameterValue (speed); }));
    }

    window.clearContentComponent();
    EXPECT_TRUE (waitUntil ([&] { return processor.views.getViewLinks().empty(); }));
}

TEST_F (RemoteLink, GesturesFromAnotherThreadAllArriveThoughTheirValuesCollapse)
{
    test::RemoteView view;
    ASSERT_TRUE (link (view));
    test::ParameterLog log (view.link->getParameters());

    // Joined at once, so the message thread is blocked until both drags are complete. No value can
    // go out in between, and they all wait together.
    std::jthread (
        [&]
        {
            test::drag (processor.parameterLink, "speed", { 20.0f });
            test::drag (processor.parameterLink, "speed", { 30.0f });
            processor.parameters.resolution.setValue (0);
        })
        .join();

    ASSERT_TRUE (waitUntil ([&] { return std::ranges::count (log.recorder.events, "resolution 0") > 0; }));
    // The first drag carries 30 and not 20, because only the newest value is kept, and the second
    // then has nothing left to carry. Its begin and end are still passed on, so no gesture is
    // lost.
    EXPECT_THAT (log.recorder.events,
                 ElementsAre ("begin speed", "speed 30", "end speed", "begin speed", "end speed", "resolution 0"));
}

TEST_F (RemoteLink, TheAudioThreadOnlyQueuesItsChangesAndTheyAreNeverTakenForAnEcho)
{
    test::RemoteView view, otherView;
    ASSERT_TRUE (link (view) && link (otherView));

    const auto automate = [&]
    {
        // Created on the thread that makes the changes, after that thread has been set up, so that
        // its span holds just the 61 calls to setValue, from 20 to 80.
        const test::AllocationCounter allocations;

        for (int value = 20; value <= 80; ++value)
            processor.parameters.speed.setValue ((float) value);

        return allocations.count();
    };

    // In the very moment in which the processor applies a change from a view.
    std::optional<std::size_t> allocations;
    // Runs while the view's ducking is being applied and waits for the other thread, so all its
    // changes of speed fall inside that moment. Were they taken for part of the view's change,
    // that view would not be told of them.
    processor.parameters.ducking.onValueChanged = [&] (float)
    { allocations = std::async (std::launch::async, automate).get(); };
    view.link->getParameters().setValue ("ducking", 70.0f);

    // Both views have to end with 80, the one whose change set this off as well as the uninvolved
    // one.
    for (auto* each : { &view.link->getParameters(), &otherView.link->getParameters() })
        EXPECT_TRUE (waitUntil ([&] { return each->getValue ("speed") == ParameterValue (80.0f); }));

    // An optional without a value isn't equal to 0 either, so the check also fails if the callback
    // never ran.
    EXPECT_EQ (allocations, 0u);
}

//==============================================================================
/** As the peers print it. */
std::string describe (std::string_view id, const ParameterValue& value)
{
    // A stream writes 70 as "70", where std::to_string would write "70.000000". A switch that is
    // on becomes 1.
    std::ostringstream text;
    text << id << ' ' << toFloat (value);
    return text.str();
}

/** A view in this process and a processor in a process of its own, linked, and what each holds of one parameter. */
struct LinkedPair
{
    // Starts to link but doesn't wait for it, so that many pairs can link side by side and a test
    // can act before the processor's values have come.
    explicit LinkedPair (std::string parameterId) : id (std::move (parameterId)) { view.linkTo (processor.address); }

    std::string heldByView() const { return describe (id, view.link->getParameters().getValue (id)); }

    std::string heldByProcessor()
    {
        // The peer hands out each line once, so the lines are added to those heard before. Without
        // that, a value would seem gone as soon as it had been read once.
        std::ranges::move (processor.takeLines(), std::back_inserter (heardByProcessor));
        return lastLineAbout (id, heardByProcessor);
    }

    // Looks through everything the processor has ever said, so once true it stays true. For what
    // holds at the moment, use heldByProcessor().
    bool processorHasSaid (const std::string& line)
    {
        heldByProcessor();
        return std::ranges::count (heardByProcessor, line) > 0;
    }

    const std::string id;
    // Declared before the view, so the view goes first and can still say goodbye to a running
    // processor.
    test::PeerProcess processor;
    test::RemoteView view;
    std::vector<std::string> heardByProcessor;
};

using LinkedPairs = std::vector<std::unique_ptr<LinkedPair>>;

// Stops at the first pair that fails the condition, so the others aren't asked in that turn. That
// is fine for questions, but a condition that also has to move each pair on can't be used here. It
// is true for an empty list.
bool allOf (LinkedPairs& pairs, const std::function<bool (LinkedPair&)>& condition)
{
    return std::ranges::all_of (pairs, [&] (const auto& pair) { return condition (*pair); });
}

/** Links them all at once, and then has each view set the parameter to a first value that its processor hears. */
LinkedPairs linkPairs (int number, const std::string& parameterId, float firstValue)
{
    // If linking or the first value fails, an empty list is returned. Callers therefore have to
    // check the size before they use the pairs.
    LinkedPairs pairs;

    for (int i = 0; i < number; ++i)
        pairs.push_back (std::make_unique<LinkedPair> (parameterId));

    const auto hasTheProcessorsValues = [] (LinkedPair& pair)
    { return pair.view.link->getParameters().getValue ("speed") == ParameterValue (12.0f); };

    if (! waitUntil ([&] { return allOf (pairs, hasTheProcessorsValues); }))
        return {};

    for (const auto& pair : pairs)
        pair->view.link->getParameters().setValue (parameterId, firstValue);

    if (! waitUntil (
            [&] {
                return allOf (pairs,
                              [&] (auto& pair) { return pair.processorHasSaid (describe (parameterId, firstValue)); });
            }))
        return {};

    return pairs;
}

TEST (RemoteView, EndsHoldingWhatItsProcessorHoldsHoweverTheirValuesCross)
{
    using std::chrono::milliseconds;

    struct Crossing
    {
        const char* name;
        milliseconds between {};
        bool viewFirst = false;
        char processorCommand = 'a';
        bool viewIsBusy = false;
    };

    // The processor sets 50 and the view 70. A side that is busy then sets its value before it hears the other's.
    const Crossing crossings[] {
        { "the view 0 ms after the processor" },
        { "the view 20 ms after the processor", milliseconds (20) },
        { "the view 50 ms after the processor", milliseconds (50) },
        { "the view 100 ms after the processor", milliseconds (100) },
        { "the view 200 ms after the processor", milliseconds (200) },
        { "the view 400 ms after the processor", milliseconds (400) },
        { "the processor 20 ms after the view", milliseconds (20), true },
        { "the processor 100 ms after the view", milliseconds (100), true },
        { "the processor busy for 7 s", {}, false, 'l' },
        { "the view busy for 7 s", {}, false, 'a', true },
    };
    // How two values cross depends on timing, so several pairs try the same crossing side by side,
    // at the cost of one.
    constexpr int trialsAtOnce = 6;

    for (const auto& crossing : crossings)
    {
        auto pairs = linkPairs (trialsAtOnce, "ducking", 33.0f);
        ASSERT_EQ (pairs.size(), trialsAtOnce) << crossing.name;

        const auto processorSays = [&] (const std::string& line) {
            return waitUntil ([&] { return allOf (pairs, [&] (auto& pair) { return pair.processorHasSaid (line); }); });
        };

        // Called twice, the second time with the flag turned round, so that the other side then
        // sets its value. The view sets 70 directly, the processor is told to by its command.
        const auto setFirst = [&] (bool isTheView)
        {
            for (const auto& pair : pairs)
                isTheView ? pair->view.link->getParameters().setValue ("ducking", 70.0f)
                          : pair->processor.send (crossing.processorCommand);
        };

        setFirst (crossing.viewFirst);
        const auto start = std::chrono::steady_clock::now();

        // The view must not set its value before the processor is really occupied, or the two
        // would not cross.
        if (crossing.processorCommand == 'l')
            ASSERT_TRUE (processorSays ("busy"));

        if (crossing.viewIsBusy)
        {
            // The processor's 50 has been printed and is on its way. The sleep then holds up this
            // process's message loop, which is what makes the view busy.
            ASSERT_TRUE (processorSays ("ducking 50"));
            std::this_thread::sleep_for (std::chrono::seconds (7));
        }

        // Only the rest of the pause is waited for. With 20 ms between the two and 3 ms already
        // gone, 17 ms remain.
        test::runMessageLoopFor (
            std::chrono::duration_cast<milliseconds> (start + crossing.between - std::chrono::steady_clock::now()));
        setFirst (! crossing.viewFirst);

        // Once the processor has had both, it holds the one that came last, and the view has to hold the same.
        const auto agree = [] (LinkedPair& pair)
        {
            // Which value wins is left open, as that depends on which came last. Both must have
            // been heard first, since otherwise a pair that still holds the 33 from before would
            // count as agreed.
            return pair.processorHasSaid ("ducking 50") && pair.processorHasSaid ("ducking 70")
                   && pair.heldByView() == pair.heldByProcessor();
        };

        // The result is ignored because the check below goes through the pairs one by one and can
        // say which of them differ, and how.
        std::ignore = waitUntil ([&] { return allOf (pairs, agree); }, std::chrono::seconds (20));
        std::vector<std::string> settled;

        for (const auto& pair : pairs)
            settled.push_back (pair->heldByView());

        // Neither takes the other's value again.
        test::runMessageLoopFor (std::chrono::seconds (1));
        std::string apart;

        // Collects just the pairs that failed. A view that changed after it had settled is shown
        // with both values, even if it agrees with its processor again.
        for (std::size_t i = 0; i < pairs.size(); ++i)
            if (auto& pair = *pairs[i]; ! agree (pair) || pair.heldByView() != settled[i])
                apart += " (view " + settled[i] + (pair.heldByView() != settled[i] ? " then " + pair.heldByView() : "")
                         + ", processor " + pair.heldByProcessor() + ")";

        EXPECT_EQ (apart, "") << crossing.name;
    }
}

TEST (RemoteView, KeepsAValueThatItSetsWhileTheProcessorsValuesAreOnTheirWay)
{
    struct Case
    {
        std::chrono::milliseconds busy;
        bool processorIsBusyToo = false;
    };

    // The processor never touches ducking, and its values reach the view only once the view is free again. A processor
    // busy for longer than a call may wait has the view make its call again.
    for (const auto [busy, processorIsBusyToo] :
         { Case { std::chrono::milliseconds (300) }, Case { std::chrono::milliseconds (6000) },
           Case { std::chrono::milliseconds (300), true } })
    {
        // The pair links here, and the sleep follows without a turn of the message loop, so the
        // processor's values can't get to the view before it sets its own.
        LinkedPair pair ("ducking");
        std::this_thread::sleep_for (busy);

        if (processorIsBusyToo)
        {
            // The peer is given 300 ms to take the command. Waiting for its "busy" instead would
            // run the message loop and let in the very values that have to be kept out.
            pair.processor.send ('z');
            std::this_thread::sleep_for (std::chrono::milliseconds (300));
        }

        pair.view.link->getParameters().setValue ("ducking", 70.0f);

        const auto agree = [&]
        {
            // Speed shows that the processor's values have come at last. Only from then on does a
            // ducking of 70 prove that it wasn't overwritten by them.
            return pair.view.link->getParameters().getValue ("speed") == ParameterValue (12.0f)
                   && pair.heldByView() == "ducking 70" && pair.heldByProcessor() == "ducking 70";
        };

        const auto name = std::to_string (busy.count()) + (processorIsBusyToo ? " ms and the processor 7 s" : " ms");
        EXPECT_TRUE (waitUntil (agree, std::chrono::seconds (15)))
            << name << ": view " << pair.heldByView() << ", processor " << pair.heldByProcessor();
        test::runMessageLoopFor (std::chrono::seconds (1));
        EXPECT_TRUE (agree()) << name << ": view " << pair.heldByView() << ", processor " << pair.heldByProcessor();
    }
}

TEST (RemoteView, ThatIsBusyAfterChangingAValueLeavesWhatTheProcessorSetsMeanwhile)
{
    constexpr auto id = "sidechain_monitoring_enabled";
    LinkedPair pair (id);
    auto& parameters = pair.view.link->getParameters();
    ASSERT_TRUE (waitUntil ([&] { return parameters.getValue ("speed") == ParameterValue (12.0f); }));

    // Three changes at one go, which may travel as fewer. The last leaves the switch on, and the
    // processor has to hear of that before the host turns it off.
    for (const auto on : { true, false, true })
        parameters.setValue (id, on);

    // The host's automation turns it off while the view is busy for longer than a call may wait for its answer.
    std::jthread host (
        [&]
        {
            std::this_thread::sleep_for (std::chrono::seconds (3));
            pair.processor.send ('m');
        });

    std::this_thread::sleep_for (std::chrono::seconds (7));
    host.join();

    const auto agree = [&]
    {
        // The processor has to have had the 1 at some time. Otherwise a switch that never went on
        // would pass as one that was turned off again.
        return pair.processorHasSaid ("sidechain_monitoring_enabled 1") && pair.heldByProcessor() == pair.heldByView()
               && pair.heldByView() == "sidechain_monitoring_enabled 0";
    };

    EXPECT_TRUE (waitUntil (agree, std::chrono::seconds (10)));
    test::runMessageLoopFor (std::chrono::seconds (1));
    EXPECT_TRUE (agree()) << "view " << pair.heldByView() << ", processor " << pair.heldByProcessor();
}

TEST (RemoteView, ADraggedKnobNeverGoesBackToAnOlderValueOfItsOwn)
{
    struct Drag
    {
        const char* name;
        char processorCommandHalfway = 0;
        std::chrono::milliseconds viewBusyHalfway {};
    };

    const Drag drags[] {
        { "at a changing pace" },
        { "with the processor busy for 7 s halfway", 'l' },
        { "with the view busy for 3 s halfway", 0, std::chrono::seconds (3) },
    };
    constexpr int numValues = 200;
    constexpr auto id = "upper_frequency";

    for (const auto& drag : drags)
    {
        // The first value, 1000, lies just below the drag, which runs from 1001 to 1200. The log
        // starts after it and so holds nothing but the drag.
        auto pairs = linkPairs (1, id, 1000.0f);
        ASSERT_EQ (pairs.size(), 1u) << drag.name;
        auto& pair = *pairs.front();
        auto& parameters = pair.view.link->getParameters();
        test::ParameterLog heardByView (parameters);
        // The fixed seed gives the same uneven pauses of 0 to 29 ms in each run, so a failure can
        // be tried again under the same pace.
        std::minstd_rand random (42);

        parameters.notifyGesture (id, ParameterGestureHint::startOfGesture);

        for (int i = 1; i <= numValues; ++i)
        {
            parameters.setValue (id, (float) (1000 + i));

            if (i == numValues / 2)
            {
                if (drag.processorCommandHalfway != 0)
                    pair.processor.send (drag.processorCommandHalfway);

                // Holds up the view's message loop in the one case that gives a time. In the
                // others the time is zero and the drag goes straight on.
                std::this_thread::sleep_for (drag.viewBusyHalfway);
            }

            test::runMessageLoopFor (std::chrono::milliseconds (random() % 30));
        }

        parameters.notifyGesture (id, ParameterGestureHint::endOfGesture);

        const auto newest = describe (id, (float) (1000 + numValues));
        const auto agree = [&] { return pair.heldByView() == newest && pair.heldByProcessor() == newest; };
        EXPECT_TRUE (waitUntil (agree, std::chrono::seconds (20))) << drag.name;
        test::runMessageLoopFor (std::chrono::seconds (1));
        EXPECT_TRUE (agree()) << drag.name << ": view " << pair.heldByView() << ", processor "
                              << pair.heldByProcessor();

        std::vector<float> taken;

        for (const auto& event : heardByView.recorder.events)
            if (event.starts_with (id + std::string (" ")))
                taken.push_back (std::stof (event.substr (std::string_view (id).size() + 1)));

        std::vector<float> wentBack;

        // An equal value counts as going back too, since the drag never sets the same one twice. A
        // repeat can only be a value that came back to the view.
        for (std::size_t i = 1; i < taken.size(); ++i)
            if (taken[i] <= taken[i - 1])
                wentBack.push_back (taken[i]);

        EXPECT_THAT (wentBack, testing::IsEmpty())
            << drag.name << ": " << wentBack.size() << " of the " << taken.size() << " values taken went back";
        // Together with the rising order this says that the view heard exactly its own 200 values:
        // none left out and none added from the other side.
        EXPECT_EQ (taken.size(), (std::size_t) numValues) << drag.name;
    }
}

/** The values of that parameter that a peer printing these lines took after it had taken a higher one. */
std::vector<float> valuesThatWentBack (const std::vector<std::string>& lines, std::string_view id)
{
    std::vector<float> wentBack;
    // The measure is the highest value so far, not the one just before. For 1001, 1005, 1003, 1004
    // both 1003 and 1004 are returned, where a comparison of neighbours would let 1004 pass.
    std::optional<float> highest;

    for (const auto& line : lines)
    {
        if (! line.starts_with (std::string (id) + " "))
            continue;

        const auto value = std::stof (line.substr (id.size() + 1));

        if (highest.has_value() && value <= *highest)
            wentBack.push_back (value);

        highest = std::max (value, highest.value_or (value));
    }

    return wentBack;
}

TEST (RemoteView, ADraggedKnobTakesNoOlderValueOfItsOwnWhileEitherSideStallsForUpToTheCallsDeadline)
{
    using std::chrono::milliseconds;

    enum class Stalled
    {
        processorBusy,
        processorStopped,
        view
    };

    struct Stall
    {
        Stalled who;
        milliseconds duration;
    };

    // A processor stalls as the drag ends, before it has handled the last values, and wakes with them shortly before
    // the view would give up on them; a view stalls halfway. Processors stalled as long are stalled side by side.
    const std::vector<std::vector<Stall>> batches {
        { { Stalled::processorBusy, milliseconds (4000) }, { Stalled::processorStopped, milliseconds (4000) } },
        { { Stalled::processorBusy, milliseconds (4500) }, { Stalled::processorStopped, milliseconds (4500) } },
        { { Stalled::processorBusy, milliseconds (4900) }, { Stalled::processorStopped, milliseconds (4900) } },
        { { Stalled::view, milliseconds (4500) } },
    };
    constexpr int trials = 5;
    constexpr int numValues = 200;
    constexpr auto id = "upper_frequency";

    const auto describeStall = [] (const Stall& stall)
    {
        // In the order of the enumerators, whose numbers pick the name. A new kind of stall needs
        // its name at the same place.
        const char* names[] { "the processor busy", "the processor stopped", "the view busy" };
        return std::string (names[(int) stall.who]) + " for " + std::to_string (stall.duration.count()) + " ms";
    };

    for (const auto& batch : batches)
    {
        auto pairs = linkPairs ((int) batch.size() * trials, id, 1000.0f);
        ASSERT_EQ (pairs.size(), batch.size() * trials);

        // The pairs stand in blocks of five, one block for each stall of the batch. With two
        // stalls there are ten pairs, and pair 7 belongs to the second, as 7 / 5 is 1.
        const auto stallOf = [&] (std::size_t pair) -> const Stall& { return batch[pair / trials]; };
        std::vector<std::unique_ptr<test::ParameterLog>> heardByViews;

        for (const auto& pair : pairs)
            heardByViews.push_back (std::make_unique<test::ParameterLog> (pair->view.link->getParameters()));

        const auto forEachPair = [&] (const std::function<void (LinkedPair&, const Stall&)>& action)
        {
            for (std::size_t i = 0; i < pairs.size(); ++i)
                action (*pairs[i], stallOf (i));
        };

        std::minstd_rand random (42);
        forEachPair ([&] (auto& pair, auto&)
                     { pair.view.link->getParameters().notifyGesture (id, ParameterGestureHint::startOfGesture); });

        for (int i = 1; i <= numValues; ++i)
        {
            forEachPair ([&] (auto& pair, auto&)
                         { pair.view.link->getParameters().setValue (id, (float) (1000 + i)); });

            // The first stall can speak for its batch, because a stalled view has a batch to
            // itself: all views share this process's message loop, and the sleep holds them all
            // up.
            if (i == numValues / 2 && batch.front().who == Stalled::view)
                std::this_thread::sleep_for (batch.front().duration);

            test::runMessageLoopFor (milliseconds (random() % 30));
        }

        forEachPair ([&] (auto& pair, auto&)
                     { pair.view.link->getParameters().notifyGesture (id, ParameterGestureHint::endOfGesture); });

        if (batch.front().who != Stalled::view)
        {
            // A stopped processor has to have read the calls, or it would take them for calls made as it wakes.
            const auto stalled = std::chrono::steady_clock::now();
            // Keeps the busy processors occupied until they are told 'x', so the length of their
            // stall is decided here and not by the peer.
            forEachPair ([&] (auto& pair, const Stall& stall)
                         { stall.who == Stalled::processorBusy ? pair.processor.send ('h') : (void) 0; });
            test::runMessageLoopFor (milliseconds (20));
            forEachPair ([&] (auto& pair, const Stall& stall)
                         { stall.who == Stalled::processorStopped ? pair.processor.sendSignal (SIGSTOP) : (void) 0; });

            // Counted from before the first 20 ms. Busy ones stall from 0 to 4000 ms and stopped
            // ones from about 20 to 4020 ms, so both last equally long.
            test::runMessageLoopFor (timeUntil (stalled + batch.front().duration));
            forEachPair ([&] (auto& pair, const Stall& stall)
                         { stall.who == Stalled::processorBusy ? pair.processor.send ('x') : (void) 0; });
            test::runMessageLoopFor (milliseconds (20));
            forEachPair ([&] (auto& pair, const Stall& stall)
                         { stall.who == Stalled::processorStopped ? pair.processor.sendSignal (SIGCONT) : (void) 0; });
        }

        // The processor holds what the view set last, and has the final say.
        const auto newest = describe (id, (float) (1000 + numValues));
        const auto agree = [&] (LinkedPair& pair)
        { return pair.heldByProcessor() == newest && pair.heldByView() == pair.heldByProcessor(); };

        std::ignore = waitUntil ([&] { return allOf (pairs, agree); }, std::chrono::seconds (20));
        test::runMessageLoopFor (std::chrono::seconds (1));

        for (std::size_t i = 0; i < pairs.size(); ++i)
        {
            auto& pair = *pairs[i];
            const auto trial = describeStall (stallOf (i)) + ", trial " + std::to_string (i % trials + 1);
            EXPECT_TRUE (agree (pair)) << trial << ": view " << pair.heldByView() << ", processor "
                                       << pair.heldByProcessor();
            // Looks at what the view heard, its own values included, so an older value that the
            // late answers brought back would show here even if the two sides agree in the end.
            EXPECT_THAT (valuesThatWentBack (heardByViews[i]->recorder.events, id), testing::IsEmpty()) << trial;
        }
    }
}

TEST (RemoteView, ADragThatTheProcessorTakesLateWhileTheViewIsBusyLeavesWhatTheHostSetsAfterwards)
{
    using std::chrono::milliseconds;

    constexpr auto id = "ducking";
    constexpr int trialsAtOnce = 3;

    // The processor is busy as the view drags, and takes the drag shortly before the view would give up on it; the
    // host's automation then sets 50, the newest value. The view is busy from the drag's end until after its deadline.
    for (const auto stall : { milliseconds (4200), milliseconds (4700) })
    {
        auto pairs = linkPairs (trialsAtOnce, id, 33.0f);
        ASSERT_EQ (pairs.size(), trialsAtOnce);

        const auto processorsSay = [&] (const std::string& line) {
            return waitUntil ([&] { return allOf (pairs, [&] (auto& pair) { return pair.processorHasSaid (line); }); });
        };

        for (const auto& pair : pairs)
            pair->processor.send ('h');

        // Every processor has to be occupied before the first value of the drag, so that none of
        // the values is taken early.
        ASSERT_TRUE (processorsSay ("busy"));
        const auto dragged = std::chrono::steady_clock::now();

        for (int value = 60; value <= 80; ++value)
        {
            for (const auto& pair : pairs)
                pair->view.link->getParameters().setValue (id, (float) value);

            test::runMessageLoopFor (milliseconds (5));
        }

        // Acts on a thread of its own because the main thread has to sleep, which keeps the views
        // from handling anything. The 200 ms let the processors take the drag before the host's
        // 50, so that 50 is the newest.
        std::jthread processorsAndHost (
            [&]
            {
                std::this_thread::sleep_until (dragged + stall);

                for (const auto& pair : pairs)
                    pair->processor.send ('x');

                std::this_thread::sleep_for (milliseconds (200));

                for (const auto& pair : pairs)
                    pair->processor.send ('a');
            });

        // Holds up all the views until six seconds after the drag began. They then find the late
        // answers, the passed deadlines and the host's value all at once.
        std::this_thread::sleep_until (dragged + std::chrono::seconds (6));
        processorsAndHost.join();

        // Both must hold 50. A view that gave up on its calls and sent the 80 again would put its
        // old value over the host's newer one.
        const auto agree = [] (LinkedPair& pair)
        { return pair.heldByProcessor() == "ducking 50" && pair.heldByView() == pair.heldByProcessor(); };

        std::ignore = waitUntil ([&] { return allOf (pairs, agree); }, std::chrono::seconds (10));
        test::runMessageLoopFor (std::chrono::seconds (1));

        for (const auto& pair : pairs)
            EXPECT_TRUE (agree (*pair)) << stall.count() << " ms: view " << pair->heldByView() << ", processor "
                                        << pair->heldByProcessor();
    }
}

TEST (RemoteView, ThatLinksAnewToTheSameProcessorAsItsLastCallsAreOnTheirWayLosesNoneOfThem)
{
    constexpr auto id = "upper_frequency";
    constexpr int trialsAtOnce = 3;

    // The new link is made after the old one is dropped, as an owner that links anew does, or before, as a window does
    // that keeps its link standing meanwhile, which says no goodbye.
    for (const bool overlapping : { false, true })
    {
        const auto* way = overlapping ? "overlapping" : "dropping the old link first";
        auto pairs = linkPairs (trialsAtOnce, id, 1001.0f);
        ASSERT_EQ (pairs.size(), trialsAtOnce) << way;

        for (const auto& pair : pairs)
        {
            pair->view.link->getParameters().notifyGesture (id, ParameterGestureHint::startOfGesture);
            pair->view.link->getParameters().setValue (id, 1002.0f);
        }

        ASSERT_TRUE (waitUntil (
            [&] { return allOf (pairs, [] (auto& pair) { return pair.processorHasSaid ("upper_frequency 1002"); }); }));

        // So that the drag's end is still on its way as the new link says hello.
        for (const auto& pair : pairs)
            pair->processor.send ('h');

        ASSERT_TRUE (
            waitUntil ([&] { return allOf (pairs, [] (auto& pair) { return pair.processorHasSaid ("busy"); }); }));

        for (const auto& pair : pairs)
        {
            auto& parameters = pair->view.link->getParameters();
            parameters.setValue (id, 1003.0f);
            parameters.setValue (id, 1004.0f);
            parameters.notifyGesture (id, ParameterGestureHint::endOfGesture);
        }

        test::runMessageLoopFor (std::chrono::milliseconds (200));

        for (const auto& pair : pairs)
        {
            auto& view = pair->view;

            if (overlapping)
            {
                // The new link is made while the old one is still there, and reset() destroys the
                // old one only afterwards. linkTo() does it the other way round.
                auto newLink =
                    view.endpoint->connectTo ({ EndpointType::remote, "processor", pair->processor.address, {} });
                view.link.reset (static_cast<ViewToProcessorEndpointLink*> (newLink.release()));
            }
            else
            {
                view.linkTo (pair->processor.address);
            }
        }

        // Lets the new link's hello reach the processor while it is still held up, so that it
        // wakes to the old link's calls and the new hello together.
        test::runMessageLoopFor (std::chrono::milliseconds (200));

        for (const auto& pair : pairs)
            pair->processor.send ('x');

        const auto settled = [] (LinkedPair& pair)
        {
            // The drag's last value and its end were both sent over the old link. The end has to
            // arrive exactly once: lost it would leave a depth of 1, and handled twice a depth of
            // -1.
            return pair.heldByProcessor() == "upper_frequency 1004" && pair.heldByView() == pair.heldByProcessor()
                   && heldAfter (pair.heardByProcessor, pair.id).gestureDepth == 0;
        };

        std::ignore = waitUntil ([&] { return allOf (pairs, settled); }, std::chrono::seconds (10));
        test::runMessageLoopFor (std::chrono::seconds (1));

        for (const auto& pair : pairs)
        {
            EXPECT_TRUE (settled (*pair))
                << way << ": view " << pair->heldByView() << ", processor " << pair->heldByProcessor() << " and "
                << heldAfter (pair->heardByProcessor, id).gestureDepth << " gestures deep";
            // The old link and the new one belong to the same view, so the processor must end up
            // counting one view, even where the old link said no goodbye.
            EXPECT_EQ (lastLineAbout ("views", pair->heardByProcessor), "views 1") << way;
        }
    }
}

//==============================================================================
enum class ProcessorGoes
{
    linksClosed,
    destroyed,
    killed,
    stoppedThenKilled
};

/** How a processor in a process of its own goes, and how long it is until another serves at its address. */
struct Replacement
{
    ProcessorGoes way;
    std::chrono::milliseconds gap;
};

std::string describe (const Replacement& replacement)
{
    // In the order of the enumerators. The text becomes part of a test's name, in which only
    // letters, digits and underscores may stand, as in "killed_200ms".
    const char* ways[] { "linksClosed", "destroyed", "killed", "stoppedThenKilled" };
    return std::string (ways[(int) replacement.way]) + "_" + std::to_string (replacement.gap.count()) + "ms";
}

/** A view in this process that drags while its processor goes, and links to the one that takes its place. */
struct DragAcrossAReplacement
{
    explicit DragAcrossAReplacement (std::chrono::milliseconds delay) : relinkDelay (delay)
    {
        view.linkTo (processor->address);
    }

    /** What the processor in its place took of the drag, whose values all lie above 1000. */
    std::vector<std::string> dragTakenByReplacement()
    {
        // Adds the new lines to those already heard, so the drag is judged over the whole life of
        // the replacement. heldByReplacement() calls this just for that reading.
        std::ranges::move (replacement->takeLines(), std::back_inserter (heardByReplacement));
        std::vector<std::string> taken;
        std::ranges::copy_if (heardByReplacement, std::back_inserter (taken), isOfTheDrag);
        return taken;
    }

    std::string heldByView() const { return describe (id, view.link->getParameters().getValue (id)); }

    std::string heldByReplacement()
    {
        dragTakenByReplacement();
        return lastLineAbout (id, heardByReplacement);
    }

    // Tells the drag from the other values in the test. The 3000 and 7777 that the new processor
    // sets itself lie outside the range, and so does the 1000 from which the drag starts.
    static bool isOfTheDrag (const std::string& line)
    {
        if (! line.starts_with (std::string (id) + " "))
            return false;

        const auto value = std::stof (line.substr (std::string_view (id).size()));
        return value > 1000 && value < 2000;
    }

    static constexpr auto id = "upper_frequency";
    const std::chrono::milliseconds relinkDelay;
    const std::string processorId = test::uniqueId();
    // Optional, so that it can be ended while the view lives on. It uses the id above, which
    // therefore has to be declared first, and the replacement is later given the same id to serve
    // at the same address.
    std::optional<test::PeerProcess> processor { std::in_place, "", processorId };
    std::optional<test::PeerProcess> replacement;
    test::RemoteView view;
    // Declared after the view, so it is destroyed first, while the parameters from which it
    // removes its listener still exist.
    std::optional<test::ParameterLog> heardByView;
    std::vector<std::string> heardByReplacement;
    std::chrono::steady_clock::time_point relinkAt;
    bool relinked = false;
    int newestValueBeforeRelinking = 0;
};

struct ARelinkedView : testing::TestWithParam<Replacement>
{};

TEST_P (ARelinkedView, AndTheProcessorInPlaceOfOneThatWentEndLinkedAndAgreeingWithNoOlderValueOfTheDrag)
{
    using std::chrono::milliseconds;
    using Clock = std::chrono::steady_clock;
    const auto [way, gap] = GetParam();
    constexpr auto id = DragAcrossAReplacement::id;
    constexpr int trialsEach = 4;
    constexpr int valueAsTheProcessorGoes = 1030;
    constexpr auto pace = milliseconds (40);

    // The calls that a view makes toward a processor that has gone wait for their channel for up to five seconds.
    constexpr auto dragAfterTheLastRelink = milliseconds (1500);
    constexpr auto waitAfterEachRelink = milliseconds (6000);

    // As the processor comes, and two seconds later; the trials of one test run side by side.
    std::vector<std::unique_ptr<DragAcrossAReplacement>> trials;

    // Makes eight trials, four for each delay. A view that relinks at once and one that goes on
    // dragging for two seconds toward a processor that has been replaced have different calls
    // waiting.
    for (const auto relinkDelay : { milliseconds (0), milliseconds (2000) })
        for (int i = 0; i < trialsEach; ++i)
            trials.push_back (std::make_unique<DragAcrossAReplacement> (relinkDelay));

    const auto forEach = [&] (const std::function<void (DragAcrossAReplacement&)>& action)
    {
        for (const auto& trial : trials)
            action (*trial);
    };

    const auto all = [&] (const std::function<bool (DragAcrossAReplacement&)>& condition)
    { return std::ranges::all_of (trials, [&] (const auto& trial) { return condition (*trial); }); };

    ASSERT_TRUE (waitUntil (
        [&]
        {
            return all ([] (auto& trial)
                        { return trial.view.link->getParameters().getValue ("speed") == ParameterValue (12.0f); });
        }));

    forEach (
        [&] (auto& trial)
        {
            trial.heardByView.emplace (trial.view.link->getParameters());
            trial.view.link->getParameters().notifyGesture (id, ParameterGestureHint::startOfGesture);
        });

    int value = 1000;
    // One step of the drag for all trials together, so they share one current value. Each step
    // also runs the message loop for 40 ms, which is what keeps the links going.
    const auto dragOn = [&]
    {
        ++value;
        forEach ([&] (auto& trial) { trial.view.link->getParameters().setValue (id, (float) value); });
        test::runMessageLoopFor (pace);
    };

    while (value < valueAsTheProcessorGoes)
        dragOn();

    forEach (
        [&] (auto& trial)
        {
            // Destroying the peer kills it and waits for its end. A processor that is to be killed
            // after a stop is only stopped for now, and killed just before its replacement starts.
            if (way == ProcessorGoes::killed)
                trial.processor.reset();
            else if (way == ProcessorGoes::stoppedThenKilled)
                trial.processor->sendSignal (SIGSTOP);
            else
                trial.processor->send (way == ProcessorGoes::linksClosed ? 'C' : 'D');
        });

    const auto wentAt = Clock::now();
    bool replaced = false;
    Clock::time_point lastRelink {};

    // The drag goes on through it all: until the replacement serves, every view has linked to it,
    // and another 1.5 seconds have passed. The time of the last relink is looked at only when
    // there has been one.
    while (! replaced || ! all ([] (auto& trial) { return trial.relinked; })
           || Clock::now() < lastRelink + dragAfterTheLastRelink)
    {
        dragOn();

        if (! replaced && Clock::now() >= wentAt + gap)
        {
            // The old processor has to have left the address before the new one is started there.
            // One that was killed is already gone, so there is nothing to wait for.
            forEach (
                [&] (auto& trial)
                {
                    if (way == ProcessorGoes::stoppedThenKilled)
                        trial.processor.reset();
                    else if (trial.processor.has_value())
                        EXPECT_TRUE (
                            trial.processor->waitFor (way == ProcessorGoes::linksClosed ? "closed" : "destroyed"));

                    trial.replacement.emplace ("", trial.processorId);
                    trial.replacement->send ('f');
                });

            ASSERT_TRUE (waitUntil (
                [&]
                { return all ([] (auto& trial) { return trial.heldByReplacement() == "upper_frequency 3000"; }); }));
            // The delays count from when all the replacements are up, so that the time it takes to
            // start them isn't lost from the first ones' delay.
            forEach ([&] (auto& trial) { trial.relinkAt = Clock::now() + trial.relinkDelay; });
            replaced = true;
        }

        forEach (
            [&] (auto& trial)
            {
                if (! replaced || trial.relinked || Clock::now() < trial.relinkAt)
                    return;

                // Noted just before the new link is made. If it is 1045, then 1046 is the first
                // value that is meant for the new processor.
                trial.newestValueBeforeRelinking = value;
                trial.view.linkTo (trial.replacement->address);
                trial.relinked = true;
                lastRelink = Clock::now();
            });
    }

    forEach ([&] (auto& trial)
             { trial.view.link->getParameters().notifyGesture (id, ParameterGestureHint::endOfGesture); });

    // The view ends with the drag's last value, which it sent to the new processor.
    const auto newest = describe (id, (float) value);
    const auto agreeOn = [] (const std::string& held)
    {
        // Copies the text into the condition it returns, which is used after the argument may have
        // gone.
        return [held] (DragAcrossAReplacement& trial)
        { return trial.heldByReplacement() == held && trial.heldByView() == held; };
    };

    std::ignore = waitUntil ([&] { return all (agreeOn (newest)); }, milliseconds (10'000));
    // Waits until six seconds after the last relink, but at least one second. If the sides agreed
    // 2.5 seconds after it, another 3.5 follow, in which calls still waiting for the old processor
    // would come out.
    test::runMessageLoopFor (std::max (timeUntil (lastRelink + waitAfterEachRelink), milliseconds (1000)));
    std::vector<std::string> settled;

    // Noted before the next step replaces the value on both sides. The checks come after that,
    // when it could no longer be read.
    for (const auto& trial : trials)
        settled.push_back ("view " + trial->heldByView() + ", processor " + trial->heldByReplacement());

    // And then the new processor's own value reaches the view.
    forEach ([] (auto& trial) { trial.replacement->send ('F'); });
    std::ignore = waitUntil ([&] { return all (agreeOn ("upper_frequency 7777")); }, milliseconds (10'000));
    test::runMessageLoopFor (milliseconds (1000));

    for (std::size_t i = 0; i < trials.size(); ++i)
    {
        auto& trial = *trials[i];
        const auto name = describe (GetParam()) + ", relinked after " + std::to_string (trial.relinkDelay.count())
                          + " ms, trial " + std::to_string (i % trialsEach + 1);
        const auto taken = trial.dragTakenByReplacement();
        std::string takenText;

        for (const auto& line : taken)
            takenText += line.substr (std::string_view (id).size()) + " ";

        // Counts the values that were set while the old link stood and yet reached the new
        // processor. They were meant for the one that went, so there must be none.
        const auto sentBeforeRelinking =
            std::ranges::count_if (taken,
                                   [&] (const auto& line) {
                                       return std::stof (line.substr (std::string_view (id).size()))
                                              <= (float) trial.newestValueBeforeRelinking;
                                   });

        EXPECT_EQ (settled[i], "view " + newest + ", processor " + newest) << name;
        EXPECT_EQ (sentBeforeRelinking, 0) << name << ": the new processor took" << takenText << "(relinked at "
                                           << trial.newestValueBeforeRelinking << ")";
        EXPECT_THAT (valuesThatWentBack (taken, id), testing::IsEmpty())
            << name << ": the new processor took" << takenText;

        std::vector<std::string> dragHeardByView;
        // The view also hears the new processor's 3000 when it links. Left in, that would be the
        // highest value, and all of the drag after it would count as going back.
        std::ranges::copy_if (trial.heardByView->recorder.events, std::back_inserter (dragHeardByView),
                              DragAcrossAReplacement::isOfTheDrag);
        EXPECT_THAT (valuesThatWentBack (dragHeardByView, id), testing::IsEmpty()) << name;

        EXPECT_TRUE (agreeOn ("upper_frequency 7777") (trial))
            << name << ": view " << trial.heldByView() << ", processor " << trial.heldByReplacement();
        EXPECT_EQ (lastLineAbout ("views", trial.heardByReplacement), "views 1") << name;
    }
}

INSTANTIATE_TEST_SUITE_P (RemoteView,
                          ARelinkedView,
                          testing::ValuesIn (
                              []
                              {
                                  // Four ways to go and three gaps, in milliseconds, make twelve
                                  // tests, each with a name of its own from describe().
                                  std::vector<Replacement> replacements;

                                  for (const auto way : { ProcessorGoes::linksClosed, ProcessorGoes::destroyed,
                                                          ProcessorGoes::killed, ProcessorGoes::stoppedThenKilled })
                                      for (const auto gap : { 200, 1500, 3000 })
                                          replacements.push_back ({ way, std::chrono::milliseconds (gap) });

                                  return replacements;
                              }()),
                          [] (const auto& info) { return describe (info.param); });

/** The last few values of that parameter in these lines. */
std::string lastValuesAbout (const std::string& id, const std::vector<std::string>& lines)
{
    std::string values;
    int numValues = 0;

    // Goes backwards and puts each value in front of those found so far, so the text reads from
    // old to new. Of 1, 2, 3, 4, 5 it returns "2 3 4 5".
    for (auto line = lines.rbegin(); line != lines.rend() && numValues < 4; ++line)
        if (line->starts_with (id + " "))
            values = line->substr (id.size() + 1) + (numValues++ == 0 ? "" : " ") + values;

    return values;
}

TEST (RemoteProcessor, KeepsWhatTheHostSetsWhileAViewIsStoppedAtTheEndOfItsDragHoweverLong)
{
    using std::chrono::milliseconds;
    using Clock = std::chrono::steady_clock;

    // Static, because a class defined inside a function can't use the function's ordinary local
    // variables.
    static const std::string id = "upper_frequency";

    /** A processor in this process, and a view in its own that drags from 1001 to 1100 and is then stopped just after
        its last value, with calls under way. The host sets 9000 half a second into the stop. */
    struct Trial
    {
        explicit Trial (milliseconds stopLength) : stop (stopLength)
        {
            processor.parameters.speed.setValue (12.0f);
            processor.parameters.upperFrequency.setValue (1000.0f);
        }

        /** Takes the next step once it is due. True once the view has been woken. */
        bool advance()
        {
            // At most one of the later steps is taken in a call, and each is timed from when the
            // stop really happened. With a stop of 5000 ms, the host sets its value 500 ms after
            // the stop, and the view wakes 5000 ms after it.
            const auto now = Clock::now();

            if (! stopped.has_value())
            {
                if (! dragged.has_value() && std::ranges::count (heardByView(), "dragged") > 0)
                    dragged = now;

                if (dragged.has_value() && now >= *dragged + stopAfterDrag)
                {
                    view.sendSignal (SIGSTOP);
                    stopped = now;
                }
            }
            else if (! hostHasSet && now >= *stopped + hostSetsAfter)
            {
                processor.parameters.upperFrequency.setValue (9000.0f);
                hostHasSet = true;
            }
            else if (hostHasSet && ! woken && now >= *stopped + stop)
            {
                view.sendSignal (SIGCONT);
                woken = true;
            }

            return woken;
        }

        const std::vector<std::string>& heardByView()
        {
            std::ranges::move (view.takeLines(), std::back_inserter (linesOfView));
            return linesOfView;
        }

        bool bothHoldTheHostsValue()
        {
            // The host's log shows what the processor in this process holds, and the view's lines
            // what the peer holds. Both must end with 9000, and not with a value of the drag that
            // was sent again on waking.
            const auto hostsValue = describe (id, 9000.0f);
            return lastLineAbout (id, host.recorder.events) == hostsValue
                   && lastLineAbout (id, heardByView()) == hostsValue;
        }

        const milliseconds stopAfterDrag { 5 }, hostSetsAfter { 500 };

        const milliseconds stop;
        // The order matters: the endpoint and the log are made from the processor, and the peer is
        // started with the endpoint's address, so each has to be declared after what it uses.
        test::TestProcessor processor;
        const std::shared_ptr<network::ProcessorEndpoint> endpoint = test::serve (processor);
        test::ParameterLog host { processor.parameterLink };
        test::PeerProcess view { endpoint->endpointAddress };
        std::vector<std::string> linesOfView;
        std::optional<Clock::time_point> dragged, stopped;
        bool hostHasSet = false, woken = false;
    };

    // The longer stops outlast the deadline of the calls either way. All the trials run side by side.
    const milliseconds stops[] { milliseconds (1000), milliseconds (4900), milliseconds (5000),
                                 milliseconds (5500), milliseconds (8000), milliseconds (12000) };
    constexpr int trialsEach = 5;
    std::vector<std::unique_ptr<Trial>> trials;

    for (const auto stop : stops)
        for (int i = 0; i < trialsEach; ++i)
            trials.push_back (std::make_unique<Trial> (stop));

    for (const auto& trial : trials)
    {
        ASSERT_TRUE (trial->view.waitFor ("speed 12"));
        // Starts the drag in the peer, which prints "dragged" when it is through. From there on
        // advance() does the rest.
        trial->view.send ('r');
    }

    const auto all = [&] (bool (Trial::*condition)())
    {
        // Each is asked, so that each takes its steps.
        return std::ranges::count_if (trials, [&] (auto& trial) { return ((*trial).*condition)(); })
               == (long) trials.size();
    };

    // The limit has to cover the drag and the longest stop of twelve seconds. The trials run side
    // by side, so their stops don't add up.
    ASSERT_TRUE (waitUntil ([&] { return all (&Trial::advance); }, std::chrono::seconds (60)));
    std::ignore = waitUntil ([&] { return all (&Trial::bothHoldTheHostsValue); }, std::chrono::seconds (20));
    test::runMessageLoopFor (std::chrono::seconds (1));

    for (std::size_t i = 0; i < trials.size(); ++i)
    {
        auto& trial = *trials[i];
        const auto name = std::to_string (trial.stop.count()) + " ms, trial " + std::to_string (i % trialsEach + 1);
        const auto tookWhat = "; the host took " + lastValuesAbout (id, trial.host.recorder.events) + ", the view "
                              + lastValuesAbout (id, trial.heardByView());

        EXPECT_TRUE (trial.bothHoldTheHostsValue()) << name << tookWhat;
        // The drag rises to 1100 and the host's 9000 lies above it, so any value of the drag that
        // comes after the host's is found as one that went back.
        EXPECT_THAT (valuesThatWentBack (trial.host.recorder.events, id), testing::IsEmpty()) << name << tookWhat;
        EXPECT_THAT (valuesThatWentBack (trial.heardByView(), id), testing::IsEmpty()) << name << tookWhat;
        EXPECT_TRUE (trial.view.quit()) << name;
    }
}

TEST_F (RemoteLink, EveryViewEndsWithWhatAnyOfThemSetsAndWhatTheProcessorChangesInAnswer)
{
    std::vector<std::unique_ptr<test::RemoteView>> views;

    // Fills the endpoint up to its maximum number of views, so that each change has to be passed
    // on to as many others as there can be.
    while (views.size() < network::ProcessorEndpoint::maxViews)
        views.push_back (std::make_unique<test::RemoteView>());

    for (const auto& view : views)
        ASSERT_TRUE (link (*view));

    const auto allHold = [&] (std::string_view id, const ParameterValue& value)
    {
        return processor.parameterLink.getValue (id) == value
               && std::ranges::all_of (views, [&] (const auto& view)
                                       { return view->link->getParameters().getValue (id) == value; });
    };

    // Holding the value once isn't enough. Values that were still being passed around would change
    // it again within the extra half second.
    const auto endAllHolding = [&] (std::string_view id, const ParameterValue& value)
    {
        if (! waitUntil ([&] { return allHold (id, value); }, std::chrono::seconds (5)))
            return false;

        test::runMessageLoopFor (std::chrono::milliseconds (500));
        return allHold (id, value);
    };

    views[0]->link->getParameters().setValue ("ducking", 70.0f);
    EXPECT_TRUE (endAllHolding ("ducking", 70.0f));

    // As a controller might, on the message thread, while the processor applies the view's value.
    processor.parameters.resolution.onValueChanged = [&] (int) { processor.parameters.speed.setValue (30.0f); };
    views[1]->link->getParameters().setValue ("resolution", 0);
    EXPECT_TRUE (endAllHolding ("resolution", 0));
    EXPECT_TRUE (endAllHolding ("speed", 30.0f));
    // Taken away again, so that nothing sets speed behind the back of the last part of the test.
    processor.parameters.resolution.onValueChanged = [] (int) {};

    // All at once, so that their values cross.
    for (std::size_t i = 0; i < views.size(); ++i)
        views[i]->link->getParameters().setValue ("ducking", (float) (10 + i));

    test::runMessageLoopFor (std::chrono::seconds (1));
    // Which view comes last isn't known beforehand, so the processor's value decides. It has to be
    // one of those that were set, 10 for the first view, 11 for the second and so on, and then
    // everyone has to hold it.
    const auto held = processor.parameters.ducking.get();
    EXPECT_TRUE (held >= 10.0f && held < 10.0f + (float) views.size()) << held;
    EXPECT_TRUE (endAllHolding ("ducking", held));
}

TEST (RemoteProcessor, CanBeDeletedOffTheMessageThreadWhileAViewIsTalkingAndOthersHoldItsParts)
{
    auto processor = std::make_unique<test::TestProcessor>();
    auto endpoint = test::serve (*processor);

    test::RemoteView view;
    view.link.reset (static_cast<ViewToProcessorEndpointLink*> (
        view.entity.linkTo (processor->entity, { EndpointType::remote }).release()));
    ASSERT_TRUE (waitUntil ([&] { return ! processor->views.getViewLinks().empty(); }));
    const auto link = processor->views.getViewLinks().front();

    const auto deletion = std::async (std::launch::async, [&] { processor.reset(); });

    // The message loop and the view's drags go on while the processor is being deleted, so calls
    // keep arriving in the middle of it. Simply waiting for the other thread would hold up the
    // message thread.
    ASSERT_TRUE (waitUntil (
        [&]
        {
            test::drag (view.link->getParameters(), "ducking", { 10.0f, 20.0f });
            return deletion.wait_for (std::chrono::milliseconds (5)) == std::future_status::ready;
        }));

    EXPECT_TRUE (link->isBroken());
    EXPECT_FALSE (fs::exists (test::socketPathOf (endpoint->endpointAddress)));

    endpoint.reset();
    // The link doesn't keep its endpoint alive. Once the last owner has let go it answers with
    // null, so whoever holds a link for longer has to expect that.
    EXPECT_EQ (link->getLocalEndpoint(), nullptr);

    // Long enough for a watch on the view's channel to fire, had it been left behind.
    test::runMessageLoopFor (std::chrono::milliseconds (700));
}

//==============================================================================
TEST (RemoteEndpoint, ListensOnASocketThatOnlyItsOwnerCanUse)
{
    const auto id = test::uniqueId();
    const auto cloneId = test::uniqueId();
    const auto path = "/tmp/com.example.links.plugin_view." + id + ".ipc";
    // With a mask of 0 the process takes no permissions away from new files, so the ones found
    // below are those that the endpoint sets itself.
    const auto previousMask = umask (0);

    {
        Entity entity (test::describeView());
        const auto endpoint = entity.addEndpoint<ViewEndpoint> (id);
        EXPECT_EQ (endpoint->type, 1u);
        EXPECT_EQ (endpoint->endpointAddress, "unix://" + path);
        EXPECT_TRUE (fs::is_socket (path));
        EXPECT_EQ (fs::status (path).permissions(), fs::perms::owner_read | fs::perms::owner_write);

        // The clone's endpoint takes its id from the second function. It needs an id of its own,
        // since the original still holds its socket at the first.
        const auto sibling = entity.clone (test::uniqueId, [&] { return cloneId; });
        EXPECT_EQ (sibling->getEndpointOfType<ViewEndpoint>()->id, cloneId);
    }

    // The mask belongs to the whole process. The checks above use EXPECT, which goes on after a
    // failure, so that this line is reached and later tests get their mask back.
    umask (previousMask);
    EXPECT_FALSE (fs::exists (path));
}

TEST (RemoteEndpoint, RefusesNamesThatWouldLeadElsewhere)
{
    Entity entity (test::describeView());

    for (const auto* id : { "/../../etc/x", "%2f..%2fx", "x?y" })
        EXPECT_THROW (entity.addEndpoint<ViewEndpoint> (id), std::invalid_argument) << id;

    // The bundle id is part of the socket's path just as the endpoint id is, so it is held to the
    // same rule.
    EXPECT_THROW (Entity (test::describeView ("../root/x")).addEndpoint<ViewEndpoint> ("id"), std::invalid_argument);
    // With the rest of the path this makes 139 characters, more than the 108 bytes that a socket
    // address has room for on Linux.
    EXPECT_THROW (entity.addEndpoint<ViewEndpoint> (std::string (100, 'x')), std::runtime_error);

    entity.kind = EntityKind ('x');
    EXPECT_THAT ([&] { entity.addEndpoint<ViewEndpoint> ("id"); },
                 testing::ThrowsMessage<std::runtime_error> (testing::StrEq ("Invalid type")));
    // An endpoint that was refused must not stay behind in the entity, whichever of the reasons it
    // was refused for.
    EXPECT_TRUE (entity.getEndpoints().empty());
}

TEST_F (RemoteLink, AnAddressIsTakenOverFromADeadProcessButNotFromALiveOneOrAFile)
{
    test::PeerProcess view (endpoint->endpointAddress);
    // The file name ends in the endpoint id and ".ipc". stem() takes off the ".ipc", extension()
    // then gives the id with its dot, and substr (1) removes the dot.
    const auto id = fs::path (view.address).stem().extension().string().substr (1);
    const auto path = test::socketPathOf (view.address);

    EXPECT_THROW (Entity (test::describeView()).addEndpoint<ViewEndpoint> (id), std::runtime_error);
    // Awaited only after the attempt on its address, to show that the live view still works and
    // has kept its link.
    EXPECT_TRUE (view.waitFor ("speed 12"));

    view.kill();
    // A killed process can't clear up, and kill() leaves the file alone too, so a dead socket is
    // still there to be taken over.
    ASSERT_TRUE (fs::is_socket (path));
    EXPECT_NO_THROW (Entity (test::describeView()).addEndpoint<ViewEndpoint> (id));

    // The temporary entity above took its socket with it as it went, so the path is free and an
    // ordinary file can be made there. The eight bytes show later that nobody has touched it.
    std::ofstream (path) << "precious";
    EXPECT_THROW (Entity (test::describeView()).addEndpoint<ViewEndpoint> (id), std::runtime_error);
    EXPECT_EQ (fs::file_size (path), 8u);
}

TEST (RemoteEndpoint, LeavesWhateverHasTakenThePlaceOfItsSocket)
{
    const auto id = test::uniqueId();
    const auto path = "/tmp/com.example.links.plugin_view." + id + ".ipc";
    // The inode tells two files at the same path apart. lstat doesn't follow a link that might lie
    // there, and 0 stands for no file.
    const auto inodeAt = [&]
    {
        struct stat status
        {};
        return lstat (path.c_str(), &status) == 0 ? status.st_ino : 0;
    };

    {
        auto first = std::make_unique<Entity> (test::describeView());
        first->addEndpoint<ViewEndpoint> (id);
        // Takes the first endpoint's socket away from under it, so that the second can have the
        // path while the first still lives.
        fs::remove (path);

        Entity second (test::describeView());
        second.addEndpoint<ViewEndpoint> (id);
        const auto secondSocket = inodeAt();

        // The first endpoint finds another's socket at its path as it goes and has to leave it.
        // That it is a socket isn't enough to tell, so the inode is compared as well.
        first.reset();
        EXPECT_TRUE (fs::is_socket (path));
        EXPECT_EQ (inodeAt(), secondSocket);
    }

    auto owner = std::make_unique<Entity> (test::describeView());
    owner->addEndpoint<ViewEndpoint> (id);
    fs::remove (path);
    std::ofstream (path) << "precious";

    owner.reset();
    ASSERT_TRUE (fs::is_regular_file (path));
    EXPECT_EQ (fs::file_size (path), 8u);
    // Nobody else removes this file, since leaving it alone is just what the endpoint is meant to
    // do.
    fs::remove (path);
}

TEST (RemoteView, LinksOnlyToRemoteEndpointsOnThisMachine)
{
    const test::RemoteView view;
    // The first is refused for its type although its address would do, the second for its address
    // although its type would. The last gets a link even though nothing serves there, so a link in
    // hand doesn't mean that anyone has answered.
    EXPECT_EQ (view.endpoint->connectTo ({ EndpointType::inMemory, "id", "unix:///nowhere", {} }), nullptr);
    EXPECT_EQ (view.endpoint->connectTo ({ EndpointType::remote, "id", "127.0.0.1:5000", {} }), nullptr);
    EXPECT_NE (view.endpoint->connectTo ({ EndpointType::remote, "id", "unix:///nowhere", {} }), nullptr);
}
} // namespace
