/*
 * Ducks one frame of a spectrum in place. The powers of the main channels and of the sidechain's
 * down-mix are gathered into bands, the gain computer turns them into band gains, and these are
 * confined to the frequency range, interpolated to bins and applied to the main channels. If a
 * listener wants data, levels are measured before and after that step. prepare() sizes the buffers
 * and sets the scales that all of this relies on.
 */
#include "processor/ducker/SpectralDucker.h"

#include "lumio/lumio.h"
#include "processor/ChannelLayout.h"
#include "tarn/core/async/CallNewestFirst.h"
#include "tarn/dsp/spectral/SpectrumProducts.h"
#include "tarn/dsp/spectral/Windows.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace processor
{
using shared::BandArray, shared::numBands, tarn::dsp::SpectrumBuffer;

namespace
{
/** Below this setting the lower edge falls faster than the setting, so that it reaches 0 Hz at the minimum. */
constexpr float lowerEdgeKnee = 50.0f; // Hz
} // namespace

void SpectralDucker::prepare (const tarn::dsp::ExtendedProcessSpec& spec)
{
    const auto layout = ChannelLayout::readFrom (spec);
    numMainChannels = layout.numMain;
    numSideChannels = layout.numSide;
    // A negative index would wrap to a huge one when made unsigned, so it is raised to 0 first.
    monoMainIndex = static_cast<std::size_t> (std::max (layout.monoMainIndex, 0));
    monoSideIndex = static_cast<std::size_t> (std::max (layout.monoSideIndex, 0));

    const auto window = tarn::dsp::makeHannWindow (spec.getBlockSize());
    const auto windowSum = std::accumulate (window.begin(), window.end(), 0.0);
    const auto windowEnergy = std::inner_product (window.begin(), window.end(), window.begin(), 0.0);
    // Squared because it weights powers. With an unscaled transform, a sine of amplitude 1 centred
    // on a bin has a magnitude of windowSum / 2, which this weight brings to a power of 1.
    const auto powerScale = static_cast<float> (juce::square (2.0 / windowSum));

    // The down-mixes are means already. They are divided by the channel count again, and the thresholds expect it.
    mainPowerWeight = powerScale / static_cast<float> (std::max<std::size_t> (numMainChannels, 1));
    // The lower limit of 1 keeps the weight finite when there is no sidechain channel.
    sidePowerWeight = powerScale / static_cast<float> (std::max<std::size_t> (numSideChannels, 1));
    // Divides by the window's RMS, which is about 0.61 for a Hann window and makes the scale about
    // 3.27.
    levelScale = static_cast<float> (2.0 / std::sqrt (windowEnergy / static_cast<double> (window.size())));

    const auto sampleRate = static_cast<float> (spec.sampleRate);
    bandMap.prepareBands (sampleRate, static_cast<std::size_t> (spec.getFFTSize()));
    binPowers.assign (bandMap.getNumBins(), 0.0f);
    binGains.assign (bandMap.getNumBins(), 0.0f);

    // The gain computer runs once for each hop: 48 kHz with a hop of 512 samples makes 93.75
    // frames per second.
    gainComputer.prepare (sampleRate / static_cast<float> (spec.getHopSize()));
}

void SpectralDucker::processSpectrum (SpectrumBuffer& spectra) noexcept
{
    if (numMainChannels == 0 || numSideChannels == 0)
        return;

    const auto isWatched = std::ranges::any_of (listeners, &Listener::wantsSpectralData);
    // Has to be measured here, because applyGains() overwrites the main channels.
    const auto inputLevel = isWatched ? measureMainLevel (spectra) : 0.0f;

    // Each channel's power is weighted by one over the channel count, so the sum over the main
    // channels is their mean power.
    const auto mainBands = measureBands (spectra, 0, numMainChannels, mainPowerWeight);
    const auto sidechainBands = measureBands (spectra, monoSideIndex, 1, sidePowerWeight);

    BandArray gains;
    gainComputer.process (mainBands, sidechainBands, gains);
    // Confined only after the gain computer, whose smoothing thus goes on in the bands outside the
    // range as well. A new range therefore acts on gains that are up to date.
    confineToRange (gains);
    applyGains (gains, spectra);

    if (! isWatched)
        return;

    const auto outputLevel = measureMainLevel (spectra);
    // A silent output would divide by zero, so it counts as unreduced. A ratio of 2 means that the
    // level was halved.
    const auto reductionRatio = outputLevel > 0.0f ? inputLevel / outputLevel : 1.0f;
    const auto inputBands = measureBands (spectra, monoMainIndex, 1, mainPowerWeight);
    const BandArray outputBands = gains * inputBands; // Not squared: the analyser shows half the reduction.

    tarn::callNewestFirst (
        listeners, [&] (Listener& listener)
        { listener.spectralDataAvailable (outputLevel, reductionRatio, inputBands, sidechainBands, outputBands); });
}

BandArray SpectralDucker::measureBands (const SpectrumBuffer& spectra,
                                        std::size_t firstChannel,
                                        std::size_t numChannels,
                                        float weight) noexcept
{
    // The first channel overwrites the shared scratch buffer and the others add to it, so at least
    // one channel is needed.
    binPowers = lumio::power (spectra.getChannel (firstChannel), weight);

    for (auto channel = firstChannel + 1; channel < firstChannel + numChannels; ++channel)
        binPowers += lumio::power (spectra.getChannel (channel), weight);

    BandArray bands;
    bandMap.accumulateBands (binPowers, bands);
    return bands;
}

float SpectralDucker::measureMainLevel (const SpectrumBuffer& spectra) const noexcept
{
    auto sum = 0.0f;

    for (std::size_t channel = 0; channel < numMainChannels; ++channel)
        sum += shared::spectrumRms (spectra.getChannel (channel), levelScale);

    // The count cannot be 0 here, since processSpectrum() returns early without main channels.
    return sum / static_cast<float> (numMainChannels);
}

void SpectralDucker::confineToRange (BandArray& gains) noexcept
{
    // The two bounds are loaded as one value, so they always come from the same call. The weights
    // are recomputed only when the range differs, which is why a new minimum frequency has no
    // effect until then.
    if (const auto range = frequencyRange.load(); range != appliedRange)
    {
        appliedRange = range;
        bandWeights = computeBandWeights (range.lower, range.upper, 0.0f);
    }

    // Fades between the gain and 1: a weight of 0.5 turns a gain of 0.4 into 0.7, and a weight of
    // 0 leaves the band untouched.
    gains = bandWeights * gains + (1.0f - bandWeights);
}

void SpectralDucker::applyGains (const BandArray& gains, SpectrumBuffer& spectra) noexcept
{
    // All main channels share these bin gains, so the balance between them is kept.
    bandMap.interpolateToBins (gains, binGains);

    for (std::size_t channel = 0; channel < numMainChannels; ++channel)
        tarn::dsp::applyBinGains (binGains, spectra.getChannel (channel));
}

BandArray SpectralDucker::computeBandWeights (float lower, float upper, float outside) const noexcept
{
    BandArray weights;
    weights.fill (1.0f);

    if (lower > upper)
        return weights;

    // With a minimum of 20 Hz, a setting of 50 Hz stays as it is, 30 Hz becomes 30 * 10 / 30 = 10
    // Hz, and 20 Hz becomes 0.
    if (lower < lowerEdgeKnee)
        lower *= (lower - minimumFrequency) / (lowerEdgeKnee - minimumFrequency);

    // The bands nearest to both bounds count as outside: with bounds at bands 3 and 8, only bands
    // 4 to 7 keep their 1.
    std::fill_n (weights.begin(), frequencyToBand (lower) + 1, outside);
    std::fill (weights.begin() + frequencyToBand (upper), weights.end(), outside);

    // In place on purpose: each mean takes in the one before it, which gives the edges their shape.
    for (std::size_t band = 0; band < numBands; ++band)
    {
        const auto* begin = weights.begin() + (band > 0 ? band - 1 : 0);
        const auto* end = weights.begin() + std::min (band + 2, numBands);
        // Divides by the number of bands really covered, which is two at either end. Where 0 turns
        // to 1 in the middle, the last 0 becomes 0.33 and the next bands 0.78 and 0.93.
        weights[band] = std::accumulate (begin, end, 0.0f) / static_cast<float> (end - begin);
    }

    return weights;
}

std::size_t SpectralDucker::frequencyToBand (float frequency) noexcept
{
    const auto& centres = shared::bandFrequencies;
    // The distance is in Hz, not in octaves. A frequency beyond the outermost centres still yields
    // a valid band, so the result can be used as an index unchecked.
    const auto* nearest =
        std::ranges::min_element (centres, {}, [=] (float centre) { return juce::square (centre - frequency); });

    return static_cast<std::size_t> (nearest - centres.begin());
}
} // namespace processor
