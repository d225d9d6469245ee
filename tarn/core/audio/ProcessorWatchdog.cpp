#include "tarn/core/audio/ProcessorWatchdog.h"

#include "tarn/core/async/CallNewestFirst.h"

#include <algorithm>
#include <limits>

namespace tarn
{
ProcessorWatchdog::ProcessorWatchdog (int tickIntervalMs) : intervalMs (std::max (tickIntervalMs, 1))
{
    timer.start (intervalMs);
}

void ProcessorWatchdog::prepare (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    sampleCount = 0;
    blockCount = 0;
    stalledMs = 0;
    lastSampleCount = 0;
}

void ProcessorWatchdog::blockProcessed (const juce::AudioBuffer<float>& buffer) noexcept
{
    ++blockCount;
    sampleCount += buffer.getNumSamples();
}

int ProcessorWatchdog::getSecondsProcessed() const noexcept
{
    return processing ? juce::roundToInt (static_cast<float> (sampleCount) / sampleRate) : 0;
}

void ProcessorWatchdog::timerCallback()
{
    const auto count = sampleCount.load();
    processing = lastSampleCount.exchange (count) != count;

    if (processing)
        stalledMs = 0;
    else if (stalledMs <= std::numeric_limits<int>::max() - intervalMs)
        stalledMs += intervalMs;

    callNewestFirst (listeners, [this] (Listener& listener) { listener.watchdogTicked (*this); });
}
} // namespace tarn
