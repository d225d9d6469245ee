#pragma once

#include "lumio/Lanes.h"
#include "lumio/Vector.h"
#include "shared/Bands.h"

#include <array>
#include <complex>
#include <span>

namespace shared
{
/** Carries values from the bins of an FFT to the bands, and back. Only prepareBands allocates. */
class BandMap
{
public:
    /** The sample rate is in Hz. Without a positive, finite bin width no band has any bins. */
    void prepareBands (double sampleRate, std::size_t fftSize);

    /** Each band becomes the sum of |spectrum| under its triangle. The spectrum holds getNumBins() values. */
    void accumulateBands (std::span<const float> spectrum, BandArray& bands) const noexcept;

    /** Writes getNumBins() values, linear in Hz between the band centres and flat above the last. */
    void interpolateToBins (const BandArray& bands, std::span<float> bins) const noexcept;

    std::size_t getFFTSize() const noexcept { return fftSize; }
    std::size_t getNumBins() const noexcept { return binFrequencies.size(); }

    /** In Hz. */
    float getBinWidth() const noexcept { return binWidth; }
    const lumio::Vector<float>& getBinFrequencies() const noexcept { return binFrequencies; }

    /** A band's bins are [first, end). Where it has none, as above Nyquist, first may exceed end. */
    std::size_t getFirstBin (std::size_t band) const noexcept { return firstBin[band]; }
    std::size_t getEndBin (std::size_t band) const noexcept { return endBin[band]; }

    /** The share of a bin that goes to a band. Away from the lowest and highest bands, a bin's shares add up to 1. */
    float getWeight (std::size_t band, std::size_t bin) const noexcept;

private:
    void prepareTriangles();
    void prepareInterpolation();

    std::size_t fftSize = 0;
    float binWidth = 0.0f;
    lumio::Vector<float> binFrequencies;

    std::array<std::size_t, numBands> firstBin {}, endBin {};

    /** For each bin, its weights in the first band that has not ended yet and in the three above that. */
    lumio::Vector<std::array<float, 4>> bandWeights;

    /** The bins below interpolationEnd[k], from where the run before ended, lie between bands k and k + 1. */
    std::array<std::size_t, numBands - 1> interpolationEnd {};
    lumio::Vector<float> binLowerBandWeight, binUpperBandWeight;
};

/** The RMS, times `scale`, of the real frame whose unscaled half spectrum this is. It needs at least two bins. */
float spectrumRms (std::span<const std::complex<float>> spectrum, float scale) noexcept;
} // namespace shared
