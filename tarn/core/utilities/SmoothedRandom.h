#pragma once

#include <juce_core/juce_core.h>

namespace tarn
{
/** Uniform noise through a one-pole low-pass. A smoothing of 0 leaves it white; near 1 it wanders slowly. */
class SmoothedRandom
{
public:
    SmoothedRandom (juce::int64 seed, float initialValue, float smoothingFactor) noexcept
        : random (seed),
          smoothing (smoothingFactor),
          last (initialValue)
    {}

    /** Seeds itself randomly. */
    SmoothedRandom (float initialValue, float smoothingFactor) : smoothing (smoothingFactor), last (initialValue) {}

    /** The next value, between 0 and 1 if the initial value was. */
    float next() noexcept { return last = (1.0f - smoothing) * random.nextFloat() + smoothing * last; }

    float next (float minimum, float maximum) noexcept { return minimum + (maximum - minimum) * next(); }
    float next (juce::Range<float> range) noexcept { return next (range.getStart(), range.getEnd()); }

    void setSmoothing (float smoothingFactor) noexcept { smoothing = smoothingFactor; }

private:
    juce::Random random;
    float smoothing;
    float last;
};
} // namespace tarn
