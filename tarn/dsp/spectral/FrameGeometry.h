#pragma once

#include "tarn/dsp/core/ExtendedProcessSpec.h"

#include <algorithm>
#include <cstddef>

namespace tarn::dsp
{
/** The sizes of short-time processing, in samples. */
struct FrameGeometry
{
    FrameGeometry() = default;

    explicit FrameGeometry (const ExtendedProcessSpec& spec)
        : blockSize (spec.getBlockSize()),
          hopSize (std::min (spec.getHopSize(), blockSize)),
          fftSize (static_cast<std::size_t> (std::max (spec.getFFTSize(), 0)))
    {}

    /** Where the frame starts in the transform: it stands in the middle of the zero padding. */
    std::size_t getFrameOffset() const noexcept { return fftSize > blockSize ? fftSize / 2 - blockSize / 2 : 0; }

    /** The whole frame, unless the transform is shorter. */
    std::size_t getNumTransformedSamples() const noexcept { return std::min (blockSize, fftSize); }

    std::size_t blockSize = 0, hopSize = 0, fftSize = 0;
};
} // namespace tarn::dsp
