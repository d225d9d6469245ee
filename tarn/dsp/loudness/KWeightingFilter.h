#pragma once

#include "tarn/dsp/filters/DoubleBiquad.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace tarn::dsp
{
/** The frequency weighting of ITU-R BS.1770, closely approximated for any sample rate by a shelf and a high-pass. */
class KWeightingFilter
{
public:
    /** Allocates. The channels that were there before keep their state. */
    void prepare (const juce::dsp::ProcessSpec&);
    void reset() noexcept;

    /** The blocks have the same length. A channel that meets a NaN or an infinity starts afresh after the block, in
        which the samples that it spoilt come out as silence.
    */
    void process (const juce::dsp::AudioBlock<const float>& input, const juce::dsp::AudioBlock<float>& output) noexcept;

private:
    struct Channel
    {
        DoubleBiquad shelf, highPass;
    };

    std::vector<Channel> channels;
};
} // namespace tarn::dsp
