/*
 * Tests the helpers that carry calls, values and listener events to the message thread. The usual
 * pattern posts from a helper thread, so that the work stays queued until the test runs the
 * message loop. The tests then check the order, what was dropped and what became of targets that
 * were deleted in between.
 */
#include "tarn/core/async/AsyncInvokerWithArguments.h"
#include "tarn/core/async/AsyncListeners.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/MessageLoop.h"

#include <gmock/gmock.h>

#include <numeric>
#include <thread>

namespace tarn
{
namespace
{
using testing::ElementsAre;

void onAnotherThread (const std::function<void()>& work)
{
    // Joining here means that the work is queued, but not yet delivered, when the test goes on.
    std::thread (work).join();
}

TEST (AsyncInvoker, CallsOnlyLivingTargetsAndOnlyOnTheMessageThread)
{
    juce::Label living;
    auto doomed = std::make_unique<juce::Label>();
    juce::Label* const none = nullptr;
    std::vector<std::string> calls;

    const auto note = [&] (const char* name)
    {
        return [&calls, name]
        {
            EXPECT_TRUE (juce::MessageManager::existsAndIsCurrentThread());
            calls.emplace_back (name);
        };
    };

    onAnotherThread (
        [&]
        {
            AsyncInvoker::callAsync (&living, note ("posted"));
            AsyncInvoker::callAsync (doomed.get(), note ("deleted"));
            AsyncInvoker::callAsync (none, note ("null"));
        });

    // A delay of 0 runs at once on the message thread, and even a null target does not stop it.
    AsyncInvoker::callAfterDelay (none, 0, note ("at once"));
    EXPECT_THAT (calls, ElementsAre ("at once"));

    // The target is deleted while this call still waits, so the call must not come.
    AsyncInvoker::callAfterDelay (doomed.get(), 1, note ("deleted"));
    doomed.reset();
    test::deliverPendingMessages();

    AsyncInvoker::callAfterDelay (&living, 20, note ("delayed"));
    AsyncInvoker::callAfterDelay (&living, 3'600'000, note ("still waiting at shutdown"));
    ASSERT_TRUE (test::waitUntil ([&] { return calls.size() >= 3; }));
    EXPECT_THAT (calls, ElementsAre ("at once", "posted", "delayed"));
}

TEST (AsyncInvokerWithArguments, KeepsSixtyThreeValuesInOrderWithoutAllocating)
{
    std::vector<int> received;
    AsyncInvokerWithArguments<int> invoker ([&] (int value) { received.push_back (value); });

    onAnotherThread (
        [&]
        {
            // The first post is left out of the count, which covers the 99 that follow.
            invoker.post (0);
            const test::AllocationCounter allocations;

            for (int value = 1; value < 100; ++value)
                invoker.post (value);

            EXPECT_EQ (allocations.count(), 0u);
        });

    EXPECT_TRUE (received.empty());
    ASSERT_TRUE (test::waitUntil ([&] { return ! received.empty(); }));

    // With no delivery in between, 0 to 62 fill the 63 places, and 63 to 99 are dropped.
    std::vector<int> expected (63);
    std::iota (expected.begin(), expected.end(), 0);
    EXPECT_EQ (received, expected);

    // On the message thread, post delivers before it returns.
    invoker.post (-1);
    EXPECT_EQ (received.back(), -1);
}

TEST (AsyncInvokerWithArguments, StrandsNoValueThatArrivesAsADeliveryEnds)
{
    constexpr int numValues = 300;
    std::atomic<int> latest { 0 };
    AsyncInvokerWithArguments<int> invoker ([&] (int value) { latest = value; });

    // Each value is posted the moment its predecessor is seen, and no further post comes to its rescue.
    const std::jthread producer (
        [&] (const std::stop_token& stop)
        {
            // If the wait below times out, the jthread's destructor requests a stop, which ends
            // this spin so that it can join.
            for (int value = 1; value <= numValues; ++value)
                for (invoker.post (value); latest != value && ! stop.stop_requested();)
                    continue;
        });

    EXPECT_TRUE (test::waitUntil ([&] { return latest == numValues; }, std::chrono::seconds (120)));
}

// Writes what it hears to a log owned by the test, which can still be read after the recorder is
// deleted.
struct Recorder final : AsyncParameterListener, AsyncValueTreeListener, AsyncActionListener
{
    explicit Recorder (std::vector<juce::String>& eventLog) : events (eventLog) {}

    void asyncParameterChanged (const juce::String& id, float value) override
    {
        events.push_back (id + "=" + juce::String (value));
    }
    void asyncValueTreePropertyChanged (const juce::Identifier& name, const juce::var& value) override
    {
        events.push_back (name + "=" + value.toString());
    }
    void asyncValueTreeRedirected() override { events.emplace_back ("redirected"); }
    void asyncActionListenerCallback (const juce::String& message) override { events.push_back (message); }

    std::vector<juce::String>& events;
};

TEST (AsyncListeners, DeliverWhatWasReportedInOrderUnlessTheyAreGone)
{
    std::vector<juce::String> events;
    auto recorder = std::make_unique<Recorder> (events);
    juce::ValueTree tree ("tree");
    tree.addListener (recorder.get());
    AsyncValueTreeListener::ignoreProperty ("noise");

    onAnotherThread (
        [&]
        {
            // The ignored property and the added child leave no trace in the events, while both
            // changes of x are kept.
            tree.setProperty ("x", 1, nullptr).setProperty ("noise", 1, nullptr).setProperty ("x", 2, nullptr);
            tree.appendChild (juce::ValueTree ("child"), nullptr);
            tree = juce::ValueTree ("other");
            recorder->parameterChanged ("gain", 0.5f);
            static_cast<juce::ActionListener&> (*recorder).actionListenerCallback ("action");
        });

    // Called on the message thread, so it is heard at once, ahead of everything the other thread
    // queued.
    recorder->parameterChanged ("first", 0.25f);
    test::deliverPendingMessages();
    EXPECT_THAT (events, ElementsAre ("first=0.25", "x=1", "x=2", "redirected", "gain=0.5", "action"));

    events.clear();
    onAnotherThread ([&] { recorder->parameterChanged ("late", 1.0f); });
    tree.removeListener (recorder.get());
    // The late event is queued by now, and it must vanish with its recorder.
    recorder.reset();
    test::deliverPendingMessages();
    EXPECT_THAT (events, ElementsAre());
}
} // namespace
} // namespace tarn
