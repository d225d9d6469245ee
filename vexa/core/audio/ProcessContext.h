#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace vexa
{
/** One block of audio, as views of the host's buffer. A disabled bus has no channels.

    Processing is in place: the output views the same memory as the main input.
*/
struct ProcessContext
{
    const juce::dsp::AudioBlock<float>& getMainInput() const noexcept { return inputs[0]; }
    const juce::dsp::AudioBlock<float>& getSideChainInput() const noexcept { return inputs[1]; }

    std::array<juce::dsp::AudioBlock<float>, 2> inputs;
    juce::dsp::AudioBlock<float> output;
};
} // namespace vexa
