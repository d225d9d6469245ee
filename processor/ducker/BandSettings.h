#pragma once

#include "processor/learning/DerivedParameters.h"
#include "shared/Bands.h"

namespace processor
{
/** The gain curve of each band, and the timing of all. As constructed, it reduces nothing. */
struct BandSettings
{
    /** In seconds. */
    struct TimeRange
    {
        float at (float speed) const noexcept { return atFullSpeed + (atZeroSpeed - atFullSpeed) * (1.0f - speed); }

        float atFullSpeed = 0.0f, atZeroSpeed = 0.0f;
    };

    BandSettings() noexcept { ratios.fill (1.0f); }

    /** The profile's curves, with the thresholds up to 10 dB lower where the sidechain peaked highest and up to 10 dB
        higher where it was weakest. The parameters must be usable.
    */
    explicit BandSettings (const DerivedParameters& learned) noexcept;

    shared::BandArray thresholds; ///< dB.
    shared::BandArray kneeWidths; ///< dB.
    shared::BandArray ratios;
    TimeRange attackTimes, releaseTimes;
};

/** Divides the bands into groups of about equal size and replaces each value by its group's mean. */
void groupBands (shared::BandArray& values, int numGroups) noexcept;
} // namespace processor
