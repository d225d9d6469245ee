/*
 * Keeps a copy of the unprocessed input, delayed if asked, so that it can be mixed with the
 * processed signal. pushDrySamples must run before the processor overwrites its block, and process
 * then hands the stored copy and the wet block to Mixer. The copy has to match the length of the
 * current block, so it is resized whenever that changes.
 */
#include "tarn/dsp/mixing/BypassMixer.h"

#include <algorithm>

namespace tarn
{
BypassMixer::BypassMixer (int maximumDelayInSamples, float fadeTimeInMilliseconds)
    : maximumDelay (static_cast<float> (maximumDelayInSamples)),
      dryDelay (maximumDelayInSamples)
{
    setFadeTime (fadeTimeInMilliseconds);
}

void BypassMixer::prepare (const juce::dsp::ProcessSpec& spec)
{
    Mixer::prepare (spec);

    dryBuffer.setSize (static_cast<int> (spec.numChannels), static_cast<int> (spec.maximumBlockSize));
    dryBuffer.clear();

    dryDelay.prepare (spec);
    // Remembered because the delay line is prepared for this many channels, while later blocks may
    // bring more.
    numDelayedChannels = spec.numChannels;
}

void BypassMixer::setDryDelay (float samples) noexcept
{
    // The line stands still while the delay is 0, so what it holds is stale.
    if (dryDelay.getDelay() == 0.0f)
        dryDelay.reset();

    dryDelay.setDelay (std::clamp (samples, 0.0f, maximumDelay));
}

void BypassMixer::pushDrySamples (const juce::dsp::AudioBlock<const float>& block)
{
    constexpr auto keepContent = false, clearNewSpace = true, reuseMemory = true;

    // getDryBlock spans the whole buffer, so its length must be that of the block. Reusing memory
    // means that going from 512 samples to 64 and back does not allocate.
    if (const auto numSamples = static_cast<int> (block.getNumSamples()); numSamples != dryBuffer.getNumSamples())
        dryBuffer.setSize (static_cast<int> (block.getNumChannels()), numSamples, keepContent, clearNewSpace,
                           reuseMemory);

    if (block.getNumSamples() == 0 || dryBuffer.getNumChannels() == 0)
        return;

    // The returned block refers to dryBuffer's own memory, so the delay below rewrites the stored
    // copy in place.
    const auto dry = getDryBlock().copyFrom (block);

    if (dryDelay.getDelay() > 0.0f && numDelayedChannels > 0)
    {
        // Channels beyond the prepared number stay in the copy without delay.
        auto delayed = dry.getSubsetChannelBlock (0, std::min (dry.getNumChannels(), numDelayedChannels));
        dryDelay.process (juce::dsp::ProcessContextReplacing (delayed));
    }
}

void BypassMixer::pushDrySamples (const float* const* channels, int numChannels, int numSamples)
{
    pushDrySamples ({ channels, static_cast<std::size_t> (numChannels), static_cast<std::size_t> (numSamples) });
}

void BypassMixer::process (float* const* wet, int numChannels, int numSamples) noexcept
{
    process ({ wet, static_cast<std::size_t> (numChannels), static_cast<std::size_t> (numSamples) });
}
} // namespace tarn
