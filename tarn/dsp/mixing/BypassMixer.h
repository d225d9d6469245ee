#pragma once

#include "tarn/dsp/mixing/Mixer.h"

namespace tarn
{
/** A click-free bypass or dry/wet control around a processor that works in place.

    For each block, push the input, let the processor run, and then call process with the result.
*/
class BypassMixer : public Mixer
{
public:
    BypassMixer (int maximumDelayInSamples, float fadeTimeInMilliseconds);

    /** Allocates. */
    void prepare (const juce::dsp::ProcessSpec&) override;
    using Mixer::prepare;

    /** Empties the delay line. */
    void reset() noexcept override { dryDelay.reset(); }

    /** Lines the dry signal up with the processor's latency. Limited to the constructor's maximum. */
    void setDryDelay (float samples) noexcept;

    /** Audio thread. Allocates only for a block that is larger than the prepared one. */
    void pushDrySamples (const juce::dsp::AudioBlock<const float>&);
    void pushDrySamples (const float* const* channels, int numChannels, int numSamples);

    /** Audio thread. A context's bypass flag has no say. */
    void process (const juce::dsp::AudioBlock<float>& wet) noexcept { Mixer::process (getDryBlock(), wet); }
    void process (const juce::dsp::ProcessContextReplacing<float>& wet) noexcept { process (wet.getOutputBlock()); }
    void process (float* const* wet, int numChannels, int numSamples) noexcept;

private:
    juce::dsp::AudioBlock<float> getDryBlock() noexcept { return dryBuffer; }

    const float maximumDelay;
    std::size_t numDelayedChannels = 0;
    juce::AudioBuffer<float> dryBuffer;
    juce::dsp::DelayLine<float> dryDelay;
};
} // namespace tarn
