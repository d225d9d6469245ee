#pragma once

#include "vexa/core/threading/MessageThreadTimer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

namespace tarn
{
/** Lets the message thread see whether audio is being processed, by checking at each tick that a count has moved. */
class ProcessorWatchdog
{
public:
    struct Listener
    {
        virtual ~Listener() = default;

        /** Message thread, at every tick. The last listener added is called first, and may remove itself. */
        virtual void watchdogTicked (ProcessorWatchdog&) = 0;
    };

    /** Starts ticking. */
    explicit ProcessorWatchdog (int tickIntervalMs);

    /** Message thread. */
    void addListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void removeListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

    /** Starts all counts afresh. */
    void prepare (float newSampleRate) noexcept;

    /** Audio thread, for every block. */
    void blockProcessed (const juce::AudioBuffer<float>&) noexcept;

    /** Whether any samples came between the last two ticks. Any thread, like the three below. */
    bool isProcessing() const noexcept { return processing; }

    /** The time without samples, in whole ticks. */
    int getStalledMs() const noexcept { return stalledMs; }

    std::int64_t getBlockCount() const noexcept { return blockCount; }

    /** Since prepare, to the nearest second. It reads 0 while nothing is being processed. */
    int getSecondsProcessed() const noexcept;

private:
    void timerCallback();

    const int intervalMs;
    juce::Array<Listener*> listeners;
    std::atomic<std::int64_t> lastSampleCount { 0 }, sampleCount { 0 }, blockCount { 0 };
    std::atomic<int> stalledMs { 0 };
    std::atomic<bool> processing { false };
    std::atomic<float> sampleRate { 44100.0f };
    vexa::MessageThreadTimer timer { [this] { timerCallback(); } };
};
} // namespace tarn
