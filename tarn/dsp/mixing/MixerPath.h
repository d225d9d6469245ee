#pragma once

#include "tarn/dsp/buffers/CircularAudioBuffer.h"
#include "tarn/dsp/mixing/MixerTap.h"

#include <atomic>

namespace tarn::dsp
{
/** The gain of one of a mixer's paths. It starts muted, and moves to each new target in a straight line. */
class MixerGain
{
public:
    static constexpr double rampSeconds = 0.02;

    /** Any thread. The mixer passes the target on to rampTo or jumpTo. */
    void setTarget (float newTarget) noexcept { target.store (newTarget); }
    float getTarget() const noexcept { return target.load(); }

    void prepare (double sampleRate) noexcept { value.reset (sampleRate, rampSeconds); }

    /** Audio thread, as is everything below. */
    void rampTo (float gain) noexcept { value.setTargetValue (gain); }
    void jumpTo (float gain) noexcept { value.setCurrentAndTargetValue (gain); }

    bool isMuted() const noexcept { return ! value.isSmoothing() && value.getTargetValue() == 0.0f; }

    /** A gain of 0 gives exact zeros, even from NaN or infinity. */
    void applyTo (juce::dsp::AudioBlock<float> block) noexcept;

private:
    std::atomic<float> target { 0.0f };
    juce::SmoothedValue<float> value;
};

/** Delays what a MixerTap has recorded and adds it to a mixer's output. */
class MixerTapProcessor
{
public:
    /** The source is not owned. Set it before the first block. */
    void setSource (MixerTap& newSource) noexcept { source = &newSource; }

    /** Allocates and clears the delay line. */
    void prepare (const ExtendedProcessSpec& spec, std::size_t maximumDelayInSamples);
    void reset() noexcept;

    /** In samples, rounded to the nearest and limited to the prepared maximum. Only while audio is stopped. */
    void setDelay (float samples) noexcept;

    /** Any thread. */
    void setGain (float target) noexcept { gain.setTarget (target); }
    MixerGain& getGain() noexcept { return gain; }

    /** Audio thread. The delay line is fed even while the tap is muted, so that it fades in with the right audio. */
    void process (juce::dsp::AudioBlock<float> output) noexcept;

private:
    MixerTap* source = nullptr;
    CircularAudioBuffer delayLine;
    std::size_t delay = 0, maximumDelay = 0;
    MixerGain gain;
    MultiChannelBuffer buffer;
};
} // namespace tarn::dsp
