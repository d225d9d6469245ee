#pragma once

#include "tarn/dsp/buffers/MultiChannelBuffer.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace tarn::dsp
{
/** A fixed delay which, unlike juce::dsp::DelayLine, also takes four-lane samples. */
template <typename Sample>
class WholeSampleDelay
{
public:
    /** Allocates, and starts from silence. */
    void prepare (std::size_t numChannels, std::size_t delayInSamples)
    {
        ring.prepare (numChannels, delayInSamples);
        positions.assign (numChannels, 0);
    }

    void reset() noexcept { ring.clear(); }

    std::size_t getDelay() const noexcept { return ring.getNumSamples(); }

    /** In place. Channels beyond the prepared ones are left alone. */
    void process (const juce::dsp::AudioBlock<Sample>& block) noexcept
    {
        const auto delay = getDelay();

        if (delay == 0)
            return;

        for (std::size_t channel = 0; channel < std::min (block.getNumChannels(), positions.size()); ++channel)
        {
            auto* const past = ring.getChannel (channel).data();
            auto& position = positions[channel];

            for (auto& sample : channelOf (block, channel))
            {
                std::swap (sample, past[position]);

                if (++position == delay)
                    position = 0;
            }
        }
    }

private:
    BasicMultiChannelBuffer<Sample> ring;
    std::vector<std::size_t> positions;
};
} // namespace tarn::dsp
