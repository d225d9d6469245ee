#pragma once

#include "vexa/core/links/ResourceSpecs.h"
#include "vexa/core/parameters/ParameterSpecs.h"

#include <algorithm>
#include <cmath>

namespace shared::Types
{
/** The two bounds of the ducking range, for a tarn::candi::LinkedParameterToRangeConverter. Frequencies are in Hz. */
struct LinkedFrequencyParams
{
    static constexpr const auto& lowerSpec = vexa::auto_generated::parameters::lowerFrequency;
    static constexpr const auto& upperSpec = vexa::auto_generated::parameters::upperFrequency;

    /** Which bound pushes, as the processor publishes it. */
    static constexpr const auto& lowerPushesSpec = vexa::auto_generated::resources::lowerFrequencyPushes;

    static constexpr float minimum = lowerSpec.min, maximum = upperSpec.max;

    /** The bounds stay this far apart on the axis below: 0.6 decades. */
    static constexpr float minimumDistance = 0.2f;

    /** The frequencies that lie that distance from the ends of the axis, as 10 to the power of log10 (20000) - 0.6
        and of log10 (20) + 0.6, all in single precision.
    */
    static constexpr float highestLowerBound = 5023.7759f, lowestUpperBound = 79.621445f;

    /** The place on the logarithmic axis on which the minimum is 0 and the maximum 1. */
    static float toPosition (float frequency) noexcept
    {
        return (std::log10 (std::max (frequency, 1.0f)) - logOfMinimum) / numDecades;
    }

    static float fromPosition (float position) noexcept
    {
        return position >= 1.0f ? maximum : std::pow (10.0f, position * numDecades + logOfMinimum);
    }

private:
    static constexpr float logOfMinimum = 1.30103f, numDecades = 3.0f;
};
} // namespace shared::Types
