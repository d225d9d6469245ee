/*
 * Finds the edges of the strong part of a spectrum, and moves frequencies along a logarithmic
 * axis.
 */
#include "shared/profiles/ProfileBase.h"

#include "lumio/lumio.h"

#include <algorithm>
#include <cmath>

namespace shared::profiles
{
namespace
{
constexpr float lowestFrequency = 20.0f, highestFrequency = 20000.0f;
constexpr float neutralSpeed = 0.4f;
} // namespace

ProfileBase::ProfileBase (juce::String displayName, int profileIndex, juce::String guid, float profileVersion)
    : name (std::move (displayName)),
      index (profileIndex),
      id (std::move (guid)),
      version (profileVersion)
{}

EvaluationResult ProfileBase::evaluate (float sampleRate, lumio::Span<const float> meanPower) const
{
    if (meanPower.empty())
        return {};

    // 20 log10 although these are powers, and bins a little narrower than the FFT's: the profiles are tuned to both.
    lumio::Vector<float> levels = lumio::decibels (meanPower);
    const auto numBins = levels.size();
    const auto binWidth = 0.5f * sampleRate / static_cast<float> (numBins);

    // The weakest bin becomes 0 and the peak equals the whole range, so half the peak is the
    // middle of the range in dB.
    levels -= lumio::min (levels);
    const auto peak = lumio::max (levels);
    // A flat spectrum has a peak of 0; testing that first avoids 0 / 0 and leaves no bin weak.
    const auto isWeak = [&] (std::size_t bin) { return peak > 0.0f && levels[bin] / peak < 0.5f; };

    std::size_t lowerBin = 1, upperBin = numBins - 1;

    // Ends on the last weak bin before a strong one: if bins 1 to 3 are weak and 4 is not, the
    // result is 3. The scan below mirrors this from the top.
    for (std::size_t bin = 1; bin < numBins && isWeak (bin); ++bin)
        lowerBin = bin;

    for (auto bin = numBins - 1; bin >= 1 && isWeak (bin); --bin)
        upperBin = bin;

    return { .speed = neutralSpeed,
             .upperFrequency = static_cast<float> (upperBin) * binWidth,
             .lowerFrequency =
                 std::clamp (static_cast<float> (lowerBin) * binWidth, lowestFrequency, highestFrequency) };
}

float rescaleLogFrequency (float frequency, float factor, float offset) noexcept
{
    const auto decades = std::log10 (highestFrequency / lowestFrequency);
    // 200 Hz lies at 1/3; an offset of 0.1 and a factor of 0.5 make that 0.217, or about 89 Hz.
    const auto position = (std::log10 (frequency / lowestFrequency) / decades + offset) * factor;

    return lowestFrequency * std::pow (10.0f, decades * std::clamp (position, 0.0f, 1.0f));
}
} // namespace shared::profiles
