#include "processor/learning/LearningThread.h"

#include <atomic>
#include <mutex>

namespace tarn
{
namespace
{
// JUCE's singleton macros would read a plain pointer outside their lock.
constinit std::atomic<LearningThread*> instance { nullptr };
constinit std::mutex creationMutex;
} // namespace

LearningThread::LearningThread() : RealtimeSafeAsyncJobSpooler ("korvala async learning thread") {}

LearningThread::~LearningThread()
{
    instance = nullptr;
    stop();
}

LearningThread* LearningThread::getInstance()
{
    if (instance == nullptr)
    {
        const std::scoped_lock lock (creationMutex);

        if (instance == nullptr)
            instance = new LearningThread();
    }

    return instance;
}
} // namespace tarn
