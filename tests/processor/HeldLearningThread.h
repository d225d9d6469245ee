#pragma once

#include "processor/learning/LearningThread.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace test
{
/** While this lives, jobs queue up. */
struct HeldLearningThread
{
    juce::ScopedLock lock { tarn::LearningThread::getInstance()->getLock() };
};

/** Returns when the jobs that this thread has posted have run. */
inline void waitForLearningJobs()
{
    const auto isDone = std::make_shared<std::atomic<bool>> (false);

    ASSERT_TRUE (waitUntil ([&] { return tarn::LearningThread::getInstance()->spool ([isDone] { *isDone = true; }); }));
    ASSERT_TRUE (waitUntil ([&] { return isDone->load(); }));
}
} // namespace test
