#pragma once

#include "tarn/dsp/buffers/FrameOverlapAdder.h"
#include "tarn/dsp/dynamics/FrameLayout.h"

namespace tarn::dsp
{
/** Lets a frame processor change overlapping frames of a signal, and puts the result back together one frame later.
    The processor sees its frames unwindowed, so that it measures true levels. They fade into each other afterwards.

    FrameProcessor has `FrameLayout prepare (const ExtendedProcessSpec&)`, `reset()` and
    `process (const juce::dsp::ProcessContextReplacing<Sample>&)`.
*/
template <typename FrameProcessor, typename Sample = float>
class FrameHost
{
public:
    template <typename... Arguments>
    explicit FrameHost (Arguments&... arguments) : frameProcessor (arguments...)
    {}

    /** Allocates. */
    void prepare (const ExtendedProcessSpec& spec)
    {
        const FrameLayout layout = frameProcessor.prepare (spec);
        frames.prepare (spec.numChannels, layout.frameLength, layout.hopLength);
    }

    /** Drops the audio that is on its way through, and resets the processor. */
    void reset() noexcept
    {
        frames.reset();
        frameProcessor.reset();
    }

    /** Audio thread. In place, for blocks of any length. */
    void process (const juce::dsp::AudioBlock<Sample>& block) noexcept
    {
        frames.process (block, [this] (juce::dsp::AudioBlock<Sample> frame)
                        { frameProcessor.process (juce::dsp::ProcessContextReplacing (frame)); });
    }

    std::size_t getLatencyInSamples() const noexcept { return frames.getLatencyInSamples(); }

    FrameProcessor frameProcessor;

private:
    FrameOverlapAdder<Sample> frames;
};
} // namespace tarn::dsp
