/*
 * Feeds the audio to a peak stage and a loudness stage, then takes the readings that have queued
 * up in them, tells the listeners and, while integrating, adds them to two histograms. Each new
 * short-term reading yields a fresh result, which goes to the listeners and into a ResultExchange
 * for other threads. Starting, stopping and requesting a reset only set atomic flags and notify;
 * measure acts on the flags before it processes its next piece.
 */
#include "tarn/dsp/loudness/EBULoudnessMeter.h"

#include "tarn/dsp/buffers/BlockUtilities.h"

#include <algorithm>

namespace tarn::dsp
{
namespace
{
// The loudness range of EBU Tech 3342.
constexpr float rangeGateLU = 20.0f, lowerPercentile = 0.1f, upperPercentile = 0.95f;
constexpr float minimumDurationSeconds = 60.0f;

using Lanes = juce::dsp::SIMDRegister<float>;

// Channel 5, with four lanes to a register, comes from lane 1 of packed channel 1.
void unpack (const juce::dsp::AudioBlock<const Lanes>& packed, const juce::dsp::AudioBlock<float>& block) noexcept
{
    for (std::size_t channel = 0; channel < block.getNumChannels(); ++channel)
        std::ranges::transform (channelOf (packed, channel / Lanes::size()), channelOf (block, channel).data(),
                                [lane = channel % Lanes::size()] (Lanes sample) { return sample.get (lane); });
}
} // namespace

EBULoudnessMeter::EBULoudnessMeter()
    : momentaryHistogram (std::make_unique<LoudnessHistogram>()),
      shortTermHistogram (std::make_unique<LoudnessHistogram>())
{
    // The hooks are virtual and looked up at each call, so overrides in derived classes are
    // reached. Both lambdas hold this, which is one reason why the meter can't be copied.
    peakStage.onBlock = [this] (const auto& context) { onPeakBlock (context); };
    loudnessStage.onBlock = [this] (const auto& context) { onWeightedBlock (context); };
}

void EBULoudnessMeter::setChannelLayout (const juce::AudioChannelSet& layout, ExtendedProcessSpec& spec)
{
    juce::Array<juce::var> types;

    for (const auto type : layout.getChannelTypes())
        types.add (static_cast<int> (type));

    // The types are stored as integers in the order of the layout's channels.
    spec.set (ProcessSpecIds::loudnessMeterChannelLayout, types);
}

void EBULoudnessMeter::prepare (const ExtendedProcessSpec& spec)
{
    // The stages see unpacked audio in both cases, so they need the scalar channel count, not the
    // number of packed channels.
    auto scalarSpec = spec;
    scalarSpec.numChannels = static_cast<juce::uint32> (spec.getNumScalarChannels());

    peakStage.prepare (scalarSpec);
    loudnessStage.prepare (scalarSpec);
    unpackedLanes.prepare (spec.contains (ProcessSpecIds::scalarNumChannels) ? scalarSpec.numChannels : 0,
                           spec.maximumBlockSize);
    sampleRate = spec.sampleRate;
    maximumBlockSize = spec.maximumBlockSize;
}

void EBULoudnessMeter::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    forEachPieceOf (context.getInputBlock(), maximumBlockSize, [this] (const auto& piece) { measure (piece); });
}

void EBULoudnessMeter::process (const juce::dsp::ProcessContextReplacing<Lanes>& context) noexcept
{
    // unpackedLanes is prepared for maximumBlockSize samples, so longer blocks have to be unpacked
    // and measured piece by piece.
    forEachPieceOf (context.getInputBlock(), maximumBlockSize,
                    [this] (const auto& piece)
                    {
                        const auto block =
                            unpackedLanes.getBlock (piece.getNumChannels() * Lanes::size(), piece.getNumSamples());
                        unpack (piece, block);
                        measure (block);
                    });
}

void EBULoudnessMeter::measure (const juce::dsp::AudioBlock<const float>& block) noexcept
{
    // This comes before the flags are read, so a requested reset stays pending until there is
    // audio.
    if (block.getNumChannels() == 0)
        return;

    // In the opposite order to startIntegration, so that a new integration never begins before its reset.
    integratingThisBlock = integrating;

    // The exchange reads and clears in one step, so a request that arrives during the reset isn't
    // lost but causes another one.
    if (resetRequested.exchange (false))
        reset();

    peakStage.process (block);
    loudnessStage.process (block);

    // The count is read once, before the first pop, so the loop ends even if an override takes
    // nothing.
    for (auto left = loudnessStage.momentaryOutput.getNumPending(); left > 0; --left)
        updateMomentary();

    for (auto left = loudnessStage.shortTermOutput.getNumPending(); left > 0; --left)
        updateShortTerm();
}

void EBULoudnessMeter::updateMomentary()
{
    const auto loudness = loudnessStage.momentaryOutput.pop();
    // Both stages were given the same audio, and one peak is taken for each loudness, which keeps
    // the pairs together.
    momentary = { .loudness = loudness.value, .peak = peakStage.momentaryOutput.pop().value };

    notify (&Listener::momentaryLoudnessChanged, momentary.loudness);
    notify (&Listener::momentaryPeakChanged, momentary.peak);
    notify (&Listener::momentaryPeakToLoudnessChanged, momentary.peakToLoudness());

    if (integratingThisBlock)
    {
        // A window that still holds the silence from before the reset reads low, and would pull the results down.
        if (loudness.windowIsFull)
            addMomentaryToHistogram();

        // Time counts from the first step, even while the window is filling and its loudness is
        // left out.
        integratedSampleCount += loudnessStage.getBlockSize();
    }
}

void EBULoudnessMeter::updateShortTerm()
{
    const auto loudness = loudnessStage.shortTermOutput.pop();
    shortTerm = { .loudness = loudness.value, .peak = peakStage.shortTermOutput.pop().value };

    notify (&Listener::shortTermLoudnessChanged, shortTerm.loudness);
    notify (&Listener::shortTermPeakChanged, shortTerm.peak);
    notify (&Listener::shortTermPeakToLoudnessChanged, shortTerm.peakToLoudness());

    if (integratingThisBlock)
    {
        if (loudness.windowIsFull)
            addShortTermToHistogram();

        // The histogram comes first, so that the result includes this reading. Listeners hear of
        // the result before it is published, so inside the callback getLatestResult still returns
        // the one before.
        const auto result = computeResult();
        notify (&Listener::integrationResultChanged, result);
        results.publish (result);
    }
}

// Leaves the integrating flag alone, so an integration under way carries on from nothing.
void EBULoudnessMeter::reset()
{
    peakStage.reset();
    loudnessStage.reset();
    momentary = shortTerm = {};
    momentaryHistogram->clear();
    shortTermHistogram->clear();
    integratedSampleCount = 0;
    integrationTime = 0.0f;

    notify (&Listener::meterReset);
}

void EBULoudnessMeter::addListener (Listener* listener)
{
    // A listener that is already in the list isn't added again, so it won't be called twice for
    // one event.
    if (listener != nullptr && ! listeners.anyOf ([listener] (Listener* other) { return other == listener; }))
        listeners.push (listener);
}

void EBULoudnessMeter::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void EBULoudnessMeter::startIntegration()
{
    // This order relies on both flags being sequentially consistent atomics: once measure sees
    // integrating, it also sees the request.
    requestReset();
    resumeIntegration();
}

void EBULoudnessMeter::resumeIntegration()
{
    integrating = true;
    notify (&Listener::integrationStarted);
}

void EBULoudnessMeter::restartIntegration()
{
    stopIntegration();
    startIntegration();
}

IntegrationResult EBULoudnessMeter::stopIntegration()
{
    // A block under way still integrates, since measure took its copy of the flag at the start. A
    // newer result can therefore be published after this returns.
    integrating = false;
    notify (&Listener::integrationStopped);
    return getLatestResult();
}

IntegrationResult EBULoudnessMeter::computeResult()
{
    // At 48 kHz, 600 steps of 4800 samples make 60 s, just enough for the minimum duration. Before
    // prepare the rate is 0, and so is the time.
    const auto seconds =
        sampleRate > 0.0 ? static_cast<float> (integratedSampleCount) / static_cast<float> (sampleRate) : 0.0f;

    integrationTime = seconds;
    return { computeIntegratedLoudness(), computeLoudnessRange(), seconds >= minimumDurationSeconds, seconds };
}

float EBULoudnessMeter::computeIntegratedLoudness() const
{
    return evaluateLoudness (momentaryHistogram.get());
}

float EBULoudnessMeter::computeLoudnessRange() const
{
    // Both percentiles of an empty histogram are 0.
    const auto* histogram = shortTermHistogram.get();
    // With a mean of -23 LUFS the gate is at -43. If the percentiles above it are -18 and -30, the
    // range is 12 LU.
    const auto gate = meanLoudness (histogram, false) - rangeGateLU;

    return loudnessPercentile (histogram, upperPercentile, gate)
           - loudnessPercentile (histogram, lowerPercentile, gate);
}
} // namespace tarn::dsp
