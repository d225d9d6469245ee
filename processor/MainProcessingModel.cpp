/*
 * Runs each block through one list of channels: the host's main channels, a copy of the sidechain,
 * then one mono down-mix of each. prepare fixes the places in that list and hands them to the
 * stages inside the spec, and process fills the list and passes it from stage to stage, each
 * working in place. The layout also serves as the ready flag, since process leaves any block alone
 * that does not match it.
 */
#include "processor/MainProcessingModel.h"

#include <cmath>

namespace processor
{
namespace
{
constexpr float frameSeconds = 0.05f;
constexpr float hopFactor = 0.25f;
constexpr int zeroPaddingFactor = 4;

/** +240 dBFS. Up to here no frame's power can overflow. */
constexpr float largestSample = 1.0e12f;

/** One NaN or infinity would stay in the smoothers and the observation for good. */
void silenceBrokenSamples (juce::dsp::AudioBlock<float> block) noexcept
{
    // Any comparison with NaN is false, so the test asks whether a sample is good rather than bad.
    // That way NaN takes the zero branch together with infinities and oversized values.
    for (std::size_t channel = 0; channel < block.getNumChannels(); ++channel)
        for (auto& sample : tarn::dsp::channelOf (block, channel))
            sample = std::abs (sample) <= largestSample ? sample : 0.0f;
}
} // namespace

MainProcessingModel::MainProcessingModel()
{
    // MonitorOutputController sets its gains by the same two indices, so a tap that moves here
    // must move there too.
    outputMixer.getTap (sidechainTapIndex).setSource (sidechainTap);
    outputMixer.getTap (dryTapIndex).setSource (inputTap);
}

tarn::dsp::ExtendedProcessSpec MainProcessingModel::makeProcessSpec (const vexa::ProcessingSetup& setup)
{
    const ChannelLayout buses { setup.mainInputChannels.size(), setup.sideChainChannels.size() };

    // Counts the host's channels only. Stereo main with a stereo sidechain gives 4, and prepare
    // adds the down-mixes to that.
    tarn::dsp::ExtendedProcessSpec spec (setup.sampleRate, static_cast<juce::uint32> (setup.maximumBlockSize),
                                         static_cast<juce::uint32> (buses.numMain + buses.numSide));
    buses.writeTo (spec);
    spec.setSTFTParameters (frameSeconds, hopFactor, zeroPaddingFactor);
    spec.set (tarn::dsp::ProcessSpecIds::isNonRealtime, setup.nonRealtime);
    return spec;
}

void MainProcessingModel::prepare (const tarn::dsp::ExtendedProcessSpec& spec)
{
    // Until every stage is ready, no block matches.
    layout = {};

    auto newLayout = ChannelLayout::readFrom (spec);
    // With 2 main and 2 sidechain channels, the mono main goes to index 4, the mono sidechain to
    // 5, and the list has 6 channels. A bus without channels gets no down-mix.
    auto numChannels = static_cast<int> (newLayout.numMain + newLayout.numSide);
    newLayout.monoMainIndex = newLayout.numMain > 0 ? numChannels++ : ChannelLayout::absent;
    newLayout.monoSideIndex = newLayout.numSide > 0 ? numChannels++ : ChannelLayout::absent;

    auto listSpec = spec;
    listSpec.numChannels = static_cast<juce::uint32> (numChannels);
    newLayout.writeTo (listSpec);

    ownChannels.prepare (listSpec.numChannels - newLayout.numMain, spec.maximumBlockSize);
    // The first places are only held here, as process writes the host's pointers into them for
    // each block. In the stereo example two empty places are followed by four channels of our own.
    channelPointers.assign (newLayout.numMain, nullptr);

    for (std::size_t channel = 0; channel < ownChannels.getNumChannels(); ++channel)
        channelPointers.push_back (ownChannels.getChannel (channel).data());

    inputTap.prepare (listSpec);
    sidechainTap.prepare (listSpec);
    duplicateCheck.prepare (listSpec);
    blockCollectorSlot.prepare (listSpec);
    ducker.prepare (listSpec);

    // Asked after the ducker has been prepared, so that the latency belongs to the new spec. Both
    // taps are delayed by it to stay in time with the ducked signal.
    outputMixer.reserveDelay (ducker.getLatencyInSamples());
    outputMixer.prepare (listSpec);
    outputMixer.setTapDelay (sidechainTapIndex, getLatency());
    outputMixer.setTapDelay (dryTapIndex, getLatency());

    layout = newLayout;
}

void MainProcessingModel::process (const vexa::ProcessContext& context) noexcept
{
    const auto& main = context.output;
    const auto numSamples = main.getNumSamples();

    // Past this check both buses have channels, so neither mono index can be absent in the casts
    // below.
    if (layout.numMain == 0 || main.getNumChannels() != layout.numMain || layout.numSide == 0
        || context.getSideChainInput().getNumChannels() != layout.numSide || numSamples == 0
        || numSamples > ownChannels.getNumSamples())
        return;

    for (std::size_t channel = 0; channel < layout.numMain; ++channel)
        channelPointers[channel] = main.getChannelPointer (channel);

    const juce::dsp::AudioBlock<float> list (channelPointers.data(), channelPointers.size(), numSamples);
    // The sidechain is copied because later stages overwrite it, and the host's own buffer must
    // not change.
    const auto sidechain = list.getSubsetChannelBlock (layout.numMain, layout.numSide);
    sidechain.copyFrom (context.getSideChainInput());

    // The taps come first, so that bypass and monitoring play exactly what the host delivered.
    inputTap.process (list);
    sidechainTap.process (list);

    // Both signals are cleaned before the down-mix, or one broken sample would spread into the
    // mono channels.
    silenceBrokenSamples (main);
    silenceBrokenSamples (sidechain);
    channel_selector::downmix (main, list.getSingleChannelBlock (static_cast<std::size_t> (layout.monoMainIndex)));
    channel_selector::downmix (sidechain, list.getSingleChannelBlock (static_cast<std::size_t> (layout.monoSideIndex)));

    // The check comes before the collector and the ducker, so that neither works with a sidechain
    // that merely repeats the main input.
    duplicateCheck.process (list);
    blockCollectorSlot.process (list);
    ducker.process (list);
    outputMixer.process (list);
}

void MainProcessingModel::reset() noexcept
{
    // The duplicate check holds nothing from one block to the next, and the layout stays, so
    // processing can go on without another prepare.
    inputTap.reset();
    sidechainTap.reset();
    blockCollectorSlot.reset();
    ducker.reset();
    outputMixer.reset();
}
} // namespace processor
