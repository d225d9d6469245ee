#pragma once

#include "tarn/dsp/core/ExtendedProcessSpec.h"

#include <juce_dsp/juce_dsp.h>

namespace tarn::dsp
{
/** A stage that shows the audio passing through it to one listener, if it has one. */
class BlockCollector
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void prepare (const ExtendedProcessSpec& spec) = 0;

        /** Audio thread. */
        virtual void processBlock (juce::dsp::AudioBlock<const float> block) noexcept = 0;

        virtual void reset() noexcept = 0;
    };

    /** Where a listener installs itself, while audio is stopped. It is not owned. */
    Listener*& getSlot() noexcept { return listener; }

    void prepare (const ExtendedProcessSpec& spec)
    {
        if (listener != nullptr)
            listener->prepare (spec);
    }

    void process (juce::dsp::AudioBlock<const float> block) noexcept
    {
        if (listener != nullptr)
            listener->processBlock (block);
    }

    void reset() noexcept
    {
        if (listener != nullptr)
            listener->reset();
    }

private:
    Listener* listener = nullptr;
};
} // namespace tarn::dsp
