#pragma once

#include "tarn/dsp/threading/RealtimeSafeAsyncJobSpooler.h"

#include <juce_events/juce_events.h>

namespace tarn
{
/** The one thread on which all instances in the process finish their learning. It lives until JUCE shuts down. */
class LearningThread final : public RealtimeSafeAsyncJobSpooler<32>, private juce::DeletedAtShutdown
{
public:
    /** Any thread. Only the call that creates it locks or allocates. */
    static LearningThread* getInstance();

private:
    LearningThread();
    ~LearningThread() override;
};
} // namespace tarn
