#pragma once

#include "processor/ChannelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

namespace processor
{
/** Logic feeds the main input to a sidechain that has no source. This stage silences such a sidechain. */
class SidechainDuplicateCheck
{
public:
    explicit SidechainDuplicateCheck (bool hostIsLogic = juce::PluginHostType().isLogic()) : isLogicHost (hostIsLogic)
    {}

    void prepare (const tarn::dsp::ExtendedProcessSpec& spec) { layout = ChannelLayout::readFrom (spec); }

    /** Audio thread. Takes the model's whole channel list. */
    void process (juce::dsp::AudioBlock<float> list) noexcept;

private:
    bool isLogicHost;
    ChannelLayout layout;
};
} // namespace processor
