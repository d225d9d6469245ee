#pragma once

#include <algorithm>
#include <cstddef>

namespace tarn::dsp
{
/** Cuts a stream that arrives in blocks of any length at every multiple of a hop. */
class HopCounter
{
public:
    /** Starts a new hop. With a hop size of 0, split() does nothing. */
    void prepare (std::size_t newHopSize) noexcept
    {
        hopSize = newHopSize;
        reset();
    }

    /** The next boundary will come a whole hop from now. */
    void reset() noexcept { position = 0; }

    std::size_t getHopSize() const noexcept { return hopSize; }

    /** Calls `visit (segment, size_t offsetInHop, bool endsHop)` for each stretch of a juce::dsp::AudioBlock that lies
        within one hop. A block without channels does not count.
    */
    template <typename Block, typename Visitor>
    void split (const Block& block, Visitor&& visit)
    {
        if (hopSize == 0 || block.getNumChannels() == 0)
            return;

        for (std::size_t start = 0; start < block.getNumSamples();)
        {
            const auto offset = position;
            const auto length = std::min (hopSize - offset, block.getNumSamples() - start);
            const auto endsHop = offset + length == hopSize;

            position = endsHop ? 0 : offset + length;
            visit (block.getSubBlock (start, length), offset, endsHop);
            start += length;
        }
    }

private:
    std::size_t hopSize = 0, position = 0;
};
} // namespace tarn::dsp
