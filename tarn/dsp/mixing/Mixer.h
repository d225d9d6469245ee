#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <cstdint>

namespace tarn
{
/** Crossfades between a dry and a wet signal, and reaches each new mix in a straight line. It starts fully dry.

    A new mix is taken up at the end of a block in which no fade is left to run, so a fade is never bent, and only the
    last request made during one counts. Except where noted, the owner keeps setters and processing apart.
*/
class Mixer
{
public:
    virtual ~Mixer() = default;

    /** A fade that is running goes on, at the new rate. */
    virtual void prepare (const juce::dsp::ProcessSpec&);
    void prepare (int numChannels, int maximumBlockSize, float newSampleRate);

    virtual void reset() noexcept {}

    /** Any thread. The weight of the wet signal: values beyond 0 and 1 extrapolate. */
    void setMix (float mix) noexcept { requestedMix.store (mix); }
    void setBypassed (bool bypassed) noexcept { setMix (bypassed ? 0.0f : 1.0f); }

    void setFadeTime (float milliseconds) noexcept;
    void setSampleRate (float newSampleRate) noexcept;

    /** Audio thread. The result replaces the wet signal, as far as both sides have channels and samples. */
    void process (const juce::dsp::AudioBlock<const float>& dry, const juce::dsp::AudioBlock<float>& wet) noexcept;
    void process (const float* const* dry, float* const* wet, int numSamples, int numChannels) noexcept;

private:
    bool isFading() const noexcept { return rampPosition < rampLength && rampStart != rampTarget; }
    void updateRampLength() noexcept;
    void mixChannel (const float* dry, float* wet, std::size_t numSamples) const noexcept;
    void takeUpRequestedMix() noexcept;

    float sampleRate = 0.0f, fadeTimeMs = 0.0f;
    std::uint64_t rampPosition = 0, rampLength = 1;
    std::atomic<float> requestedMix { 0.0f };
    float rampTarget = 0.0f, rampStart = 0.0f;
};
} // namespace tarn
