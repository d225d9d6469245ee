#pragma once

#include "tarn/dsp/buffers/CircularAudioBuffer.h"
#include "tarn/dsp/buffers/FrameCollector.h"
#include "tarn/dsp/dynamics/FrameLayout.h"
#include "tarn/dsp/spectral/Windows.h"

namespace tarn::dsp
{
/** Lets a frame processor change overlapping frames of a signal, and puts the result back together one frame later.
    The processor sees its frames unwindowed, so that it measures true levels. They fade into each other afterwards.

    FrameProcessor has `FrameLayout prepare (const ExtendedProcessSpec&)`, `reset()` and
    `process (const juce::dsp::ProcessContextReplacing<float>&)`.
*/
template <typename FrameProcessor>
class FrameHost
{
public:
    using Block = juce::dsp::AudioBlock<float>;

    /** Allocates. */
    void prepare (const ExtendedProcessSpec& spec)
    {
        const FrameLayout layout = frameProcessor.prepare (spec);

        hopLength = layout.hopLength;
        frames.prepare (spec.numChannels, layout.frameLength, hopLength);
        output.prepare (spec.numChannels, layout.frameLength);

        window = makeHannWindow (layout.frameLength);
        normaliseSynthesisWindow (window, makeWindow (WindowType::rectangular, layout.frameLength), hopLength);
    }

    /** Drops the audio that is on its way through, and resets the processor. */
    void reset() noexcept
    {
        frames.reset();
        output.clear();
        frameProcessor.reset();
    }

    /** Audio thread. In place, for blocks of any length. */
    void process (const Block& block) noexcept
    {
        frames.process (
            block, [this] (const Block& segment, std::size_t offset) { output.peek (segment, offset); },
            [this] (const Block& frame) { processFrame (frame); });
    }

    std::size_t getLatencyInSamples() const noexcept { return frames.getFrameLength(); }

    FrameProcessor frameProcessor;

private:
    void processFrame (Block frame) noexcept
    {
        frameProcessor.process (juce::dsp::ProcessContextReplacing (frame));

        for (std::size_t channel = 0; channel < frame.getNumChannels(); ++channel)
            channelOf (frame, channel) *= window;

        output.pushZeros (hopLength);
        output.addFrame (frame);
    }

    std::size_t hopLength = 0;
    FrameCollector<float> frames;
    CircularAudioBuffer output;
    lumio::Vector<float> window;
};
} // namespace tarn::dsp
