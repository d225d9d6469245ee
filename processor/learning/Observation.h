#pragma once

#include "lumio/Vector.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace processor
{
/** What learning has heard of the sidechain: the mean, lowest and highest power in each FFT bin. */
struct Observation
{
    /** The rate is in Hz. Allocates, and resets. */
    void prepare (float newSampleRate, int newFFTSize, int newNumFramesExpected);

    /** Forgets all frames. Does not allocate after prepare. */
    void reset();

    bool isValid() const noexcept { return isComplete && sampleRate > 0.0f; }

    /** The form in which projects store it. */
    juce::var toVar() const;

    /** Empty unless the value holds a positive sample rate and three power spectra. */
    static std::optional<Observation> fromVar (const juce::var& saved);

    float sampleRate = 0.0f;
    int fftSize = 0, numBins = 0;

    /** What the mean divides by. It is a frame or two more than ever arrive. */
    int numFramesExpected = 0;

    bool isComplete = false;
    lumio::Vector<float> meanPower, minPower, maxPower;
};
} // namespace processor
