#pragma once

#include "tarn/dsp/buffers/MultiChannelBuffer.h"
#include "tarn/dsp/core/ExtendedProcessSpec.h"

#include <juce_dsp/juce_dsp.h>

namespace tarn::dsp
{
/** A stage that records the block passing through it, for a mixer further on to blend back in. */
class MixerTap
{
public:
    virtual ~MixerTap() = default;

    void prepare (const ExtendedProcessSpec& spec);
    void reset() noexcept;

    /** Audio thread. */
    void process (juce::dsp::AudioBlock<const float> block) noexcept;

    /** Audio thread. The last block recorded, or the largest block of silence if there has been none. */
    juce::dsp::AudioBlock<float> getOutput() noexcept;

protected:
    virtual void onPrepare (const ExtendedProcessSpec&) {}
    virtual void onReset() noexcept {}

    /** Fills the recording. The default copies the input. */
    virtual void processInput (const juce::dsp::ProcessContextNonReplacing<float>& context) noexcept;

    /** May change the recording. Runs at most once for each block, when the output is first asked for. */
    virtual void processOutput (const juce::dsp::ProcessContextReplacing<float>&) noexcept {}

private:
    MultiChannelBuffer buffer;
    juce::dsp::AudioBlock<float> recorded;
    bool outputReady = false;
};
} // namespace tarn::dsp
