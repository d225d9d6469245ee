/*
 * Counts values in fine bins and finds percentiles by walking a running sum. addValue and
 * removeFrom change counts and total together, because findPercentiles takes its shares from
 * total. The constructor and the assignment both end by calling registerMembers, whose order
 * findContradiction depends on when it checks stored data.
 */
#include "tarn/dsp/statistics/SerializableHistogram.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tarn
{
// Each member is derived from ones declared before it, so the declaration order matters. A coarse
// width of 1, an exponent of 2 and a limit of 10 give a bin width of 0.25 and 40 bins.
SerializableHistogram::SerializableHistogram (float coarseWidth, int exponent, float limit)
    : coarseBinWidth (coarseWidth),
      upperLimit (limit),
      subdivisionExponent (exponent),
      binWidth (coarseWidth / std::pow (2.0f, static_cast<float> (exponent))),
      numBins (std::max (juce::roundToInt (limit / binWidth), 0)),
      counts (static_cast<std::size_t> (numBins)),
      binCentres (counts.size())
{
    for (std::size_t i = 0; i < binCentres.size(); ++i)
        binCentres[i] = static_cast<float> (i) * binWidth + coarseBinWidth * 0.5f;

    registerMembers();
}

SerializableHistogram::SerializableHistogram (const SerializableHistogram& other) : Serializable()
{
    *this = other;
}

SerializableHistogram& SerializableHistogram::operator= (const SerializableHistogram& other)
{
    counts = other.counts;
    binCentres = other.binCentres;
    total = other.total;

    // The counts mean nothing without the bins that they were made for.
    coarseBinWidth = other.coarseBinWidth;
    upperLimit = other.upperLimit;
    subdivisionExponent = other.subdivisionExponent;
    binWidth = other.binWidth;
    numBins = other.numBins;

    registerMembers();
    return *this;
}

// numBins has to stay the second int, and counts and binCentres the only containers, in this
// order, or the positions in findContradiction no longer fit.
void SerializableHistogram::registerMembers()
{
    resetReferences();
    addReference (coarseBinWidth);
    addReference (upperLimit);
    addReference (subdivisionExponent);
    addReference (binWidth);
    addReference (numBins);
    addReference (counts);
    addReference (binCentres);
    addReference (total);
}

juce::String SerializableHistogram::findContradiction (const juce::var& input) const
{
    // After the tag stand the two ints, the four floats and the two containers.
    constexpr int numBinsPosition = 2, countsPosition = 7, binCentresPosition = 8;
    const int storedNumBins = input[numBinsPosition];

    if (input[countsPosition].size() != storedNumBins || input[binCentresPosition].size() != storedNumBins)
        return "The number of bins does not match the stored counts and bin centres";

    return {};
}

void SerializableHistogram::addValue (float x) noexcept
{
    // Doubles until the indices are limited, because a bin number may be beyond any int.
    const double ownBin = std::floor (x / binWidth);

    // Written as a negation so that NaN is turned away too. Without bins, the clamp below would
    // have an upper bound of -1, under its lower one.
    if (! (ownBin >= 0.0) || numBins == 0)
        return;

    const auto limited = [this] (double bin)
    { return static_cast<std::size_t> (std::clamp (bin, 0.0, numBins - 1.0)); };

    // With a bin width of 0.25 and an exponent of 2, 1.1 has own bin 4, counts in bins 3 and 4,
    // and adds 2 to the total. 0.1 counts in bin 0 alone, as the lower index is limited to 0.
    for (auto i = limited (ownBin + 1.0 - subdivisionExponent); i <= limited (ownBin); ++i)
    {
        counts[i] += 1.0f;
        total += 1.0f;
    }
}

void SerializableHistogram::setValues (const float* values, int count) noexcept
{
    clear();

    for (int i = 0; i < count; ++i)
        addValue (values[i]);
}

void SerializableHistogram::clear() noexcept
{
    std::ranges::fill (counts, 0.0f);
    total = 0.0f;
}

void SerializableHistogram::removeFrom (float x) noexcept
{
    const double firstBin = std::nearbyint (x / binWidth);

    // NaN, or an edge at or past the end, leaves the counts alone and never reaches the integer
    // cast.
    if (! (firstBin < numBins))
        return;

    for (auto i = static_cast<std::size_t> (std::max (firstBin, 0.0)); i < counts.size(); ++i)
        total -= std::exchange (counts[i], 0.0f);
}

Vector<float> SerializableHistogram::getPercentiles (const Vector<float>& fractions, bool fromTop) const
{
    Vector<float> results (fractions.size());
    findPercentiles (fractions, fromTop, results);
    return results;
}

float SerializableHistogram::getPercentile (float fraction, bool fromTop) const noexcept
{
    auto result = 0.0f;
    findPercentiles ({ &fraction, 1 }, fromTop, { &result, 1 });
    return result;
}

void SerializableHistogram::findPercentiles (std::span<const float> fractions,
                                             bool fromTop,
                                             std::span<float> results) const noexcept
{
    auto runningSum = 0.0f;

    for (std::size_t step = 0, numFound = 0; step < counts.size() && numFound < fractions.size(); ++step)
    {
        const auto bin = fromTop ? counts.size() - 1 - step : step;
        runningSum += counts[bin];

        // With counts 1, 2, 1 a fraction of 0.5 needs a sum of 2, which bin 1 reaches with 3. A
        // fraction that is never reached leaves its result as the caller set it.
        if (total * fractions[numFound] <= runningSum)
            results[numFound++] = binCentres[bin];
    }
}
} // namespace tarn
