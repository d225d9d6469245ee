#pragma once

#include "tarn/dsp/buffers/CircularAudioBuffer.h"
#include "tarn/dsp/buffers/HopCounter.h"

#include <cstddef>

namespace tarn::dsp
{
/** Cuts a stream into frames: at the end of every hop, a copy of its latest samples. Only prepare allocates. */
template <typename Sample>
class FrameCollector
{
public:
    using Block = juce::dsp::AudioBlock<Sample>;

    /** The hop may not be longer than the frame. */
    void prepare (std::size_t numChannels, std::size_t frameLength, std::size_t hopSize)
    {
        input.prepare (numChannels, frameLength);
        frame.prepare (numChannels, frameLength);
        hops.prepare (numChannels > 0 ? hopSize : 0);
    }

    /** Forgets the past input and starts a new hop. */
    void reset() noexcept
    {
        input.clear();
        hops.reset();
    }

    std::size_t getFrameLength() const noexcept { return frame.getNumSamples(); }

    /** Calls `onFrame (Block)` for each hop that ends within the block. It may change the frame, which has no more
        channels than the block.
    */
    template <typename InputBlock, typename OnFrame>
    void process (const InputBlock& block, OnFrame&& onFrame)
    {
        process (
            block, [] (const InputBlock&, std::size_t) {}, onFrame);
    }

    /** Also calls `onSegment (segment, size_t offsetInHop)` for each stretch of the block, once it has been taken in
        and before the frame that it may complete.
    */
    template <typename InputBlock, typename OnSegment, typename OnFrame>
    void process (const InputBlock& block, OnSegment&& onSegment, OnFrame&& onFrame)
    {
        hops.split (block,
                    [&] (const InputBlock& segment, std::size_t offsetInHop, bool endsHop)
                    {
                        input.push (segment);
                        onSegment (segment, offsetInHop);

                        if (endsHop)
                        {
                            const auto latest = frame.getBlock (block.getNumChannels(), getFrameLength());
                            input.readLatest (latest);
                            onFrame (latest);
                        }
                    });
    }

private:
    HopCounter hops;
    BasicCircularAudioBuffer<Sample> input;
    BasicMultiChannelBuffer<Sample> frame;
};
} // namespace tarn::dsp
