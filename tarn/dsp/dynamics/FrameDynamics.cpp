/*
 * Gives each channel of a frame a single gain and applies it in place. process limits the frame to
 * the prepared size, and computeGains measures the levels, links them, turns them into gains and
 * smooths these, with the derived class supplying the measure and the curve. The dry signal is
 * saved before the gains are applied and mixed back in last.
 */
#include "tarn/dsp/dynamics/FrameDynamics.h"

#include "tarn/dsp/buffers/MultiChannelBuffer.h"

#include <algorithm>

namespace tarn::dsp
{
namespace
{
constexpr std::size_t hopDivisor = 4;
}

FrameLayout FrameDynamics::prepare (const ExtendedProcessSpec& spec)
{
    auto frameSpec = spec;
    frameSpec.setSTFTParameters (frameTime, 1.0f / hopDivisor, 1);

    // At least 4 samples, so that the hop is at least 1 and the frame rate stays finite.
    frameLength = std::max (frameSpec.getBlockSize(), hopDivisor);
    const auto hopLength = frameLength / hopDivisor;
    frameRate = static_cast<float> (spec.sampleRate) / static_cast<float> (hopLength);

    // The ballistics take one step per frame, so they run at the frame rate. At 48000 Hz with
    // frames of 2048 the hop is 512, which makes 93.75 steps a second.
    ballistics.prepare ({ frameRate, 1, spec.numChannels });
    levels.resize (spec.numChannels);
    gains.resize (spec.numChannels);
    dryWet.prepare ({ spec.sampleRate, static_cast<juce::uint32> (frameLength), std::max (spec.numChannels, 1u) });

    return { .frameLength = frameLength, .hopLength = hopLength };
}

void FrameDynamics::setMix (float newMix) noexcept
{
    mix = std::clamp (newMix, 0.0f, 1.0f);
    dryWet.setWetMixProportion (mix);
}

void FrameDynamics::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto numChannels = std::min (block.getNumChannels(), gains.size());
    const auto numSamples = std::min (block.getNumSamples(), frameLength);

    if (context.isBypassed || ! enabled || numChannels == 0 || numSamples == 0)
        return;

    const auto frame = block.getSubsetChannelBlock (0, numChannels).getSubBlock (0, numSamples);

    if (mix < 1.0f)
        dryWet.pushDrySamples (frame);

    const auto channelGains = computeGains (frame);

    for (std::size_t channel = 0; channel < numChannels; ++channel)
        frame.getSingleChannelBlock (channel).multiplyBy (channelGains[channel]);

    if (mix < 1.0f)
        dryWet.mixWetSamples (frame);
}

std::span<const float> FrameDynamics::computeGains (const Frame& frame) noexcept
{
    const auto channelLevels = std::span (levels).first (frame.getNumChannels());
    const auto channelGains = std::span (gains).first (frame.getNumChannels());

    for (std::size_t channel = 0; channel < channelLevels.size(); ++channel)
        channelLevels[channel] = levelOf (channelOf (frame, channel));

    link (channelLevels);

    // Reads the levels after linking, so that linked channels agree on the level and not just on
    // the gain.
    for (std::size_t channel = 0; channel < channelGains.size(); ++channel)
        channelGains[channel] = gainFor (channelLevels[channel]);

    ballistics.processPerElement (channelGains);
    // The ballistics have stored their output by now, so an adjustment does not feed into the next
    // frame's smoothing.
    adjustGains (frame, channelGains);
    return channelGains;
}

void FrameDynamics::link (std::span<float> channelLevels) const noexcept
{
    // Loaded once, so that a change from another thread cannot split the channels of one frame.
    const auto amount = linkAmount.load();

    if (amount <= 0.0f)
        return;

    const auto linkedLevel = linkedLevelOf (channelLevels);

    // With an amount of 0.5 and a linked level of 0.8, a level of 0.2 becomes 0.5.
    for (auto& level : channelLevels)
        level = (1.0f - amount) * level + amount * linkedLevel;
}
} // namespace tarn::dsp
