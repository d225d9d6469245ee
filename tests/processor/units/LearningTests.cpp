/*
 * Drives a learning engine through its states and compares the events it reports with an expected
 * story. Samples go in through the engine's slot, an observer adds them up, and after a hundred
 * audible ones the sum is derived into a whole number, so each result tells which samples counted.
 * An offline learner derives within the call that completes the pass; a live one hands the job to
 * the shared learning thread, which the tests must wait for or hold. The last two tests check the
 * spectral observer and the coalescing of updates by themselves.
 */
#include "processor/ChannelLayout.h"
#include "processor/learning/LearningEngine.h"
#include "processor/learning/ObserverModel.h"
#include "tarn/core/async/CoalescedUpdate.h"
#include "tests/processor/HeldLearningThread.h"
#include "tests/support/Signals.h"

#include <gmock/gmock.h>

#include <atomic>
#include <future>
#include <mutex>
#include <numeric>
#include <thread>

using enum tarn::LearningState;
using testing::ElementsAre, test::Signal;

namespace
{
// The block keeps the address of the pointer it is given, not a copy. With a temporary such as
// data() the view lasts until the end of the full expression, so pass it on at once and do not
// store it.
juce::dsp::AudioBlock<const float> viewOf (const float* const& samples, std::size_t length)
{
    return { &samples, 1, length };
}

/** Adds up a hundred samples. */
struct SummingObserver final : tarn::ObserverModel<float>
{
    void prepare (const tarn::dsp::ExtendedProcessSpec&) override { reset(); }
    void reset() noexcept override { sum = 0.0f; }
    float getObservation() override { return sum; }
    std::uint64_t getRequiredNumSamples() const noexcept override { return 100; }
    // In amplitude this is 1e-5, so samples of 0.9e-5 count as silence.
    float getSignalThreshold() const noexcept override { return -100.0f; }

    void observe (juce::dsp::AudioBlock<const float> block,
                  tarn::ObservationCounter main,
                  tarn::ObservationCounter secondary) noexcept override
    {
        // Adds whatever it is given, even beyond the hundred. The tests rely on the engine to cut
        // the last block to what is still needed.
        sum = std::accumulate (block.getChannelPointer (0), block.getChannelPointer (0) + block.getNumSamples(), sum);
        main.countDown (block.getNumSamples());
        secondary.countDown (block.getNumSamples());
    }

    float sum = 0.0f;
};

struct Engine final : tarn::LearningController<float, int>
{
    using LearningController::LearningController;
    using LearningController::startSecondaryObservation;

    // Ends the jobs while the object is still whole, before the base destructor starts.
    ~Engine() override { shutDownJobs(); }
};

/** An engine that derives its observation unchanged, and the story of what it did. */
struct Learner final : tarn::DeriverModel<float, int>, tarn::LearningProgressListener, Engine::Listener
{
    explicit Learner (bool isOffline = false)
    {
        engine->setDeriver (this);
        engine->addListener (this);
        prepare (isOffline);
    }

    // The engine goes first, while the callbacks, the mutex and the events it may still reach
    // exist.
    ~Learner() override { engine.reset(); }

    void prepare (bool isOffline)
    {
        tarn::dsp::ExtendedProcessSpec spec;
        spec.set (tarn::dsp::ProcessSpecIds::isNonRealtime, isOffline);
        slot->prepare (spec);
    }

    void play (std::size_t length, float value = 1.0f)
    {
        const Signal samples (length, value);
        slot->processBlock (viewOf (samples.data(), length));
    }

    void collect()
    {
        // Exactly one full pass: a hundred samples of 1, so the result is 100.
        EXPECT_TRUE (engine->startCollecting());
        play (100);
    }

    int derive (const float& observation) override
    {
        // Runs on whichever thread derives, and may throw to make the job fail.
        whileDeriving();
        return static_cast<int> (observation);
    }

    void learningProgressChanged (double progress) override { shownProgress = progress; }
    void observationCompleted() override { note ("completed"); }
    void derivingStopped() override { note ("stopped"); }
    void learningFailed (const std::exception& error) override { note (error.what()); }
    void derivedParametersChanged (const int& result) override { note (std::to_string (result)); }

    void note (std::string event)
    {
        // Events may come from the learning thread as well as from the test.
        const std::scoped_lock lock (mutex);
        events.push_back (std::move (event));
    }

    std::vector<std::string> takeEvents()
    {
        const std::scoped_lock lock (mutex);
        // Empties the list, so each expectation sees just what happened since the one before.
        return std::exchange (events, {});
    }

    std::mutex mutex;
    std::vector<std::string> events;
    std::atomic<double> shownProgress { 0.0 };
    std::function<void()> whileDeriving = [] {};
    // Filled in by the engine's constructor and null again once the engine is gone. It has to be
    // declared before the engine, or its own initialiser would wipe out what the engine wrote.
    tarn::dsp::BlockCollector::Listener* slot = nullptr;
    std::unique_ptr<Engine> engine = std::make_unique<Engine> (slot, std::make_unique<SummingObserver>());
};
} // namespace

TEST (LearningEngine, CountsExactlyTheAudibleSamplesAcrossPauses)
{
    Learner learner (true);
    learner.play (50, 9.0f);
    ASSERT_TRUE (learner.engine->startCollecting());
    learner.play (30, 9.0f);
    ASSERT_TRUE (learner.engine->cancelCollecting());

    ASSERT_TRUE (learner.engine->startCollecting());
    learner.play (40);
    // Just below -100 dB, so these 500 samples must not advance the count. Neither may those
    // played before the start, before the cancelling or during the pause, whose 9s would show up
    // in the sum.
    learner.play (500, 0.9e-5f);
    ASSERT_TRUE (learner.engine->pauseCollecting());
    EXPECT_FALSE (learner.engine->startCollecting());
    learner.play (500, 9.0f);
    EXPECT_EQ (learner.engine->getProgress(), 0.4);

    ASSERT_TRUE (learner.engine->resumeCollecting());
    // Sixty of these are still needed: 40 * 1 + 60 * 2 = 160.
    learner.play (500, 2.0f);
    EXPECT_THAT (learner.takeEvents(), ElementsAre ("completed", "160"));
    EXPECT_EQ (learner.engine->getLearningState(), idle);
}

TEST (LearningEngine, ASecondaryObservationFeedsTheObserverWithoutAdvancingTheMainOne)
{
    Learner learner (true);
    learner.engine->startCollecting();
    learner.play (40);
    learner.engine->pauseCollecting();

    learner.engine->startSecondaryObservation (30);
    learner.play (20, 10.0f);
    EXPECT_TRUE (learner.engine->isSecondaryObservationActive());
    // Ten of the thirty are left, so the observer has now received 40 + 30 * 10 = 340, while the
    // main count stays at 40.
    learner.play (500, 10.0f);
    EXPECT_FALSE (learner.engine->isSecondaryObservationActive());
    EXPECT_EQ (learner.engine->getProgress(), 0.4);

    learner.engine->startSecondaryObservation (7);
    learner.engine->resumeCollecting();
    // The seven secondary samples fall within the sixty that the main pass still needs and are
    // added once: 340 + 60 = 400.
    learner.play (500);
    EXPECT_THAT (learner.takeEvents(), ElementsAre ("completed", "400"));
}

TEST (LearningEngine, AFailureReachesOnlyTheControllerWhoseJobItWas)
{
    Learner outer (true), nested (true), live;
    nested.whileDeriving = [] { throw std::runtime_error ("nested"); };
    live.whileDeriving = [] { throw std::runtime_error ("live"); };

    outer.whileDeriving = [&]
    {
        // The nested job runs here, inside the outer one on the same thread, while the live job
        // and the ownerless one fail on the learning thread. All three errors have passed before
        // the outer one is thrown.
        nested.collect();
        live.collect();
        EXPECT_TRUE (tarn::LearningThread::getInstance()->spool ([] { throw std::runtime_error ("nobody's"); }));
        test::waitForLearningJobs();
        throw std::runtime_error ("outer");
    };

    outer.collect();
    EXPECT_THAT (outer.takeEvents(), ElementsAre ("completed", "outer"));
    EXPECT_THAT (nested.takeEvents(), ElementsAre ("completed", "nested"));
    EXPECT_THAT (live.takeEvents(), ElementsAre ("completed", "live"));
}

TEST (LearningEngine, AnOfflineInstanceLeavesTheJobsOfALiveOneAlone)
{
    Learner live;
    live.whileDeriving = [thisThread = std::this_thread::get_id()]
    { EXPECT_NE (std::this_thread::get_id(), thisThread); };

    {
        const test::HeldLearningThread held;
        Learner offline (true);
        // The live job has to stay queued while the thread is held. Its hook would fail if the
        // offline learner, or its change to live, ran that job on this thread.
        live.collect();
        offline.collect();
        offline.prepare (false);

        EXPECT_THAT (offline.takeEvents(), ElementsAre ("completed", "100"));
        EXPECT_EQ (live.engine->getLearningState(), complete);
    }

    test::waitForLearningJobs();
    EXPECT_THAT (live.takeEvents(), ElementsAre ("completed", "100"));
}

TEST (LearningEngine, LosesNothingToAPrepareOrToDerivingDuringASecondPass)
{
    Learner learner;

    {
        const test::HeldLearningThread held;
        learner.collect();
        // Preparing resets the observer, yet the finished sum that waits for the held thread must
        // survive.
        learner.prepare (false);
    }

    test::waitForLearningJobs();
    EXPECT_THAT (learner.takeEvents(), ElementsAre ("completed", "100"));

    learner.engine->startCollecting();
    learner.play (50, 2.0f);
    // Derives the finished observation once more, so there is no second "completed". The pass
    // under way keeps its 50 samples and ends at 50 * 2 + 50 * 2 = 200.
    learner.engine->deriveAgain();
    test::waitForLearningJobs();
    learner.play (50, 2.0f);
    test::waitForLearningJobs();
    EXPECT_THAT (learner.takeEvents(), ElementsAre ("100", "completed", "200"));
}

TEST (LearningEngine, APrepareStartsAPassUnderWayOverWithItsProgressAtNothing)
{
    for (const bool isPaused : { false, true })
    {
        SCOPED_TRACE (isPaused ? "paused" : "collecting");
        Learner learner (true);
        ASSERT_TRUE (learner.engine->startCollecting());
        learner.play (40, 5.0f);
        ASSERT_EQ (learner.shownProgress.load(), 0.4);

        if (isPaused)
            learner.engine->pauseCollecting();

        learner.prepare (true);
        EXPECT_EQ (learner.shownProgress.load(), 0.0);

        // If the 40 samples had still counted, sixty more would complete the pass. If their sum
        // had survived, the result would be 300 instead of 100.
        learner.engine->resumeCollecting();
        learner.play (99);
        EXPECT_EQ (learner.engine->getLearningState(), collecting);
        learner.play (1);
        EXPECT_THAT (learner.takeEvents(), ElementsAre ("completed", "100"));
    }
}

TEST (LearningEngine, LeavesNoWorkForTheLearningThreadOnceItIsReset)
{
    Learner learner;
    const test::HeldLearningThread held;
    learner.collect();
    // The thread is held, so the result can arrive just if reset finishes the waiting job on this
    // thread.
    learner.engine->reset();

    EXPECT_THAT (learner.takeEvents(), ElementsAre ("completed", "100"));
}

TEST (LearningEngine, LosesNothingToAReaderOfTheOldObservation)
{
    Learner learner;
    learner.engine->setObservation (7.0f);

    // deriveNow holds the read lock, as a save does, until the learning thread has come to store.
    const auto testThread = std::this_thread::get_id();
    learner.whileDeriving = [&]
    {
        // The learning thread passes through this hook too, for the new observation, and must not
        // start another pass.
        if (std::this_thread::get_id() != testThread)
            return;

        learner.collect();
        // The lock cannot be had once the learning thread is at work on the job.
        EXPECT_TRUE (test::waitUntil (
            [] { return ! juce::ScopedTryLock (tarn::LearningThread::getInstance()->getLock()).isLocked(); }));
    };

    // The reader still gets the old 7, and the new sum of 100 must be stored after it lets go.
    EXPECT_EQ (learner.engine->deriveNow(), 7);
    test::waitForLearningJobs();
    EXPECT_THAT (learner.takeEvents(), ElementsAre ("completed", "100"));
}

TEST (LearningEngine, ReturnsToIdleWhenAJobFailsOrIsRefused)
{
    Learner learner (true);
    learner.whileDeriving = [] { throw std::runtime_error ("broken"); };
    learner.collect();
    EXPECT_THAT (learner.takeEvents(), ElementsAre ("completed", "broken"));

    learner.engine->setDeriver (nullptr);
    // Drops whatever taking the deriver away may have reported.
    learner.takeEvents();
    learner.collect();
    EXPECT_THAT (learner.takeEvents(), ElementsAre ("completed", testing::HasSubstr ("without an active deriver")));

    learner.prepare (false);
    std::optional<test::HeldLearningThread> held (std::in_place);

    // The thread takes one more job out of the queue before it meets the lock, so one attempt may get through.
    const auto isRefused = [&]
    {
        // Fills the queue until it takes no more, so that the job of the next pass is turned away.
        while (tarn::LearningThread::getInstance()->spool ([] {}))
            continue;

        learner.engine->abandonJobs();
        learner.takeEvents();
        learner.collect();
        return learner.engine->getLearningState() == idle;
    };

    ASSERT_TRUE (isRefused() || isRefused());
    EXPECT_THAT (learner.takeEvents(), ElementsAre ("completed", "stopped"));

    // The thread has to be let go first, or the wait for its jobs could not end.
    held.reset();
    test::waitForLearningJobs();
}

TEST (LearningEngine, DestructionWaitsForARunningJobAndVoidsQueuedOnes)
{
    Learner running, queued;
    std::promise<void> hasStarted, mayFinish;
    running.whileDeriving = [&]
    {
        hasStarted.set_value();
        mayFinish.get_future().wait();
    };

    running.collect();
    ASSERT_EQ (hasStarted.get_future().wait_for (std::chrono::seconds (30)), std::future_status::ready);
    queued.collect();
    // Must return although the learning thread is still busy with the other learner's job.
    queued.engine.reset();

    auto destruction = std::async (std::launch::async, [&] { running.engine.reset(); });
    // Running into the timeout is what is wanted: the destructor is still waiting for the job.
    EXPECT_EQ (destruction.wait_for (std::chrono::milliseconds (100)), std::future_status::timeout);
    mayFinish.set_value();
    destruction.get();

    test::waitForLearningJobs();
    EXPECT_THAT (queued.takeEvents(), ElementsAre ("completed"));
    EXPECT_EQ (queued.slot, nullptr);
}

TEST (ObserverModel, MeasuresTheMeanSquareOfAToneOnceForEachSidechainChannel)
{
    tarn::dsp::ExtendedProcessSpec spec (48000.0, 512, 1);
    processor::ChannelLayout { 2, 2 }.writeTo (spec);

    processor::ObserverModel observer;
    observer.prepare (spec);
    ASSERT_EQ (observer.getRequiredNumSamples(), 336000u);

    // At 1500 Hz the tone sits exactly on bin 64 and runs for 7 s. Its mean square is 0.125, which
    // two sidechain channels double to 0.25.
    const auto tone = test::sine (336000, 64 * 48000.0 / 2048, 48000.0, 0.5f);
    std::uint64_t remaining = tone.size() + 1000;
    observer.observe (viewOf (Signal (512).data(), 512), { true, &remaining }, {});
    observer.observe (viewOf (tone.data(), tone.size()), { true, &remaining }, {});
    // The silent block before the tone has not been counted, so the extra 1000 are all left.
    EXPECT_EQ (remaining, 1000u);

    // Of 656 frames, the first three are not yet full.
    const auto observation = observer.getObservation();
    EXPECT_EQ (observation.numFramesExpected, 658);
    EXPECT_NEAR (observation.maxPower[64], 0.25f, 1.0e-4f);
    // The three partly filled frames catch about 0.09, 0.5 and 0.91 of the window. Squared, these
    // add up to some 1.1 frames on top of the 653 full ones. The divisor is the number of frames
    // expected, not the 656 that came.
    EXPECT_NEAR (observation.meanPower[64], 0.25f * 654.1f / 658.0f, 1.0e-4f);
    EXPECT_LT (observation.minPower[64], 0.01f);
}

TEST (CoalescedUpdate, NeverOverlapsAndEndsOnTheLastChange)
{
    tarn::CoalescedUpdate update;
    std::atomic<int> source { 0 }, numInside { 0 };
    int copy = 0;

    const auto change = [&]
    {
        for (int i = 0; i < 20000; ++i)
        {
            ++source;
            update.run (
                [&]
                {
                    EXPECT_EQ (++numInside, 1);
                    // The copy is a plain int, so the updates have to be kept apart and in order
                    // by the class under test.
                    copy = source;
                    --numInside;
                });
        }
    };

    {
        // Leaving this scope joins the threads, so the copy is read after the last of the 3 *
        // 20000 changes.
        const std::jthread threads[] { std::jthread (change), std::jthread (change), std::jthread (change) };
    }

    EXPECT_EQ (copy, 60000);
}
