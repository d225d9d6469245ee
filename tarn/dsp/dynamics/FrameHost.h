#pragma once

#include "tarn/dsp/buffers/CircularAudioBuffer.h"
#include "tarn/dsp/buffers/HopCounter.h"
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
    /** Allocates. */
    void prepare (const ExtendedProcessSpec& spec)
    {
        const FrameLayout layout = frameProcessor.prepare (spec);

        hops.prepare (layout.hopLength);
        input.prepare (spec.numChannels, layout.frameLength);
        output.prepare (spec.numChannels, layout.frameLength);
        frame.prepare (spec.numChannels, layout.frameLength);

        window = makeHannWindow (layout.frameLength);
        normaliseSynthesisWindow (window, makeWindow (WindowType::rectangular, layout.frameLength), layout.hopLength);
    }

    /** Drops the audio that is on its way through, and resets the processor. */
    void reset() noexcept
    {
        hops.reset();
        input.clear();
        output.clear();
        frameProcessor.reset();
    }

    /** Audio thread. In place, for blocks of any length. */
    void process (const juce::dsp::AudioBlock<float>& block) noexcept
    {
        hops.split (block,
                    [this] (const juce::dsp::AudioBlock<float>& segment, std::size_t offset, bool endsHop)
                    {
                        input.push (segment);
                        output.peek (segment, offset);

                        if (endsHop)
                            processFrame();
                    });
    }

    std::size_t getLatencyInSamples() const noexcept { return frame.getNumSamples(); }

    FrameProcessor frameProcessor;

private:
    void processFrame() noexcept
    {
        auto block = frame.getBlock();

        input.readLatest (block);
        frameProcessor.process (juce::dsp::ProcessContextReplacing (block));

        for (std::size_t channel = 0; channel < frame.getNumChannels(); ++channel)
            frame.getChannel (channel) *= window;

        output.pushZeros (hops.getHopSize());
        output.addFrame (block);
    }

    HopCounter hops;
    CircularAudioBuffer input, output;
    MultiChannelBuffer frame;
    lumio::Vector<float> window;
};
} // namespace tarn::dsp
