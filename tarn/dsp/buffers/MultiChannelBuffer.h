#pragma once

#include "lumio/Span.h"
#include "lumio/Vector.h"
#include "tarn/dsp/core/ExtendedProcessSpec.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cstddef>

namespace tarn::dsp
{
/** Scratch space for several channels, each of which starts on a 32-byte boundary. */
template <typename Sample>
class BasicMultiChannelBuffer
{
public:
    BasicMultiChannelBuffer() = default;
    BasicMultiChannelBuffer (BasicMultiChannelBuffer&&) = default;
    BasicMultiChannelBuffer& operator= (BasicMultiChannelBuffer&&) = default;

    /** Sets every sample to 0. Allocates, unless it has been at least this large before. */
    void prepare (std::size_t numChannels, std::size_t newNumSamples)
    {
        const auto stride = lumio::paddedSize<Sample> (newNumSamples);

        channels.resize (0);
        storage.assign (numChannels * stride, Sample (0.0f));
        numSamples = newNumSamples;

        for (std::size_t channel = 0; channel < numChannels; ++channel)
            channels.push_back (storage.data() + channel * stride);
    }

    void prepare (const ExtendedProcessSpec& spec) { prepare (spec.numChannels, spec.maximumBlockSize); }

    /** Allocates only if the sizes differ. */
    void copyFrom (const BasicMultiChannelBuffer& other)
    {
        if (getNumChannels() != other.getNumChannels() || numSamples != other.numSamples)
            prepare (other.getNumChannels(), other.numSamples);

        storage = other.storage;
    }

    void clear() noexcept { storage.fill (Sample (0.0f)); }

    std::size_t getNumChannels() const noexcept { return channels.size(); }
    std::size_t getNumSamples() const noexcept { return numSamples; }

    lumio::Span<Sample> getChannel (std::size_t channel) noexcept { return { channels[channel], numSamples }; }
    lumio::Span<const Sample> getChannel (std::size_t channel) const noexcept
    {
        return { channels[channel], numSamples };
    }

    juce::dsp::AudioBlock<Sample> getBlock() noexcept { return { channels.data(), channels.size(), numSamples }; }

    /** The start of the first channels, or as much of that as there is. */
    juce::dsp::AudioBlock<Sample> getBlock (std::size_t mostChannels, std::size_t mostSamples) noexcept
    {
        return { channels.data(), std::min (mostChannels, channels.size()), std::min (mostSamples, numSamples) };
    }

private:
    lumio::Vector<Sample> storage;
    lumio::Vector<Sample*> channels;
    std::size_t numSamples = 0;
};

using MultiChannelBuffer = BasicMultiChannelBuffer<float>;

/** One channel of a block. */
template <typename Sample>
lumio::Span<Sample> channelOf (const juce::dsp::AudioBlock<Sample>& block, std::size_t channel) noexcept
{
    if (block.getNumSamples() == 0)
        return {};

    return { block.getChannelPointer (channel), block.getNumSamples() };
}
} // namespace tarn::dsp
