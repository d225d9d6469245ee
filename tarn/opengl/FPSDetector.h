#pragma once

#include "lumio/lumio.h"

#include <juce_core/juce_core.h>

#include <chrono>

namespace tarn
{
/** Tells which of the common display refresh rates a renderer runs at, once ten frames in a row agree. Not thread-safe.
 */
class FPSDetector
{
public:
    using Clock = std::chrono::steady_clock;

    struct Listener
    {
        virtual ~Listener() = default;

        /** In frames per second, on the thread that calls update(). */
        virtual void frameRateChanged (float newRate) = 0;
    };

    FPSDetector() { reset(); }

    /** Starts again from 50 frames per second. */
    void reset (Clock::time_point now = Clock::now());

    /** Call it once for each frame. */
    void update (Clock::time_point now = Clock::now());

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

private:
    static constexpr size_t historySize = 10;

    float currentRate = 0.0f;
    lumio::Array<float, historySize> history;
    Clock::time_point lastFrameTime;
    juce::ListenerList<Listener> listeners;
};
} // namespace tarn
