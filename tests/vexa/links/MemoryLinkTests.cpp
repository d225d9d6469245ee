/*
 * Checks the links between a processor and its views when both live in one process: parameters,
 * resources, actions, streams, and how links break. A test builds a TestProcessor and usually one
 * or more LinkedViews, acts on one side and looks at the other. Parameter changes made on the
 * test's own thread are expected at once, while actions and changes from other threads need the
 * message loop to run first. Recorders and result vectors are mostly declared before the views
 * that report to them, so that they outlive the callbacks.
 */
#include "tests/support/AllocationCounter.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/links/ParameterRecorder.h"
#include "tests/support/links/TestProcessor.h"
#include "vexa/links/BrokenLinkHelper.h"

#include <gmock/gmock.h>

#include <unistd.h>

#include <array>
#include <cstring>
#include <thread>

namespace vexa
{
namespace
{
using namespace auto_generated;
using test::LinkedView;
using test::TestProcessor;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr std::string_view duckingOnly[] { "ducking" };
const std::vector<std::uint32_t> inMemory { EndpointType::inMemory };

// Joins before returning, so the captured references stay valid and the work is complete. Whatever
// has not arrived afterwards is waiting for the message loop alone.
void onAnotherThread (const std::function<void()>& function)
{
    std::thread (function).join();
}

// The id is the last of eleven arguments, which is why collectNotificationIds reads index 10.
void sendNotification (ActionsSender& sender, int id)
{
    sender.issueAction (actions::enqueueNotification, "type", "title", "header", { "yes", "no" }, "", "", "", 1, 2, "",
                        id);
}

void collectNotificationIds (ActionsReceiver& receiver, std::vector<int>& ids)
{
    receiver.registerHandler (actions::enqueueNotification.id, "test",
                              [&ids] (const ActionArguments& arguments)
                              { ids.push_back (std::get<int> (arguments.at (10))); });
}

//==============================================================================
TEST (MemoryParameters, AGestureOfOneViewReachesTheProcessorAndOtherViewsAtOnce)
{
    test::ParameterRecorder inProcessor, inOtherView;
    TestProcessor processor, stranger;
    LinkedView view (processor), otherView (processor);
    // The recorder hears of ducking alone, so the change to speed below must leave no event.
    processor.parameterLink.addListener (duckingOnly, &inProcessor);
    otherView.link->getParameters().addListener (duckingOnly, &inOtherView);

    auto& link = view.link->getParameters();
    link.notifyGesture ("ducking", ParameterGestureHint::startOfGesture);
    // Beyond the range on purpose: 170 has to arrive as 100, in the processor as well as in the
    // other view.
    link.setValue ("ducking", 170.0f);
    link.setValue ("speed", 5.0f);
    link.notifyGesture ("ducking", ParameterGestureHint::endOfGesture);

    // Checked without running the message loop, so these events must have been delivered inside
    // the calls themselves.
    EXPECT_THAT (inProcessor.events, ElementsAre ("begin ducking", "ducking 100", "end ducking"));
    EXPECT_EQ (inOtherView.events, inProcessor.events);
    EXPECT_EQ (stranger.parameterLink.getValue ("ducking"), ParameterValue (50.0f));

    // Writing an unknown parameter is ignored, whereas reading one throws, as there is no value to
    // return.
    EXPECT_NO_THROW (link.setValue ("unknown", 1.0f));
    EXPECT_THROW (link.getValue ("unknown"), std::out_of_range);
}

TEST (MemoryParameters, ChangesFromAnotherThreadArriveLaterCollapsedAndInOrder)
{
    test::ParameterRecorder recorder;
    TestProcessor processor;
    LinkedView view (processor);
    view.link->getParameters().addListener (duckingOnly, &recorder);

    onAnotherThread (
        [&]
        {
            processor.parameterLink.notifyGesture ("ducking", ParameterGestureHint::startOfGesture);

            for (int i = 0; i < 3000; ++i) // more than the ring holds
                processor.parameterLink.setValue ("ducking", static_cast<float> (i % 100));

            processor.parameterLink.notifyGesture ("ducking", ParameterGestureHint::endOfGesture);
        });

    // The other thread has finished, but this thread has not run its message loop since, so
    // nothing may have been heard yet.
    EXPECT_THAT (recorder.events, IsEmpty());
    ASSERT_TRUE (test::waitUntil ([&] { return recorder.events.size() >= 3; }));
    // The 3000 values shrink to the last one, 2999 % 100 = 99, and it must still fall between the
    // two ends of the gesture.
    EXPECT_THAT (recorder.events, ElementsAre ("begin ducking", "ducking 99", "end ducking"));
}

TEST (MemoryParameters, ARestoreHoldsBackItsChangesUntilItHasFinished)
{
    test::ParameterRecorder recorder;
    TestProcessor processor;
    LinkedView view (processor);
    view.link->getParameters().addListener (duckingOnly, &recorder);
    auto& restoreListeners = processor.parameterIdRegistry.restoreListeners;

    // Stands in for a real restore by telling the listeners directly. Until the matching finish
    // below, a change is kept back even though the message loop runs.
    restoreListeners.forEach ([] (auto* listener) { listener->parameterRestoreStarted(); });
    onAnotherThread ([&] { processor.parameterLink.setValue ("ducking", 1.0f); });
    test::runMessageLoopFor (std::chrono::milliseconds (50));
    EXPECT_THAT (recorder.events, IsEmpty());

    restoreListeners.forEach ([] (auto* listener) { listener->parameterRestoreFinished(); });
    EXPECT_TRUE (test::waitUntil ([&] { return recorder.events == std::vector<std::string> { "ducking 1" }; }));
}

TEST (MemoryResources, AViewGetsTheCurrentValueAndThenTheNewestOfEachBurst)
{
    TestProcessor processor;
    LinkedView view (processor);
    auto& listener = view.link->getResourcesListener();

    std::vector<float> heard;
    // The value current at registration, 0, is the first thing heard. The burst below is set
    // before the loop runs again, so 0.1 and 0.2 give way to 0.3.
    listener.registerListener (resources::learningProgress, "test", [&] (float value) { heard.push_back (value); });

    onAnotherThread (
        [&]
        {
            for (const auto progress : { 0.1f, 0.2f, 0.3f })
                processor.resources.setValue (resources::learningProgress, progress);
        });

    ASSERT_TRUE (test::waitUntil ([&] { return heard.size() > 1; }));
    EXPECT_THAT (heard, ElementsAre (0.0f, 0.3f));
    EXPECT_EQ (listener.getValue (resources::wrapperType), "Unknown Wrapper Type");
    // Unlike the unknown parameter above, an unknown resource id throws on writing as well as on
    // reading.
    EXPECT_THROW (listener.getResourceValue ("learning"), std::out_of_range);
    EXPECT_THROW (processor.resources.setResourceValue ("learning", 1.0f), std::out_of_range);
}

TEST (MemoryResources, AListenerMayUnregisterItselfAndOthers)
{
    MemoryResources store;
    std::string heard;

    for (const auto* owner : { "a", "b", "c" })
        store.registerListener (resources::isDeriving, owner,
                                [&, owner] (bool isDeriving)
                                {
                                    // A listener is also told the current value, false here.
                                    // Ignoring it keeps the removals for the real change.
                                    if (! isDeriving)
                                        return;

                                    // The first call removes both a, which is running, and b,
                                    // which is still to come; c must be called all the same. The
                                    // running callback then reads its captured owner, so it has to
                                    // stay alive until it returns although it is no longer
                                    // registered.
                                    store.unregisterResourceListener (resources::isDeriving.id, "a");
                                    store.unregisterResourceListener (resources::isDeriving.id, "b");
                                    heard += owner;
                                });

    store.setValue (resources::isDeriving, true);
    ASSERT_TRUE (test::waitUntil ([&] { return ! heard.empty(); }));
    EXPECT_EQ (heard, "ac");
}

TEST (MemoryActions, TravelLaterAndOnlyInTheirOwnDirection)
{
    TestProcessor processor;
    LinkedView first (processor), second (processor);
    std::vector<int> inFirst, inSecond, confirmed, misdirected;

    collectNotificationIds (first.link->getActionsReceiver(), inFirst);
    collectNotificationIds (second.link->getActionsReceiver(), inSecond);
    collectNotificationIds (processor.actionsReceiver, misdirected);
    processor.actionsReceiver.registerHandler (actions::confirmNotification, "test",
                                               [&] (int id) { confirmed.push_back (id); });

    // Sent through the processor's common sender, so both views get 1; the next line addresses the
    // second view's link and reaches that view alone.
    sendNotification (processor.views.getActionsSender(), 1);
    sendNotification (processor.views.findViewLink (*second.entity->endpoints[0])->getActionsSender(), 2);
    first.link->getActionsSender().issueAction (actions::confirmNotification, 3);
    // Parentheses make eleven arguments of value 4, where braces would make two. The shape allows
    // an id to be read at index 10, so only the wrong direction can keep 4 out of the results.
    first.link->getActionsSender().issueAction (actions::enqueueNotification.id, ActionArguments (11, 4));
    EXPECT_THAT (inFirst, IsEmpty());

    test::deliverPendingMessages();
    EXPECT_THAT (inFirst, ElementsAre (1));
    EXPECT_THAT (inSecond, ElementsAre (1, 2));
    EXPECT_THAT (confirmed, ElementsAre (3));
    EXPECT_THAT (misdirected, IsEmpty());
}

TEST (MemoryActions, MalformedArgumentsReachNeitherTheHandlerNorTheHost)
{
    TestProcessor processor;
    LinkedView view (processor);
    std::vector<int> confirmed;
    processor.actionsReceiver.registerHandler (actions::confirmNotification, "test",
                                               [&] (int id) { confirmed.push_back (id); });

    // No argument, one of the wrong type, and a proper one. The proper one comes last to show that
    // the bad ones do not stop later deliveries.
    for (const auto& arguments : { ActionArguments(), ActionArguments { 1.0f }, ActionArguments { 5 } })
        view.link->getActionsSender().issueAction (actions::confirmNotification.id, arguments);

    test::deliverPendingMessages();
    EXPECT_THAT (confirmed, ElementsAre (5));
}

//==============================================================================
TEST (MemoryLinks, AViewThatClosesFirstLeavesNothingBehind)
{
    test::ParameterRecorder recorder;
    std::vector<int> notifications;
    TestProcessor processor;
    auto view = std::make_unique<LinkedView> (processor);
    view->link->getParameters().addListener (duckingOnly, &recorder);
    collectNotificationIds (view->link->getActionsReceiver(), notifications);

    // Copied, because the view's entity is destroyed before the description is used again.
    const auto description = *view->entity->endpoints[0];
    // Keeps the processor's end of the link alive after the view has gone, so its broken state can
    // be examined.
    const auto twin = processor.views.getViewLinks().at (0);
    EXPECT_TRUE (processor.views.forViewLink (description, [&] (auto& link) { EXPECT_EQ (&link, twin.get()); }));

    // This action and the parameter change after it are both still undelivered when the view
    // closes, and neither may reach the recorder or the vector afterwards.
    sendNotification (processor.views.getActionsSender(), 1);
    onAnotherThread ([&] { processor.parameterLink.setValue ("ducking", 1.0f); });
    view.reset();

    EXPECT_TRUE (twin->isBroken());
    EXPECT_EQ (twin->endpointLinkedTo(), description);
    // Sending through a link that is already broken must do nothing rather than fail.
    sendNotification (twin->getActionsSender(), 2);
    test::runMessageLoopFor (std::chrono::milliseconds (20));

    EXPECT_THAT (processor.views.getViewLinks(), IsEmpty());
    // The lookup must report false without calling the function, which would fail the test.
    EXPECT_FALSE (processor.views.forViewLink (description, [] (auto&) { FAIL(); }));
    EXPECT_THAT (recorder.events, IsEmpty());
    EXPECT_THAT (notifications, IsEmpty());
}

TEST (MemoryLinks, AProcessorCanStillBeDeletedOnAnotherThreadOnceTheMessageLoopHasQuit)
{
    const auto deleteAfterQuitting = []
    {
        alarm (60); // so that a hang ends the process

        auto processor = std::make_unique<TestProcessor>();
        const LinkedView view (*processor);
        // From here no message is dispatched any more, so deleting the processor would hang if it
        // waited for the message thread.
        juce::MessageManager::getInstance()->stopDispatchLoop();
        onAnotherThread ([&] { processor.reset(); });
        // Ends the process at once, without destroying the view or any static object, and passes
        // the result on as the exit code. A hang ends by signal instead, which the expected exit
        // code does not match.
        std::_Exit (view.link->isBroken() ? 0 : 1);
    };

    // In a process of its own, since the loop cannot be started again.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (deleteAfterQuitting(), testing::ExitedWithCode (0), "");
}

TEST (MemoryLinks, ABrokenLinkAnswersWithDefaultsEvenWhileADescriptionKeepsTheEndpointAlive)
{
    auto processor = std::make_unique<TestProcessor>();
    // Differs from the default of 50, so that the default can be told apart once the link is
    // broken. The wrapper type and track name serve the same end.
    processor->parameterLink.setValue ("ducking", 70.0f);
    processor->resources.setValue (resources::wrapperType, "VST3");
    processor->node.setTrackName ("Drums");
    // An empty name must not replace the earlier one: the node is still expected to be on track
    // Drums.
    processor->node.setTrackName ("");

    LinkedView view (*processor);
    auto& link = *view.link;
    EXPECT_EQ (link.getProcessorNode().getName(), "vellMirel on track Drums");

    // This copy holds the processor's endpoint beyond the processor itself, so a link may not take
    // a living endpoint for a living processor.
    const EntityDescription asDiscoveryKeepsIt = processor->entity;
    processor.reset();

    EXPECT_TRUE (link.isBroken());
    EXPECT_EQ (link.endpointLinkedTo(), *asDiscoveryKeepsIt.endpoints[0]);
    EXPECT_EQ (link.getParameters().getValue ("ducking"), ParameterValue (50.0f));
    EXPECT_EQ (link.getParameters().getValue ("resolution"), ParameterValue (1));
    // Without the processor the parameter's own text conversion is gone, and a plain number is
    // shown.
    EXPECT_EQ (link.getParameters().getValueConversionModel ("speed").toText (0.5f).toString(), "0.500000");
    EXPECT_EQ (link.getResourcesListener().getValue (resources::wrapperType), "Unknown Wrapper Type");
    EXPECT_EQ (link.getActionsSender().side, LinkSide::view);
    // Subscribing yields null instead of throwing, so a caller has to check the result.
    EXPECT_EQ (link.getStreamConsumer().subscribe (streams::plotStream, {}, {}), nullptr);
    EXPECT_EQ (link.getProcessorNode().getName(), "desc");
    // A new link must be refused too, although the description still leads to the endpoint.
    EXPECT_EQ (view.entity->linkTo (asDiscoveryKeepsIt, inMemory), nullptr);

    EXPECT_EQ (BrokenLinkHelper (link, link.endpointLinkedTo()).reportBrokenAccess ("Parameters"),
               "Access to Parameters of broken link between " + view.entity->endpoints[0]->id + " and "
                   + asDiscoveryKeepsIt.endpoints[0]->id);
}

TEST (MemoryLinks, ListenersHearOfABreakInTwoStepsAndMayDeleteTheLinkInTheSecond)
{
    struct Watcher : EndpointLink::Listener
    {
        MOCK_METHOD (void, endpointLinkBreaking, (EndpointLink&), (override));
        MOCK_METHOD (void, endpointLinkBroken, (EndpointLink&), (override));
    };

    // Strict mocks turn an unexpected call into a failure, which is how the test shows that older
    // is not told of the second step.
    testing::StrictMock<Watcher> older, newer;
    auto processor = std::make_unique<TestProcessor>();
    processor->parameterLink.setValue ("ducking", 70.0f);
    LinkedView bystander (*processor), view (*processor);

    // Adding newer twice must count once, since a single call of each step is expected from it.
    for (auto* listener : { &older, &newer, &newer })
        view.link->addListener (listener);

    const auto readDucking = [&] { return std::get<float> (view.link->getParameters().getValue ("ducking")); };
    // Fixes the order of the expectations below: the first step goes to newer and then older,
    // before the second step begins.
    const testing::InSequence inSequence;
    EXPECT_CALL (newer, endpointLinkBreaking);
    // In the first step the processor's values can still be read, so a listener may save what it
    // needs.
    EXPECT_CALL (older, endpointLinkBreaking).WillOnce ([&] { EXPECT_EQ (readDucking(), 70.0f); });
    EXPECT_CALL (newer, endpointLinkBroken)
        .WillOnce (
            [&]
            {
                EXPECT_EQ (readDucking(), 50.0f);
                // Deletes the link while it is telling its listeners. The break must stop there
                // without touching the link again, so older never hears endpointLinkBroken.
                view.link.reset();
            });

    processor.reset();
    // The other link must be broken as well, although one was deleted in the middle of the
    // processor's destruction.
    EXPECT_TRUE (bystander.link->isBroken());
}

TEST (MemoryLinks, AProcessorCanProbeOthersWhileTheyComeAndGoOnAnotherThread)
{
    TestProcessor prober;

    for (int round = 0; round < 100; ++round)
    {
        auto other = std::make_unique<TestProcessor>();
        const EntityDescription saved = other->entity;

        // Several kinds are allowed here, and the cast would throw if the link were not one
        // straight to the entity. Comparing addresses shows that the view side reaches the very
        // same resources object.
        auto link = prober.entity.linkTo (saved, { EndpointType::remote, EndpointType::inMemory });
        ASSERT_NE (link, nullptr);
        EXPECT_EQ (&dynamic_cast<EndpointLinkToMainEntity&> (*link).getResourcesListener(), &other->resources);

        std::jthread host (
            [&]
            {
                // The identity changes just before deletion, so the probes race with both. The
                // saved description still has the old identity.
                other->entity.setDescription (other->entity.withIdentity (Identity::createRandom()));
                other.reset();
            });

        // Each successful probe makes a link and drops it again at once; the loop ends when the
        // processor can no longer be reached. This thread dispatches no messages meanwhile, so the
        // deletion has to finish without them.
        while (prober.entity.linkTo (saved, inMemory) != nullptr)
            std::this_thread::yield();

        host.join();
        EXPECT_TRUE (link->isBroken());
    }
}

TEST (Entity, KeepsItsProcessAndItsAddressUnderARestoredIdentity)
{
    TestProcessor processor;
    const EntityDescription before = processor.entity;

    auto saved = before.withIdentity (Identity::createRandom());
    // Imitates a state saved by another process. The entity must take over the saved uuid but keep
    // its own process id.
    saved.processId = before.processId + 1;
    processor.entity.setDescription (saved);

    EXPECT_EQ (processor.entity.uuid, saved.uuid);
    EXPECT_EQ (processor.entity.processId, before.processId);

    const LinkedView view (processor);
    // The endpoint stays reachable under the uuid it had before the restore, while the owner is
    // described by the restored one.
    EXPECT_EQ (view.link->endpointLinkedTo().endpointAddress, before.uuid);
    EXPECT_EQ (view.link->endpointLinkedTo().owningEntityIdentity.uuid, saved.uuid);
}

TEST (Entity, ClonesViewsButNotProcessors)
{
    TestProcessor processor;
    const auto makeUuid = [] { return "sibling"; };
    const auto makeId = [] { return "its endpoint"; };

    // The clone takes its endpoint's address from makeUuid and the endpoint's id from makeId, and
    // must be able to link by itself.
    const auto sibling = processor.makeViewEntity()->clone (makeUuid, makeId);
    ASSERT_EQ (sibling->endpoints.size(), 1u);
    EXPECT_EQ (sibling->endpoints[0]->id, "its endpoint");
    EXPECT_EQ (sibling->endpoints[0]->endpointAddress, "sibling");
    EXPECT_NE (sibling->linkTo (processor.entity, inMemory), nullptr);

    EXPECT_THROW (processor.entity.clone (makeUuid, makeId), Endpoint::NonClonableEndpointException);
}

//==============================================================================
/** Each packet is its own number many times over, so a torn one shows. */
struct MemoryStreams : testing::Test
{
    using Frame = std::array<int, 281>;
    static constexpr auto id = streams::plotStream.id;

    // Runs after the member initialisers, so producer is already bound. The stream must know its
    // packet size before anything is pushed.
    MemoryStreams() { producer.prepare (id, sizeof (Frame)); }

    void push (int number)
    {
        Frame frame;
        frame.fill (number);
        producer.push (id, std::as_bytes (std::span (frame)));
    }

    static auto subscribe (LinkedView& view)
    {
        return view.link->getStreamConsumer().subscribe (streams::plotStream, {}, {});
    }

    // Copies the bytes out before looking at them, then checks that every int equals the first. A
    // packet overwritten halfway would hold two numbers and fail the count.
    static int numberOf (const stream::Packet& packet)
    {
        Frame frame;
        EXPECT_EQ (packet.size, sizeof (frame));
        std::memcpy (frame.data(), packet.data, sizeof (frame));
        EXPECT_EQ (std::count (frame.begin(), frame.end(), frame[0]), std::ssize (frame));
        return frame[0];
    }

    // Reads until nothing is waiting, decoding each packet before asking for the next. It is meant
    // for a producer at rest, as a running one could keep it busy.
    static std::vector<int> readAll (stream::Consumer::Subscription& subscription)
    {
        std::vector<int> numbers;

        while (const auto packet = subscription.readPackets())
            numbers.push_back (numberOf (*packet));

        return numbers;
    }

    // Must stay above producer, which is initialised from it.
    TestProcessor processor;
    stream::Producer& producer = processor.views.getStreamProducer();
};

TEST_F (MemoryStreams, ALateViewIsToldTheSizeAndPayloadAndThenGetsWhatIsPushedWhileItSubscribes)
{
    producer.setPreparePayloadProvider (id, [] { return std::make_unique<stream::PreparePayload>(); });
    LinkedView view (processor), otherView (processor);
    // Nobody has subscribed yet, so packet 1 is not kept for later; the first subscriber starts
    // with 2 and the second with 3.
    push (1);
    EXPECT_FALSE (producer.hasSubscriber (id));

    testing::MockFunction<void (std::size_t, const stream::PreparePayload*)> onPrepared;
    // Expected exactly once, with the prepared packet size and a payload, although prepare ran
    // long before this subscription.
    EXPECT_CALL (onPrepared, Call (sizeof (Frame), testing::NotNull()));
    auto subscription = view.link->getStreamConsumer().subscribe (streams::plotStream, onPrepared.AsStdFunction(), {});
    push (2);
    auto otherSubscription = subscribe (otherView);
    push (3);

    EXPECT_TRUE (producer.hasSubscriber (id));
    EXPECT_THAT (readAll (*subscription), ElementsAre (2, 3));
    EXPECT_THAT (readAll (*otherSubscription), ElementsAre (3));

    // Dropping a subscription ends it, and the producer has no subscriber left once both are gone.
    subscription.reset();
    otherSubscription.reset();
    EXPECT_FALSE (producer.hasSubscriber (id));
    EXPECT_THROW (view.link->getStreamConsumer().subscribe ({ "other" }, {}, {}), std::out_of_range);
}

TEST_F (MemoryStreams, AReaderThatFellBehindSkipsToTheNewestAndKeepsItsPacketIntact)
{
    LinkedView view (processor);
    const auto subscription = subscribe (view);

    // With 31 packets waiting the reader is not yet behind, so the next read returns packet 1 and
    // leaves 2 to 31.
    for (int i = 1; i <= 31; ++i)
        push (i);

    // Held across the pushes that follow, which must not write over it.
    const auto held = subscription->readPackets();

    for (int i = 32; i <= 40; ++i)
        push (i);

    EXPECT_EQ (numberOf (held.value()), 1);
    // Packets 32 and 33 fill the stream to its 32 waiting places, now 2 to 33, and 34 to 40 are
    // dropped. A full stream makes the reader skip to the newest one kept, which is 33.
    EXPECT_EQ (subscription->getNumWaitingPackets(), 32u);
    EXPECT_THAT (readAll (*subscription), ElementsAre (33));
}

TEST_F (MemoryStreams, TheAudioThreadAllocatesNothing)
{
    LinkedView view (processor);
    const auto subscription = subscribe (view);

    onAnotherThread (
        [&]
        {
            // Does the three things measured here for one audio block: a stream packet, a
            // parameter change and a resource change.
            const auto block = [&] (int number)
            {
                push (number);
                processor.parameterLink.setValue ("ducking", static_cast<float> (number));
                processor.resources.setValue (resources::learningProgress, static_cast<float> (number));
            };

            block (0); // the first timer of a process starts JUCE's timer thread

            // Counting starts after the first block, so one-time setup is left out and the 99
            // blocks that follow must do without allocating.
            const test::AllocationCounter allocations;

            for (int i = 1; i < 100; ++i)
                block (i);

            EXPECT_EQ (allocations.count(), 0u);
        });

    // Nothing was read, so of the 100 packets 32 wait and the others were dropped without holding
    // up the sender.
    EXPECT_EQ (subscription->getNumWaitingPackets(), 32u);
}

TEST_F (MemoryStreams, ViewsComeAndGoWhileTheAudioThreadRuns)
{
    // Declared inside the test, so it is stopped and joined before the fixture's processor is
    // destroyed.
    std::jthread audioThread (
        [this] (std::stop_token stop)
        {
            for (int block = 1; ! stop.stop_requested(); ++block)
            {
                push (block);
                // The remainder differs from one block to the next, so every block is a real
                // change for the listener.
                processor.parameterLink.setValue ("ducking", static_cast<float> (block % 100));
                processor.resources.setValue (resources::learningProgress, static_cast<float> (block));
                std::this_thread::yield();
            }
        });

    for (int round = 0; round < 20; ++round)
    {
        test::ParameterRecorder recorder;
        LinkedView view (processor);
        view.link->getParameters().addListener (duckingOnly, &recorder);

        int numProgressCalls = 0;
        auto& listener = view.link->getResourcesListener();
        listener.registerListener (resources::learningProgress, "view", [&] (float) { ++numProgressCalls; });

        const auto subscription = subscribe (view);
        std::vector<int> numbers;

        EXPECT_TRUE (test::waitUntil (
            [&]
            {
                // Bounded, because the producer never rests: the predicate has to return so that
                // the message loop can deliver the parameter and progress changes it also waits
                // for.
                for (int i = 0; i < 50; ++i)
                    if (const auto packet = subscription->readPackets())
                        numbers.push_back (numberOf (*packet));

                // The first progress call may just report the current value, so a second one is
                // needed to prove that changes arrive.
                return numbers.size() > 10 && ! recorder.events.empty() && numProgressCalls > 1;
            }));

        // Finds the first neighbours that do not increase. Gaps are allowed, as a slow reader
        // skips packets, but a repeated or older one is not.
        EXPECT_EQ (std::adjacent_find (numbers.begin(), numbers.end(), std::greater_equal()), numbers.end());
        // The callback refers to numProgressCalls, which is declared after the view and so goes
        // before it; the listener has to be removed first.
        listener.unregisterResourceListener (resources::learningProgress.id, "view");
    }
}
} // namespace
} // namespace vexa
