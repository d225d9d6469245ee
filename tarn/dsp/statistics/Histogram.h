#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace tarn
{
/** Weighted counts in bins of 0.01, the last of which ends just below upperEnd.

    Any thread may add and clear. The getters take no lock. The bins are aligned for four-lane arithmetic.
*/
template <typename T, std::size_t binCount, int upperEnd>
class Histogram
{
public:
    static constexpr std::size_t numBins = binCount;
    static constexpr T binWidth = T (0.01);
    static constexpr T highest = T (upperEnd);
    static constexpr T lowest = highest - T (numBins) * binWidth;

    Histogram()
    {
        for (std::size_t i = 0; i < edges.size(); ++i)
            edges[i] = T (i) * binWidth + lowest;
    }

    /** A value outside the bins is only counted. NaN is ignored. */
    void add (T value, T weight) noexcept
    {
        const juce::ScopedLock scopedLock (lock);

        if (value < edges.front())
            ++belowCount;
        else if (value >= edges.back())
            ++aboveCount;
        else if (! std::isnan (value))
            addInRange (value, weight);
    }

    void clear() noexcept
    {
        const juce::ScopedLock scopedLock (lock);
        bins.fill (T (0));
        inRangeCount = belowCount = aboveCount = 0;
    }

    const std::array<T, numBins>& getBins() const noexcept { return bins; }

    /** Bin i reaches from edge i up to, but not including, edge i + 1. */
    const std::array<T, numBins + 1>& getEdges() const noexcept { return edges; }

    std::uint64_t getInRangeCount() const noexcept { return inRangeCount; }
    std::uint64_t getBelowCount() const noexcept { return belowCount; }
    std::uint64_t getAboveCount() const noexcept { return aboveCount; }

private:
    void addInRange (T value, T weight) noexcept
    {
        // Rounding carries a value just below the top to the edge itself.
        const auto position = (value - edges.front()) / (edges.back() - edges.front()) * T (numBins);
        bins[std::min (static_cast<std::size_t> (position), numBins - 1)] += weight;
        ++inRangeCount;
    }

    alignas (16) std::array<T, numBins> bins {};
    std::array<T, numBins + 1> edges;
    std::uint64_t inRangeCount = 0, belowCount = 0, aboveCount = 0;
    juce::CriticalSection lock;
};
} // namespace tarn
