#pragma once

#include "lumio/Vector.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace tarn::dsp
{
/** The Hann types are periodic; Hamming, Blackman-Harris and flat-top are symmetric. */
enum class WindowType : std::uint32_t
{
    rectangular = 1,
    hann,
    sqrtHann,
    hamming,
    sqrtHamming,
    blackmanHarris,
    sqrtBlackmanHarris,
    hannHalfSampleShifted,
    oneSidedSpectrumWeights, ///< 1, 2, ..., 2, 1, 0, ..., with the second 1 at length / 2 + 1.
    flatTop                  ///< Not normalised: the peak is 4.636.
};

/** 0 for an unknown type or a length of 0. */
float windowValue (WindowType, std::size_t index, std::size_t length) noexcept;

lumio::Vector<float> makeWindow (WindowType, std::size_t length);
lumio::Vector<float> makeHannWindow (std::size_t length);

/** Unlike makeWindow, scales the symmetric windows to a mean of 1, before any square root is taken.
    An unknown type leaves the values alone.
*/
void fillWindow (float* values, std::size_t length, WindowType) noexcept;

/** Resizes the vector and calls fillWindow on it. */
void makeWindowVector (lumio::Vector<float>&, std::size_t length, WindowType);

/** Scales a synthesis window so that its product with the analysis window, overlap-added every hopSize samples,
    ripples evenly about 1. Returns the factor, which is 1 if the product is all zeros. Allocates.
*/
float normaliseSynthesisWindow (std::span<float> synthesis, std::span<const float> analysis, std::size_t hopSize);
} // namespace tarn::dsp
