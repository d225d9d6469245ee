/*
 * Turns the gaps between calls to update() into a rate from a fixed table, and calls the listeners
 * when that rate changes. reset() fills the history with the lowest rate, so a faster display is
 * reported only after the old entries have been pushed out.
 */
#include "tarn/opengl/FPSDetector.h"

#include <algorithm>
#include <array>

namespace tarn
{
namespace
{
constexpr std::array commonRates { 50.0f, 60.0f, 100.0f, 120.0f, 144.0f, 165.0f, 240.0f };
constexpr float steadySpreadInFramesPerSecond = 2.0f;

float nearestCommonRate (float rate)
{
    return *std::min_element (commonRates.begin(), commonRates.end(),
                              [rate] (float a, float b) { return std::abs (a - rate) < std::abs (b - rate); });
}
} // namespace

void FPSDetector::reset (Clock::time_point now)
{
    currentRate = commonRates.front();
    std::fill (history.begin(), history.end(), currentRate);
    lastFrameTime = now;
}

void FPSDetector::update (Clock::time_point now)
{
    const auto seconds = std::chrono::duration<float> (now - std::exchange (lastFrameTime, now)).count();

    std::shift_left (history.begin(), history.end(), 1);
    // A gap of zero counts as the highest rate instead of dividing by zero, and a long stall
    // counts as 50.
    history[historySize - 1] =
        seconds == 0.0f ? commonRates.back() : std::clamp (1.0f / seconds, commonRates.front(), commonRates.back());

    // Values from 59.2 to 60.8 spread by 1.6 and settle on 60. While one old 50 remains among
    // them, nothing is reported.
    if (lumio::max (history) - lumio::min (history) >= steadySpreadInFramesPerSecond)
        return;

    if (const auto rate = nearestCommonRate (lumio::mean (history)); rate != currentRate)
    {
        currentRate = rate;
        listeners.call ([rate] (Listener& listener) { listener.frameRateChanged (rate); });
    }
}

void FPSDetector::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void FPSDetector::removeListener (Listener* listener)
{
    listeners.remove (listener);
}
} // namespace tarn
