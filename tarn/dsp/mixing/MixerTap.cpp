/*
 * Records each passing block in a buffer and hands it out later as a view, not a copy.
 * processInput runs at once, while processOutput waits for the first getOutput, so a recording
 * that nobody asks for costs no output processing.
 */
#include "tarn/dsp/mixing/MixerTap.h"

#include <utility>

namespace tarn::dsp
{
void MixerTap::prepare (const ExtendedProcessSpec& spec)
{
    buffer.prepare (spec);
    recorded = buffer.getBlock();
    onPrepare (spec);
}

void MixerTap::reset() noexcept
{
    buffer.clear();
    onReset();
}

void MixerTap::process (juce::dsp::AudioBlock<const float> block) noexcept
{
    // Arms processOutput again for the new recording.
    outputReady = false;
    recorded = buffer.getBlock().getSubBlock (0, block.getNumSamples());
    processInput ({ block, recorded });
}

juce::dsp::AudioBlock<float> MixerTap::getOutput() noexcept
{
    if (! std::exchange (outputReady, true))
        processOutput ({ recorded });

    return recorded;
}

void MixerTap::processInput (const juce::dsp::ProcessContextNonReplacing<float>& context) noexcept
{
    context.getOutputBlock().copyFrom (context.getInputBlock());
}
} // namespace tarn::dsp
