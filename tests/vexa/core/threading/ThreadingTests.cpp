/*
 * Checks the pieces that carry work between threads: a list that may be changed while it is
 * walked, a bounded ring, a queue that hands distinct ints to processItem, and a timer. The simple
 * cases compare exact orders; the racing cases run real threads and count violations in atomics,
 * which are compared once the race is over. Queue cases enqueue first and then let the test thread
 * run the message loop, because delivery depends on the queue's timer. Threads are declared after
 * the objects they use, so they are joined before those objects go.
 */
#include "vexa/core/threading/AtomicList.h"
#include "vexa/core/threading/MessageThreadExecutionQueue.h"

#include "tests/support/AllocationCounter.h"
#include "tests/support/MessageLoop.h"

#include <gmock/gmock.h>

#include <future>
#include <numeric>
#include <thread>

namespace vexa
{
namespace
{
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

// Returns the first letter of each visited entry, in visiting order. The letter is noted before
// onEach runs, so an entry that its own callback removes still shows in the result.
std::string walk (
    const AtomicList<const char*>& list, const std::function<void (const char*)>& onEach = [] (auto) {})
{
    std::string visited;

    list.forEach (
        [&] (const char* entry)
        {
            visited += *entry;
            onEach (entry);
        });

    return visited;
}

struct AtomicListOfLetters : testing::Test
{
    AtomicListOfLetters()
    {
        for (const auto* entry : { a, b, c })
            list.push (entry);
    }

    // Callbacks compare these pointers, not the text, so a letter has to be passed as its member
    // and not as a fresh literal.
    const char *const a = "a", *const b = "b", *const c = "c", *const d = "d";
    AtomicList<const char*> list;
};

TEST_F (AtomicListOfLetters, WalksNewestFirstAndRemovesTheNewestOccurrence)
{
    // The list now reads a c b a. Removing a must take the front one and leave "cba"; taking the
    // oldest would leave "acb".
    list.push (a);
    EXPECT_EQ (walk (list), "acba");
    EXPECT_TRUE (list.remove (a));
    EXPECT_FALSE (list.remove (d));
    EXPECT_EQ (walk (list), "cba");

    int numCalls = 0;
    // The comma expression counts the visit before comparing. The walk meets c, then b, and has to
    // stop there, hence two calls.
    EXPECT_TRUE (list.anyOf ([&] (auto* entry) { return ++numCalls, entry == b; }));
    EXPECT_EQ (numCalls, 2);

    list.clear();
    EXPECT_EQ (walk (list), "");
}

TEST_F (AtomicListOfLetters, LetsACallChangeTheListEvenInANestedWalk)
{
    const auto replaceB = [&] (const char* entry)
    {
        // The push depends on remove succeeding, so d is added once at most, however often b is
        // met.
        if (entry == b && list.remove (b))
            list.push (d);
    };

    const auto nestAtB = [&] (const char* entry)
    {
        // The nested walk starts afresh while the outer one stands on b. It still reads "cba": b
        // was noted before its removal, and d goes in at the front, behind the walk.
        if (entry == b)
            EXPECT_EQ (walk (list, replaceB), "cba");
    };

    // The outer walk must get from b to a although b was removed beneath it.
    EXPECT_EQ (walk (list, nestAtB), "cba");
    EXPECT_EQ (walk (list), "dca");
}

TEST_F (AtomicListOfLetters, HoldsNothingAfterACallThrows)
{
    EXPECT_THROW (walk (list, [] (auto) { throw std::runtime_error ("failed"); }), std::runtime_error);
    // The walk above was cut short at c, its first entry. Had it left anything held, a removal
    // from another thread could wait for ever here.
    EXPECT_TRUE (std::async (std::launch::async, [&] { return list.remove (c); }).get());
}

TEST (AtomicList, NeverCallsAnEntryAfterItsRemovalHasReturned)
{
    struct Entry
    {
        std::atomic<int> numCalls { 0 };
        std::atomic<bool> isRemoved { false };
    };

    AtomicList<Entry*> list;
    std::atomic<int> numLateCalls { 0 };

    const auto keepWalking = [&] (std::stop_token stop)
    {
        const auto call = [&] (Entry* entry)
        {
            ++entry->numCalls;
            // Yielding in mid-call widens the gap in which a removal could wrongly return while
            // the call is still running.
            std::this_thread::yield();
            numLateCalls += entry->isRemoved;
        };

        while (! stop.stop_requested())
            list.forEach (call);
    };

    std::vector<Entry> entries (100);

    {
        // Leaving this block requests a stop and joins both walkers, so the entries outlive them
        // and numLateCalls is final when it is checked.
        const std::jthread first (keepWalking), second (keepWalking);

        for (auto& entry : entries)
        {
            list.push (&entry);

            // Waits until a walker has really called the entry, so that the removal competes with
            // live walks.
            while (entry.numCalls == 0)
                std::this_thread::yield();

            EXPECT_TRUE (list.remove (&entry));
            // Set only after remove has returned, so a call that sees it true has overlapped or
            // followed a finished removal.
            entry.isRemoved = true;
        }
    }

    EXPECT_EQ (numLateCalls, 0);
}

TEST (LockFreeRing, KeepsOrderAndCapacityWhileItsCountersWrap)
{
    // Both starts lie 32 below a boundary, 2^31 and 2^32. The 64 pushes of the first lap therefore
    // cross the sign bit or wrap to zero halfway through.
    for (const std::uint32_t firstNumber : { 0x7fff'ffe0u, 0xffff'ffe0u })
    {
        LockFreeRing<int, 64> ring (firstNumber);

        for (int lap = 0; lap < 3; ++lap)
        {
            for (int i = 0; i < 64; ++i)
                EXPECT_TRUE (ring.tryPush (i));

            EXPECT_FALSE (ring.tryPush (64));

            for (int i = 0; i < 64; ++i)
                EXPECT_EQ (ring.tryPop(), i);

            EXPECT_EQ (ring.tryPop(), std::nullopt);
        }
    }
}

TEST (LockFreeRing, HandsEachItemOverOnceAndInItsProducersOrderWhileItKeepsFillingUp)
{
    // The producer sits above bit 24 and the running number below it, so item 5 of producer 2 is
    // 0x02000005. itemsEach must stay below 2^24 or the two would mix.
    constexpr std::uint32_t numProducers = 3, itemsEach = 20'000, producerShift = 24;

    LockFreeRing<std::uint32_t, 64> ring (0xffff'ff00u);
    std::vector<std::jthread> producers;

    for (std::uint32_t producer = 0; producer < numProducers; ++producer)
    {
        producers.emplace_back (
            [&ring, producer] (std::stop_token stop)
            {
                // A full ring makes the producer retry. The stop request ends the retries if the
                // reader has given up at its deadline, so joining cannot hang.
                for (std::uint32_t i = 0; i < itemsEach; ++i)
                    while (! ring.tryPush ((producer << producerShift) | i) && ! stop.stop_requested())
                        std::this_thread::yield();
            });
    }

    std::vector<std::uint32_t> nextOfEach (numProducers, 0);
    std::uint32_t numOutOfTurn = 0;
    const auto deadline = std::chrono::steady_clock::now() + 60s;

    for (auto numLeft = numProducers * itemsEach; numLeft > 0 && std::chrono::steady_clock::now() < deadline;)
    {
        if (const auto item = ring.tryPop())
        {
            auto& next = nextOfEach.at (*item >> producerShift);
            // Compares the low 24 bits with the number due from that producer, so a lost, repeated
            // or swapped item counts as out of turn.
            numOutOfTurn += (*item & ((1u << producerShift) - 1)) != next;
            ++next;
            --numLeft;
        }
    }

    EXPECT_EQ (numOutOfTurn, 0u);
    EXPECT_THAT (nextOfEach, testing::Each (itemsEach));
    EXPECT_EQ (ring.tryPop(), std::nullopt);
}

struct Queue : MessageThreadExecutionQueue<int>
{
    // Shuts down while this class is still whole, since a later delivery would call processItem on
    // an object whose derived part is gone.
    ~Queue() override { shutDownQueue(); }

    void processItem (int item) override
    {
        delivered.push_back (item);

        // The copy keeps the function alive if the call destroys onItem with the queue. No member
        // may be touched after the call.
        const auto handler = onItem; // which may destroy the queue
        handler (item);
    }

    [[nodiscard]] bool waitUntilIdle()
    {
        return test::waitUntil ([this] { return ! isTimerRunning(); });
    }

    std::vector<int> delivered;
    std::function<void (int)> onItem = [] (int) {};
};

TEST (MessageThreadExecutionQueue, DeliversDistinctItemsInTheOrderFirstSeenAndThenRests)
{
    Queue queue;

    // The second 3 and the second 1 arrive while their equals still wait, so they add nothing.
    // Once delivered, 3 is accepted again below.
    for (const int item : { 3, 1, 3, 2, 1, 0 })
        queue.enqueue (item);

    ASSERT_TRUE (queue.waitUntilIdle());
    EXPECT_THAT (queue.delivered, ElementsAre (3, 1, 2, 0));

    queue.enqueue (3);
    ASSERT_TRUE (queue.waitUntilIdle());
    EXPECT_THAT (queue.delivered, ElementsAre (3, 1, 2, 0, 3));
}

TEST (MessageThreadExecutionQueue, IsWokenWithoutAllocatingHoweverManyThereAre)
{
    std::vector<Queue> queues (200);

    std::thread (
        [&]
        {
            const test::AllocationCounter allocations;

            for (auto& queue : queues)
                for (const int item : { 1, 2 })
                    queue.enqueue (item);

            EXPECT_EQ (allocations.count(), 0u);
        })
        .join();

    for (auto& queue : queues)
    {
        ASSERT_TRUE (queue.waitUntilIdle());
        EXPECT_THAT (queue.delivered, ElementsAre (1, 2));
    }
}

TEST (MessageThreadExecutionQueue, LosesNothingToAFullRingOrAThrowingHandler)
{
    std::vector<int> items (3000);
    std::iota (items.begin(), items.end(), 0);

    Queue queue;
    queue.onItem = [] (int item)
    {
        if (item == 5)
            throw std::runtime_error ("failed");
    };

    for (const int item : items)
        queue.enqueue (item);

    // Called directly, so this single pass must deliver all 3000 items. Item 5 is recorded before
    // its handler throws, and the exception must neither escape nor stop item 6 and those after
    // it.
    queue.timerCallback();
    EXPECT_EQ (queue.delivered, items);
}

TEST (MessageThreadExecutionQueue, GathersItemsWhileItsTimerMayNotStart)
{
    Queue queue;
    queue.setTimerAutoStart (false);
    queue.enqueue (1);
    test::runMessageLoopFor (20ms);
    EXPECT_THAT (queue.delivered, IsEmpty());

    // Must also start the timer for the item already waiting; otherwise the queue would count as
    // idle at once and delivered would stay empty.
    queue.setTimerAutoStart (true);
    ASSERT_TRUE (queue.waitUntilIdle());
    EXPECT_THAT (queue.delivered, ElementsAre (1));
}

TEST (MessageThreadExecutionQueue, StrandsNothingThatArrivesAsItFallsIdle)
{
    constexpr int numItems = 300;

    Queue queue;
    std::atomic<int> numDelivered { 0 };
    queue.onItem = [&] (int) { ++numDelivered; };

    // Each item is sent the moment the one before has been handled, which is when the queue decides to stop.
    const std::jthread producer (
        [&] (std::stop_token stop)
        {
            for (int item = 0; item < numItems; ++item)
            {
                queue.enqueue (item);

                // The count equals item until that item has been handled: item 0 is waited for
                // while the count is 0.
                while (numDelivered == item && ! stop.stop_requested())
                    std::this_thread::yield();
            }
        });

    EXPECT_TRUE (test::waitUntil ([&] { return numDelivered == numItems; }, 120s));
}

TEST (MessageThreadExecutionQueue, TakesItemsFromSeveralThreadsAtOnce)
{
    constexpr int numProducers = 3, itemsEach = 1500;

    Queue queue;
    std::vector<std::jthread> producers;

    for (int producer = 0; producer < numProducers; ++producer)
    {
        producers.emplace_back (
            [&queue, producer]
            {
                for (int i = 0; i < itemsEach; ++i)
                    queue.enqueue (producer * itemsEach + i);
            });
    }

    std::vector<int> expected (numProducers * itemsEach);
    std::iota (expected.begin(), expected.end(), 0);

    // Waits for the number of items and not for idleness, as the queue may rest briefly while the
    // producers are still sending.
    ASSERT_TRUE (test::waitUntil ([&] { return queue.delivered.size() >= expected.size(); }));
    std::ranges::sort (queue.delivered);
    EXPECT_EQ (queue.delivered, expected);
}

TEST (MessageThreadExecutionQueue, CanBeDestroyedByOneOfItsItems)
{
    int numCalls = 0;
    auto queue = std::make_unique<Queue>();

    queue->onItem = [&] (int)
    {
        ++numCalls;
        // Destroys the queue from inside its own processItem. Item 2 is still waiting and must be
        // dropped, which leaves one call.
        queue.reset();
    };

    queue->enqueue (1);
    queue->enqueue (2);
    ASSERT_TRUE (test::waitUntil ([&] { return queue == nullptr; }));
    EXPECT_EQ (numCalls, 1);
}

TEST (MessageThreadTimer, IsSilentOnceDestroyedOnAnotherThread)
{
    std::atomic<int> numLateCalls { 0 };

    auto host = std::async (std::launch::async,
                            [&]
                            {
                                for (int i = 0; i < 50; ++i)
                                {
                                    // Goes from 0 to 1 when the timer calls, and to 2 once the
                                    // timer is destroyed. A call that starts late makes it 3 and
                                    // one still running reads 2, so both exceed 1. Shared
                                    // ownership keeps it valid even for such a call.
                                    const auto phase = std::make_shared<std::atomic<int>> (0);

                                    auto timer = std::make_unique<MessageThreadTimer> (
                                        [&numLateCalls, phase]
                                        {
                                            *phase |= 1;
                                            std::this_thread::yield();
                                            numLateCalls += *phase > 1;
                                        });

                                    timer->start (1);

                                    while (*phase == 0)
                                        std::this_thread::yield();

                                    timer.reset();
                                    *phase = 2;
                                }
                            });

    // The host thread waits for timer calls, so this thread has to keep the message loop running
    // until it is done.
    ASSERT_TRUE (test::waitUntil ([&] { return host.wait_for (0s) == std::future_status::ready; }));
    EXPECT_EQ (numLateCalls, 0);
}
} // namespace
} // namespace vexa
