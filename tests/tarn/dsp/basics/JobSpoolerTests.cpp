/*
 * Exercises a spooler that hands jobs to a background thread: their order, failures, running at
 * once on request, refusal when full, and reuse of storage. Jobs report through atomics, or
 * through data read after an atomic flag, because most run on another thread than the checks. What
 * a job captures is declared before the spooler, whose destructor therefore stops the thread while
 * those objects still exist.
 */
#include "tarn/dsp/threading/RealtimeSafeAsyncJobSpooler.h"

#include "tests/support/AllocationCounter.h"
#include "tests/support/MessageLoop.h"

#include <gmock/gmock.h>

#include <latch>
#include <thread>

namespace tarn
{
namespace
{
struct Spooler : RealtimeSafeAsyncJobSpooler<32>
{
    Spooler() : RealtimeSafeAsyncJobSpooler ("test spooler", 64, juce::Thread::Priority::normal, 1) {}
    // Stops the thread while this class is still whole. Once the base destructor runs, a failing
    // job could no longer reach the override or the counter.
    ~Spooler() override { stop(); }

    using RealtimeSafeAsyncJobSpooler::stop;
    void handleJobException (const std::exception&) override { ++failures; }

    std::atomic<int> failures { 0 };
};

TEST (JobSpooler, RunsJobsInOrderOnItsThreadAndSurvivesFailures)
{
    std::vector<int> order;
    std::atomic<bool> done { false };
    juce::String threadName;
    Spooler spooler;

    ASSERT_TRUE (spooler.spool ([&] { order.push_back (1); }));
    ASSERT_TRUE (spooler.spool ([] { throw std::runtime_error ("failed"); }));
    // An empty job is accepted too, and running it counts as the second failure.
    ASSERT_TRUE (spooler.spool (Spooler::Job()));
    ASSERT_TRUE (spooler.spool ([&] { order.push_back (2); }));
    ASSERT_TRUE (spooler.spool (
        [&]
        {
            threadName = juce::Thread::getCurrentThread()->getThreadName();
            done = true;
        }));

    // Seeing the flag also makes the earlier writes to order and threadName visible to this
    // thread.
    ASSERT_TRUE (test::waitUntil ([&] { return done.load(); }));
    EXPECT_THAT (order, testing::ElementsAre (1, 2));
    EXPECT_EQ (spooler.failures, 2);
    EXPECT_EQ (threadName, "test spooler");
}

TEST (JobSpooler, OneClientRenderingOfflineLeavesTheOthersJobsAlone)
{
    std::atomic<int> queuedRuns { 0 };
    auto ranAtOnce = false;
    Spooler spooler;

    {
        // Keeps the spooler's thread from running queued jobs, while this thread, which owns the
        // lock, can still run one itself.
        const juce::ScopedLock holdBackJobs (spooler.getLock());

        ASSERT_TRUE (spooler.spool ([&] { ++queuedRuns; }));
        // The true makes the job run inside this call. Its exception goes to the same handler, and
        // the call still reports success.
        ASSERT_TRUE (spooler.spool (
            [&]
            {
                ranAtOnce = true;
                throw std::runtime_error ("failed");
            },
            true));
        ASSERT_TRUE (spooler.spool ([&] { ++queuedRuns; }));

        EXPECT_TRUE (ranAtOnce);
        EXPECT_EQ (spooler.failures, 1);
        EXPECT_EQ (queuedRuns, 0);
    }

    EXPECT_TRUE (test::waitUntil ([&] { return queuedRuns == 2; }));
}

TEST (JobSpooler, RefusesJobsRatherThanAllocateAndReleasesThoseItNeverRan)
{
    const auto runs = std::make_shared<int> (0);

    {
        Spooler spooler;
        spooler.stop();

        const test::AllocationCounter allocations;
        int accepted = 0;

        // With the thread stopped nothing drains the queue, so the loop ends when it is full. Each
        // accepted job holds one copy of runs, hence accepted + 1 owners.
        while (spooler.spool ([runs] { ++*runs; }))
            ++accepted;

        EXPECT_EQ (allocations.count(), 0u);
        EXPECT_GE (accepted, 64);
        EXPECT_EQ (runs.use_count(), accepted + 1);
    }

    EXPECT_EQ (*runs, 0);
    EXPECT_EQ (runs.use_count(), 1);
}

TEST (JobSpooler, ReusesItsStorageForAsLongAsJobsKeepComing)
{
    // Relaxed, so that the queue alone has to order each reuse after the job that was there before.
    std::atomic<int> runs { 0 };
    Spooler spooler;

    for (int spooled = 0; spooled < 4000;)
    {
        // A burst of 50 stays below the 64 jobs that the test above finds room for, and the wait
        // lets it drain, so 4000 jobs have to go through reused places.
        for (int burst = 0; burst < 50; ++burst, ++spooled)
            ASSERT_TRUE (spooler.spool ([&runs] { runs.fetch_add (1, std::memory_order_relaxed); }));

        ASSERT_TRUE (test::waitUntil ([&] { return runs.load (std::memory_order_relaxed) == spooled; }));
    }
}

TEST (JobSpooler, TakesJobsFromMoreThreadsThanItHasSlots)
{
    constexpr int numThreads = 36, jobsEach = 40;
    std::atomic<int> runs { 0 };
    std::latch allAlive (numThreads);
    Spooler spooler;
    // Declared after the spooler, so the threads are joined before it is destroyed.
    std::vector<std::jthread> threads;

    for (int i = 0; i < numThreads; ++i)
        threads.emplace_back (
            [&]
            {
                // Holds back the jobs until the last thread has started, so that all 36 are alive
                // together.
                allAlive.arrive_and_wait();

                for (int job = 0; job < jobsEach; ++job)
                    EXPECT_TRUE (spooler.spool ([&runs] { ++runs; }));
            });

    EXPECT_TRUE (test::waitUntil ([&] { return runs == numThreads * jobsEach; }));
}
} // namespace
} // namespace tarn
