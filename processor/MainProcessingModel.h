#pragma once

#include "processor/ChannelSelector.h"
#include "processor/OutputMixer.h"
#include "processor/SidechainDuplicateCheck.h"
#include "processor/ducker/SpectralDucker.h"
#include "tarn/dsp/core/BlockCollector.h"
#include "tarn/dsp/spectral/OverlapAddSTFT.h"
#include "vexa/core/audio/ProcessContext.h"
#include "vexa/core/audio/ProcessingSetup.h"

namespace processor
{
/** The plug-in's audio graph. It knows nothing of parameters: the controllers drive its stages.

    Two taps record the dry signals, learning listens to the sidechain, the ducker works on the main signal, and the
    mixer chooses what is heard.
*/
class MainProcessingModel
{
public:
    MainProcessingModel();

    static tarn::dsp::ExtendedProcessSpec makeProcessSpec (const vexa::ProcessingSetup& setup);

    /** Takes a spec from makeProcessSpec. Allocates, so call it only while audio is stopped. */
    void prepare (const tarn::dsp::ExtendedProcessSpec& spec);

    /** Audio thread. A block without a sidechain, or one that does not match the prepared spec, stays as it is. */
    void process (const vexa::ProcessContext& context) noexcept;

    /** Only while audio is stopped. */
    void reset() noexcept;

    /** In samples. */
    float getLatency() const noexcept { return static_cast<float> (ducker.getLatencyInSamples()); }

    tarn::dsp::BlockCollector::Listener*& getBlockCollectorSlot() noexcept { return blockCollectorSlot.getSlot(); }
    SpectralDucker& getSpectralDucker() noexcept { return ducker.frameProcessor; }
    OutputMixer& getOutputMixer() noexcept { return outputMixer; }

private:
    using Selection = channel_selector::Selection;

    template <typename Stage, Selection selection>
    using Wrapper = channel_selector::Wrapper<Stage, selection>;

    Wrapper<tarn::dsp::MixerTap, Selection::main> inputTap;
    Wrapper<tarn::dsp::MixerTap, Selection::sideLaidOutAsMain> sidechainTap;
    Wrapper<SidechainDuplicateCheck, Selection::all> duplicateCheck;
    Wrapper<tarn::dsp::BlockCollector, Selection::monoSide> blockCollectorSlot;
    Wrapper<tarn::dsp::OverlapAddSTFT<SpectralDucker>, Selection::mainAndDownmixes> ducker;
    Wrapper<OutputMixer, Selection::main> outputMixer;

    ChannelLayout layout;

    /** The channel list: the host's main channels, then our own, which are the sidechain's copy and the down-mixes. */
    lumio::Vector<float*> channelPointers;
    tarn::dsp::MultiChannelBuffer ownChannels;

    JUCE_DECLARE_NON_COPYABLE (MainProcessingModel)
};
} // namespace processor
