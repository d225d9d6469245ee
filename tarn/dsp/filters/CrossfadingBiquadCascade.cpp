/*
 * Runs each channel through biquads in series and, when new coefficients arrive, runs the old and
 * the new series side by side while it mixes linearly from one to the other. setCoefficients
 * leaves finished filters under the lock and raises a flag, which process looks at when a block
 * starts outside a fade. At the end of the fade the new bank is copied over previousFilters, the
 * bank that runs between fades. prepare has to come first, because it gives both banks their
 * channels and stages.
 */
#include "tarn/dsp/filters/CrossfadingBiquadCascade.h"

#include "tarn/dsp/buffers/MultiChannelBuffer.h"

#include <algorithm>

namespace tarn::dsp
{
namespace
{
std::size_t toCount (int value) noexcept
{
    return static_cast<std::size_t> (std::max (value, 0));
}

// The count may exceed what was prepared: with 5 sets for 3 prepared stages this gives 3.
std::span<DoubleBiquad> firstStages (std::vector<DoubleBiquad>& stages, std::size_t count) noexcept
{
    return { stages.data(), std::min (count, stages.size()) };
}

float runThrough (std::span<DoubleBiquad> stages, float sample) noexcept
{
    for (auto& stage : stages)
        sample = stage.processSample (sample);

    return sample;
}

// A NaN or an infinity would stay in a stage for good.
void resetIfNotFinite (std::span<DoubleBiquad> stages) noexcept
{
    for (auto& stage : stages)
        if (! stage.hasFiniteState())
            stage.reset();
}
} // namespace

void CrossfadingBiquadCascade::prepare (int numChannels, int numStages)
{
    for (auto* bank : { &filters, &previousFilters })
    {
        if (bank->size() != toCount (numChannels))
            bank->assign (toCount (numChannels), {});

        // Stages are only added, as identities. Going from 4 stages to 2 keeps all 4, so the
        // running filters lose nothing.
        for (auto& stages : *bank)
            stages.resize (std::max (stages.size(), toCount (numStages)));
    }
}

void CrossfadingBiquadCascade::setCrossfadeLength (int numSamples) noexcept
{
    // Outside a fade only the running bank's state has kept up with the audio.
    if (! crossfading)
        filters = previousFilters;

    crossfadeLength = toCount (numSamples);
    crossfadePosition = 0;
    crossfading = true;
}

void CrossfadingBiquadCascade::setCoefficients (const std::vector<BiquadCoefficients>& sets)
{
    const juce::ScopedLock scopedLock (lock);
    pendingFilters.clear();

    for (const auto& set : sets)
        pendingFilters.emplace_back().setCoefficients (set);

    // Raised once the list is complete. It stays up during a fade, so of several calls in that
    // time only the last takes effect.
    coefficientsPending = true;
}

void CrossfadingBiquadCascade::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (coefficientsPending && crossfadePosition == 0)
        takeOverPendingFilters();

    // This also keeps crossfadeChannel from dividing by a length of 0.
    if (crossfading && crossfadeLength == 0)
        finishCrossfade();

    const auto numChannels = std::min (block.getNumChannels(), filters.size());

    for (std::size_t channel = 0; channel < numChannels; ++channel)
    {
        const auto samples = channelOf (block, channel);

        if (crossfading)
            crossfadeChannel (channel, samples);
        else
            for (auto& stage : firstStages (previousFilters[channel], activeStageCount))
                stage.process (samples.data(), samples.size());

        resetIfNotFinite (previousFilters[channel]);
        resetIfNotFinite (filters[channel]);
    }

    if (crossfading)
    {
        // Without channels nothing has been faded, so the fade waits at its start.
        crossfadePosition = numChannels > 0 ? crossfadePosition + block.getNumSamples() : 0;

        if (crossfadePosition >= crossfadeLength)
            finishCrossfade();
    }
}

void CrossfadingBiquadCascade::takeOverPendingFilters() noexcept
{
    // The audio thread mustn't wait for setCoefficients. If the lock is taken, the flag stays up
    // and a later block tries again.
    const juce::ScopedTryLock tryLock (lock);

    if (! tryLock.isLocked())
        return;

    // The new filters start with an empty state, and stages beyond the new sets become identities.
    for (auto& stages : filters)
        for (std::size_t i = 0; i < stages.size(); ++i)
            stages[i] = i < pendingFilters.size() ? pendingFilters[i] : DoubleBiquad {};

    pendingStageCount = pendingFilters.size();
    coefficientsPending = false;
    crossfading = true;
}

void CrossfadingBiquadCascade::finishCrossfade() noexcept
{
    // The state is copied too, so the new filters run on without a break.
    previousFilters = filters; // The banks have one shape, so this doesn't allocate.
    activeStageCount = pendingStageCount;
    crossfadePosition = 0;
    crossfading = false;
}

void CrossfadingBiquadCascade::crossfadeChannel (std::size_t channel, std::span<float> samples) noexcept
{
    const auto outgoing = firstStages (previousFilters[channel], activeStageCount);
    const auto incoming = firstStages (filters[channel], pendingStageCount);
    const auto step = 1.0f / static_cast<float> (crossfadeLength);

    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        // With a length of 128 and a position of 96, sample 16 gets a share of 112 / 128 = 0.875.
        // From sample 32 on the share stays at 1, as the fade can end inside a block.
        const auto share = static_cast<float> (std::min (crossfadePosition + i, crossfadeLength)) * step;
        samples[i] = (1.0f - share) * runThrough (outgoing, samples[i]) + share * runThrough (incoming, samples[i]);
    }
}
} // namespace tarn::dsp
