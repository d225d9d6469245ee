/*
 * Computes the mean, the gated loudness and percentiles from histograms, so the cost depends on
 * the number of bins and not on how long the measurement has run. A table holds the energy that
 * belongs to each bin, and GatedSums multiplies it by the bins' weights, a whole register at a
 * time. Gated loudness takes two passes, one for the mean that sets the gate and one for the bins
 * above it.
 */
#include "tarn/dsp/loudness/LoudnessAlgorithms.h"

#include "lumio/Reductions.h"
#include "tarn/dsp/metering/Levels.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace tarn::dsp
{
namespace
{
using Floats = juce::dsp::SIMDRegister<float>;
// GatedSums steps by whole registers and has no loop for leftover bins.
static_assert (LoudnessHistogram::numBins % Floats::size() == 0);

/** Makes up for the gain of the K-weighting at 1 kHz, in dB. */
constexpr float loudnessOffset = 0.691f;

constexpr float silentEnergy = 1.1724651e-20f;
constexpr float relativeGate = 0.1f;

/** The sums over the bins whose energy is above a threshold. */
struct GatedSums
{
    GatedSums (const LoudnessHistogram& histogram, float thresholdEnergy) noexcept
    {
        const auto threshold = Floats::expand (thresholdEnergy);
        const auto* bins = histogram.getBins().data();
        const auto* table = loudnessToEnergyTable.data();

        for (std::size_t i = 0; i < LoudnessHistogram::numBins; i += Floats::size())
        {
            const auto energies = Floats::fromRawArray (table + i);
            // The comparison yields a mask that clears the weights of the other bins. It is
            // strict, so a bin exactly at the threshold is left out.
            const auto weights = Floats::fromRawArray (bins + i) & Floats::lessThan (threshold, energies);

            count += std::trunc (weights.sum());
            energy += (weights * energies).sum();
        }
    }

    double count = 0.0, energy = 0.0;
};
} // namespace

float energyToLoudness (float energy) noexcept
{
    return energy > 0.0f ? powerToDecibels (energy) - loudnessOffset : silentLevel;
}

LoudnessToEnergyTable buildLoudnessToEnergyTable() noexcept
{
    LoudnessToEnergyTable table;

    // Adding the offset makes this the inverse of energyToLoudness: the entry for -23 LUFS holds
    // the power of -22.309 dB, about 0.00588.
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<float> (i) * LoudnessHistogram::binWidth + LoudnessHistogram::lowest + loudnessOffset;

    decibelsToPower (table.data(), table.size());
    return table;
}

// Aligned because GatedSums loads it straight into registers. It is filled during static
// initialisation, so other static initialisers can't count on it.
alignas (16) const LoudnessToEnergyTable loudnessToEnergyTable = buildLoudnessToEnergyTable();

template <typename HistogramType>
float LoudnessAlgorithms<HistogramType>::meanLoudness (const HistogramType* histogram, bool asEnergy)
{
    if (reinterpret_cast<std::uintptr_t> (histogram) % Floats::SIMDRegisterSize != 0)
        throw std::runtime_error ("SIMD alignment requirements not satisfied");

    const auto totalWeight = lumio::sum (histogram->getBins());
    // A threshold of 0 admits each bin with a positive energy. An empty histogram gives 0 without
    // a division.
    const auto energy =
        totalWeight > 0.0f ? static_cast<float> (GatedSums (*histogram, 0.0f).energy) / totalWeight : 0.0f;

    if (asEnergy)
        return energy > 0.0f ? energy : silentEnergy;

    return energyToLoudness (energy);
}

template <typename HistogramType>
float LoudnessAlgorithms<HistogramType>::evaluateLoudness (const HistogramType* histogram)
{
    // A tenth of the energy is 10 dB less, so a mean of -20 LUFS puts the gate at -30.
    const auto gate = meanLoudness (histogram, true) * relativeGate;
    const GatedSums sums (*histogram, gate);

    return sums.count != 0.0 ? energyToLoudness (static_cast<float> (sums.energy / sums.count)) : silentLevel;
}

template <typename HistogramType>
float LoudnessAlgorithms<HistogramType>::loudnessPercentile (const HistogramType* histogram,
                                                             float fraction,
                                                             float gateLoudness) noexcept
{
    // The edges must ascend. With edges at -40, -39 and -38 and a gate of -39, two edges are at or
    // below the gate, and the walk starts at -38.
    const auto& edges = histogram->getEdges();
    const auto numGatedEdges =
        static_cast<std::size_t> (std::ranges::upper_bound (edges, gateLoudness) - edges.begin());
    const auto first = std::min (numGatedEdges, HistogramType::numBins);
    const auto bins = lumio::Span (histogram->getBins()).subspan (first);
    const auto totalWeight = lumio::sum (bins);

    if (totalWeight == 0.0f)
        return 0.0f;

    // A share too small for a single value is still met by the quietest one, not by the gate.
    const auto target = std::max (std::nearbyint (totalWeight * fraction), 1.0f);
    auto runningSum = 0.0;

    // With 40 values above the gate, a fraction of 0.1 asks for the 4th quietest and 0.95 for the
    // 38th. The answer is the edge of the bin where the running count gets there.
    for (std::size_t i = 0; i < bins.size(); ++i)
    {
        runningSum += std::trunc (bins[i]);

        if (runningSum >= target)
            return edges[first + i];
    }

    // Reached when truncation keeps the count below the target: two bins of weight 0.5 count as 0
    // against a target of 1.
    return edges.back();
}

template class LoudnessAlgorithms<LoudnessHistogram>;
} // namespace tarn::dsp
