/*
 * Fills the bands in one forward walk over the points, with the last usable point as the start of
 * the next segment.
 */
#include "shared/Bands.h"

#include <cmath>

namespace shared
{
void mapToBands (std::span<const float> frequencies, std::span<const float> values, BandArray& bands) noexcept
{
    const auto numPoints = std::min (frequencies.size(), values.size());
    // The value numPoints means that no usable point has come yet.
    auto previous = numPoints;
    std::size_t band = 0;

    for (std::size_t point = 0; point < numPoints; ++point)
    {
        if (! std::isfinite (frequencies[point]))
            continue;

        // Centres up to the previous point are already filled, so a centre interpolated here lies
        // above it and the divisor is positive, even where two points share a frequency.
        for (; band < numBands && bandFrequencies[band] <= frequencies[point]; ++band)
        {
            const auto centre = bandFrequencies[band];
            const auto isAtLastPoint = point + 1 == numPoints && centre == frequencies[point];

            if (previous == numPoints || isAtLastPoint)
                bands[band] = values[point];
            else
                bands[band] = values[previous]
                              + (values[point] - values[previous]) * (centre - frequencies[previous])
                                    / (frequencies[point] - frequencies[previous]);
        }

        previous = point;
    }

    if (previous != numPoints)
        std::fill (bands.begin() + band, bands.end(), values[previous]);
}
} // namespace shared
