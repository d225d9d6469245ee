#include "processor/ducker/BandSettings.h"

#include "lumio/lumio.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace processor
{
using shared::BandArray, shared::bandFrequencies, shared::numBands;

namespace
{
constexpr float largestThresholdShift = 10.0f; // dB
constexpr float thresholdLimit = 100.0f;       // dB

/** The level of the highest peak between each band's two neighbours. Bands above Nyquist get the lowest level. */
BandArray getPeakLevels (lumio::Span<const float> maxPower, float sampleRate) noexcept
{
    // The profiles are tuned to this bin width, which is a little less than the FFT's, and to 20 log10 of a power.
    const auto numBins = maxPower.size() % 2 != 0 ? maxPower.size() : maxPower.size() / 2 + 1;
    const auto binWidth = sampleRate * 0.5f / static_cast<float> (numBins);

    BandArray levels;
    std::size_t band = 0;

    for (; band < numBands; ++band)
    {
        const auto lowerEdge = band > 0 ? bandFrequencies[band - 1] : 0.0f;
        const auto upperEdge = band + 1 < numBands ? bandFrequencies[band + 1] : sampleRate * 0.5f;
        const auto first = band > 0 ? std::floor (lowerEdge / binWidth) : 0.0f;
        const auto last = std::fmin (std::ceil (upperEdge / binWidth), static_cast<float> (numBins - 1));

        if (! (first <= last))
            break;

        const auto peak = lumio::max (maxPower.first (std::min (static_cast<std::size_t> (last) + 1, numBins))
                                          .subspan (std::min (static_cast<std::size_t> (first), numBins - 1)));
        levels[band] = 20.0f * std::log10 (std::numeric_limits<float>::min() + peak);
    }

    std::fill (levels.begin() + band, levels.end(), lumio::min (lumio::Span (levels).first (band)));
    return levels;
}

BandArray getThresholdShifts (const DerivedParameters& learned) noexcept
{
    auto levels = getPeakLevels (learned.maxPowerSpectrum, learned.sampleRate);

    // Asked before the mean is taken away, whose rounding error would otherwise be scaled up to a full shift.
    if (lumio::min (levels) == lumio::max (levels))
        return {};

    levels -= static_cast<float> (std::accumulate (levels.begin(), levels.end(), 0.0) / numBands);
    return levels / (std::max (-lumio::min (levels), lumio::max (levels)) / largestThresholdShift);
}
} // namespace

BandSettings::BandSettings (const DerivedParameters& learned) noexcept
    : attackTimes { learned.profile.attackTimeMin, learned.profile.attackTimeMax },
      releaseTimes { learned.profile.releaseTimeMin, learned.profile.releaseTimeMax }
{
    const auto& profile = learned.profile;
    shared::mapToBands (profile.frequencies, profile.thresholds, thresholds);
    shared::mapToBands (profile.frequencies, profile.kneeWidths, kneeWidths);
    shared::mapToBands (profile.frequencies, profile.ratioWeights, ratios);

    const auto shifts = getThresholdShifts (learned);
    thresholds = lumio::clamp (thresholds - shifts, -thresholdLimit, thresholdLimit);
}

void groupBands (BandArray& values, int numGroups) noexcept
{
    if (numGroups < 1 || numGroups >= static_cast<int> (numBands))
        return;

    // Single precision decides on which side of a half some of the borders fall.
    const auto bandsPerGroup = static_cast<float> (numBands) / static_cast<float> (numGroups);
    auto* begin = values.begin();

    for (int group = 1; group <= numGroups; ++group)
    {
        auto* end = values.begin() + std::lround (static_cast<float> (group) * bandsPerGroup);
        std::fill (begin, end, std::accumulate (begin, end, 0.0f) / static_cast<float> (end - begin));
        begin = end;
    }
}
} // namespace processor
