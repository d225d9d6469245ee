#pragma once

#include "shared/Bands.h"

namespace processor
{
/** Blurs values across neighbouring bands with a Hann window that is the wider the coarser the resolution. */
class SpreadingKernel
{
public:
    /** From 1, which gives a kernel as long as there are bands, to the number of bands, which gives none. */
    void setResolution (int numGroups) noexcept;

    std::size_t getLength() const noexcept { return length; }

    /** The values are mirrored at both ends. An even length leans half a band upwards, which is part of the sound. */
    void process (shared::BandArray& values) const noexcept;

private:
    std::size_t length = 0;
    shared::BandArray taps;
};
} // namespace processor
