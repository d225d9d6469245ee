#pragma once

#include "tarn/dsp/buffers/FrameCollector.h"
#include "tarn/dsp/spectral/Windows.h"

#include <cstddef>

namespace tarn::dsp
{
/** Lets overlapping, unwindowed frames of a signal be changed, and fades them into each other under a Hann window.
    The result comes one frame late. Only prepare allocates.
*/
template <typename Sample>
class FrameOverlapAdder
{
public:
    using Block = juce::dsp::AudioBlock<Sample>;

    void prepare (std::size_t numChannels, std::size_t frameLength, std::size_t newHopSize)
    {
        hopSize = newHopSize;
        frames.prepare (numChannels, frameLength, hopSize);
        output.prepare (numChannels, frameLength);

        window = makeHannWindow (frameLength);
        normaliseSynthesisWindow (window, makeWindow (WindowType::rectangular, frameLength), hopSize);
    }

    /** Drops the audio that is on its way through. */
    void reset() noexcept
    {
        frames.reset();
        output.clear();
    }

    std::size_t getLatencyInSamples() const noexcept { return frames.getFrameLength(); }

    /** In place, for blocks of any length. Calls `changeFrame (Block)` for each hop that ends within the block. */
    template <typename ChangeFrame>
    void process (const Block& block, ChangeFrame&& changeFrame)
    {
        frames.process (
            block, [this] (const Block& segment, std::size_t offsetInHop) { output.peek (segment, offsetInHop); },
            [&] (const Block& frame)
            {
                changeFrame (frame);
                addFrame (frame);
            });
    }

private:
    void addFrame (const Block& frame) noexcept
    {
        const auto* weights = window.data();

        for (std::size_t channel = 0; channel < frame.getNumChannels(); ++channel)
        {
            auto* samples = frame.getChannelPointer (channel);

            for (std::size_t i = 0; i < frame.getNumSamples(); ++i)
                samples[i] *= weights[i];
        }

        output.pushZeros (hopSize);
        output.addFrame (frame);
    }

    FrameCollector<Sample> frames;
    BasicCircularAudioBuffer<Sample> output;
    lumio::Vector<float> window;
    std::size_t hopSize = 0;
};
} // namespace tarn::dsp
