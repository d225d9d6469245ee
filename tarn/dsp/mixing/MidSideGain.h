#pragma once

#include "tarn/dsp/core/ExtendedProcessSpec.h"

#include <juce_dsp/juce_dsp.h>

namespace tarn::dsp
{
/** Sets the centre level and the width of a stereo signal. Both gains are linear, start at 1 and move over 50 ms.
    The owner keeps setters and processing apart.
*/
class MidSideGain
{
public:
    MidSideGain() noexcept;

    /** The gains jump to their targets. */
    void prepare (const ExtendedProcessSpec&) noexcept;

    /** Sends both gains on their way back to 1. */
    void reset() noexcept { setGains (1.0f, 1.0f); }

    void setMidGain (float gain) noexcept { midGain.setGainLinear (gain); }
    void setSideGain (float gain) noexcept { sideGain.setGainLinear (gain); }
    void setGains (float mid, float side) noexcept;

    /** Audio thread. Leaves a block alone unless it has exactly two channels. */
    void process (const juce::dsp::ProcessContextReplacing<float>&) noexcept;

    /** Audio thread. Works on the first two channels. A single channel is copied. */
    void process (const juce::dsp::ProcessContextNonReplacing<float>&) noexcept;

private:
    void processStereo (const juce::dsp::AudioBlock<const float>& input,
                        const juce::dsp::AudioBlock<float>& output) noexcept;

    juce::dsp::Gain<float> midGain, sideGain;
};
} // namespace tarn::dsp
