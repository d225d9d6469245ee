#pragma once

#include "tarn/dsp/core/ExtendedProcessSpec.h"

#include <juce_dsp/juce_dsp.h>

#include <functional>
#include <vector>

namespace tarn::dsp
{
/** Measures the RMS of each channel of a block, and their mean, as linear gains.
    The listeners are told after every block, on the thread that processes, which alone may touch the meter.
*/
class BlockMeterA
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void levelsUpdated (BlockMeterA&) = 0;
    };

    explicit BlockMeterA (std::size_t numChannels = 0) : channelLevels (numChannels) {}

    void prepare (const ExtendedProcessSpec&);
    void reset() noexcept;
    void process (const juce::dsp::AudioBlock<const float>&);

    std::vector<float> channelLevels;
    float meanLevel = 0.0f;
    juce::ListenerList<Listener> listeners;
};

/** Measures the RMS and the peak of each channel of a block, as linear gains. Use it from one thread. */
class BlockMeterB
{
public:
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void levelsUpdated (BlockMeterB&) = 0;
    };

    /** For interleaved blocks, the spec's ProcessSpecIds::scalarNumChannels says how many lanes are in use. */
    void prepare (const ExtendedProcessSpec&);
    void reset() noexcept;

    void process (const juce::dsp::AudioBlock<const float>&) noexcept;

    /** Channel i is lane i % 4 of the block's channel i / 4. */
    void process (const juce::dsp::AudioBlock<const juce::dsp::SIMDRegister<float>>&) noexcept;

    /** Tells the listeners, then calls onUpdate. Processing never does this by itself. */
    void notify();

    std::function<void()> onUpdate;
    juce::ListenerList<Listener> listeners;
    std::vector<float> rmsLevels, peakLevels;
};
} // namespace tarn::dsp
