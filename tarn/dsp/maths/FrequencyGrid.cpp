/*
 * Builds tables of frequencies that rise linearly from 0 and then exponentially, and converts
 * between a frequency and a position along the table. FrequencyGrid derives its number of points
 * from a density, whereas LogFrequencyGrid is given one and derives the density. Each has a
 * formula from index to frequency that fills its table and also serves lookups. The last point may
 * be set apart from that formula, so lookups in the last segment interpolate in the table.
 * setLastPoint must follow the filling, since it also adds the guard points at both ends.
 */
#include "tarn/dsp/maths/FrequencyGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarn::dsp
{
namespace
{
constexpr auto largestCount = std::numeric_limits<std::size_t>::max();

std::size_t toCount (float value) noexcept
{
    // Converting a float beyond the range of the type is undefined, so it is caught first. NaN
    // fails both comparisons and gives 0.
    if (value >= static_cast<float> (largestCount))
        return largestCount;

    return value > 0.0f ? static_cast<std::size_t> (value) : 0;
}

std::size_t saturatingAdd (std::size_t a, std::size_t b) noexcept
{
    // Stops at the largest count, where a plain sum would wrap round to a small table size.
    return a + std::min (b, largestCount - a);
}
} // namespace

std::size_t linearPointCount (float cornerFrequency, int pointsPerOctave, int densityMultiplier) noexcept
{
    // The linear steps are at most as wide as the first step above the corner. At 12 points per
    // octave the ratio is 1.0595, and 1 / 0.0595 = 16.8 rounds up to 17 points.
    const auto ratio = std::exp2 (1.0f / static_cast<float> (pointsPerOctave * densityMultiplier));
    return toCount (std::ceil (cornerFrequency / (ratio * cornerFrequency - cornerFrequency)));
}

std::size_t
logPointCount (float topFrequency, float cornerFrequency, int pointsPerOctave, int densityMultiplier) noexcept
{
    // Only whole steps count: from 1000 to 20000 at 12 per octave, 51.9 becomes 51. A top below
    // the corner gives 0.
    return toCount (std::log2 (topFrequency / cornerFrequency)
                    * static_cast<float> (pointsPerOctave * densityMultiplier));
}

std::size_t
gridPointCount (float cornerFrequency, float topFrequency, int pointsPerOctave, int densityMultiplier) noexcept
{
    // With the numbers above, 51 + 1 + 17 = 69 points: the corner has index 17 and the last point
    // index 68.
    return saturatingAdd (
        saturatingAdd (logPointCount (topFrequency, cornerFrequency, pointsPerOctave, densityMultiplier), 1),
        linearPointCount (cornerFrequency, pointsPerOctave, densityMultiplier));
}

void GuardedFrequencyTable::resetTable (std::size_t newSize, int newGuardPoints)
{
    // The guard points are not stored yet. A length equal to size tells setLastPoint that it has
    // still to add them.
    frequencies.assign (newSize, 0.0f);
    size = newSize;
    guardPoints = std::max (newGuardPoints, 0);
}

void GuardedFrequencyTable::setLastPoint (float frequency)
{
    const auto numGuards = static_cast<std::size_t> (guardPoints);

    if (size < 2)
        return;

    if (frequencies.size() == size)
    {
        // Written before the step is read, because in a table of two points this is the entry that
        // the step depends on.
        frequencies.back() = frequency;
        const auto first = frequencies[0], step = frequencies[1] - first;

        frequencies.insert (frequencies.begin(), numGuards, 0.0f);
        frequencies.resize (size + 2 * numGuards);

        // Continues the first step downwards: from 0 with a step of 10, two guards hold -20 and
        // -10.
        for (std::size_t i = 1; i <= numGuards; ++i)
            frequencies[numGuards - i] = first - static_cast<float> (i) * step;
    }

    // Later calls skip the insertion and only rewrite the end, so the last point can be moved
    // repeatedly.
    if (frequencies.size() == size + 2 * numGuards)
    {
        const auto last = size + numGuards - 1;
        const auto step = frequency - frequencies[last - 1];

        // Starts at 0 to write the last point itself, then continues its step: 80 followed by 100
        // gives guards of 120 and 140.
        for (std::size_t i = 0; i <= numGuards; ++i)
            frequencies[last + i] = frequency + static_cast<float> (i) * step;
    }
}

float GuardedFrequencyTable::interpolateLastSegment (float index) const noexcept
{
    // Half the surplus length is the number of guards in front, which is 0 until setLastPoint has
    // run. The table needs at least two points.
    const auto last = size - 1 + (frequencies.size() - size) / 2;
    return (index - (lastIndex() - 1.0f)) * (frequencies[last] - frequencies[last - 1]) + frequencies[last - 1];
}

void FrequencyGrid::build (float corner, float top, int newPointsPerOctave, int newGuardPoints)
{
    buildWithoutTop (corner, top, newPointsPerOctave, newGuardPoints);
    topFrequency = top;
}

void FrequencyGrid::buildWithoutTop (float corner, float top, int newPointsPerOctave, int newGuardPoints)
{
    // The guard count also serves as the density multiplier of both point counts.
    resetTable (gridPointCount (corner, top, newPointsPerOctave, newGuardPoints), newGuardPoints);
    cornerFrequency = corner;
    pointsPerOctave = newPointsPerOctave;
    linearPoints = static_cast<int> (linearPointCount (corner, newPointsPerOctave, newGuardPoints));

    // Runs after the members above are set, since frequencyOfIndex reads them. The last entry
    // stays 0 until setLastPoint is called.
    for (std::size_t i = 0; i + 1 < size; ++i)
        frequencies[i] = frequencyOfIndex (static_cast<float> (i));
}

float FrequencyGrid::frequencyOfIndex (float index) const noexcept
{
    const auto cornerIndex = static_cast<float> (linearPoints);

    // Both formulas give the corner frequency at the corner index, so the curve has no jump there.
    return index < cornerIndex ? cornerFrequency / cornerIndex * index
                               : cornerFrequency * std::exp2 ((index - cornerIndex) / density());
}

float FrequencyGrid::frequencyAt (float position) const noexcept
{
    const auto index = lastIndex() * position;
    const auto isLinear = index < static_cast<float> (linearPoints);

    return ! isLinear && isInLastSegment (index) ? interpolateLastSegment (index) : frequencyOfIndex (index);
}

float FrequencyGrid::positionOf (float frequency) const noexcept
{
    const auto cornerIndex = static_cast<float> (linearPoints);
    // Inverts frequencyOfIndex without looking at the table. The result is not limited to 0 to 1.
    const auto index = frequency >= cornerFrequency ? std::log2 (frequency / cornerFrequency) * density() + cornerIndex
                                                    : frequency / (cornerFrequency / cornerIndex);
    return index / lastIndex();
}

void LogFrequencyGrid::build (float lowest, float highest, std::size_t numPoints, int newGuardPoints)
{
    resetTable (numPoints, newGuardPoints);
    lowestFrequency = lowest;
    // Index 0 is 0 Hz, index 1 the lowest frequency and index numPoints - 2 the highest, which
    // leaves numPoints - 3 steps between those two. From 20 to 20480 Hz, 103 points give 100 / 10
    // = 10 per octave, and the last point lies one step above the highest.
    pointsPerOctave = (static_cast<float> (numPoints) - 3.0f) / std::log2 (highest / lowest);

    for (std::size_t i = 0; i + 1 < size; ++i)
        frequencies[i] = frequencyOfIndex (static_cast<float> (i));

    setLastPoint (frequencyOfIndex (lastIndex()));
}

float LogFrequencyGrid::frequencyOfIndex (float index) const noexcept
{
    return index < 1.0f ? index * lowestFrequency : lowestFrequency * std::exp2 ((index - 1.0f) / pointsPerOctave);
}

float LogFrequencyGrid::frequencyAt (float position) const noexcept
{
    const auto index = lastIndex() * position;
    return isInLastSegment (index) ? interpolateLastSegment (index) : frequencyOfIndex (index);
}

float LogFrequencyGrid::positionOf (float frequency) const noexcept
{
    const auto ratio = frequency / lowestFrequency;
    // Below the lowest frequency the ratio is itself the index, so half that frequency has index
    // 0.5. This also keeps zero out of the logarithm.
    return (frequency >= lowestFrequency ? std::log2 (ratio) * pointsPerOctave + 1.0f : ratio) / lastIndex();
}
} // namespace tarn::dsp
