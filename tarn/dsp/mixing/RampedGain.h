#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace tarn::dsp
{
/** Mutes and unmutes a signal without clicks. It starts unmuted, and a change made during a fade waits for its end. */
class RampedGain
{
public:
    /** Any thread. */
    void setMuted (bool muted) noexcept { targetGain.store (muted ? 0.0f : 1.0f); }

    /** Both from one thread, which need not be the audio thread. They count from the next fade on. */
    void setFadeTime (float milliseconds) noexcept;
    void setSampleRate (float newSampleRate) noexcept;

    /** Audio thread. */
    void process (juce::AudioBuffer<float>&) noexcept;
    void process (float* const* channels, int numSamples, int numChannels) noexcept;

private:
    void updateRampLength() noexcept;

    float sampleRate = 0.0f, fadeTimeMs = 20.0f;
    std::atomic<int> rampLength { 1 };
    std::atomic<float> targetGain { 1.0f };
    float rampEnd = 1.0f, currentGain = 1.0f;
    int rampRemaining = 0;
};
} // namespace tarn::dsp
