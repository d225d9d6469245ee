#pragma once

#include "tarn/dsp/spectral/RealFFT.h"
#include "tarn/dsp/spectral/Windows.h"

#include <cstdint>
#include <memory>
#include <span>

namespace tarn::dsp
{
/** A short-time Fourier transform of one channel that its owner drives: push until a spectrum is ready, change it,
    then pop as many samples. Sample by sample the delay is one frame; hop by hop it is one hop less.

    Use it from one thread. Only construction allocates.
*/
class STFTProcessor
{
public:
    /** Where a frame that is shorter than the transform stands in it. */
    enum class Alignment : std::int32_t
    {
        start,
        centre,
        end
    };

    /** The frame is fftSize / frameFraction samples long, and the hop is hopFraction of that. */
    STFTProcessor (std::size_t fftSize,
                   float frameFraction,
                   float hopFraction,
                   WindowType analysisType,
                   WindowType synthesisType,
                   Alignment = Alignment::start);
    STFTProcessor (std::unique_ptr<RealFFT>,
                   float frameFraction,
                   float hopFraction,
                   WindowType analysisType,
                   WindowType synthesisType,
                   Alignment = Alignment::start);

    void reset() noexcept;

    /** Returns true if this completes a hop, and a new spectrum is ready. */
    bool pushSample (float) noexcept;

    /** Takes getHopSize() samples, and makes a new spectrum. */
    void pushHop (const float* samples) noexcept;

    /** The last sample of a hop uses the spectrum up. */
    float popSample() noexcept;

    /** Uses the spectrum up, and writes getHopSize() samples. */
    void popHop (float* destination) noexcept;

    /** From DC to Nyquist, unscaled. */
    std::span<Complex> getSpectrum() noexcept { return spectrum; }

    /** One real gain for each bin. */
    void applyGains (const float* gains) noexcept;

    /** Sets the bins [from, to). */
    void setBins (std::size_t from, std::size_t to, Complex value) noexcept;
    void setBin (std::size_t bin, Complex value) noexcept { setBins (bin, bin + 1, value); }

    std::size_t getHopSize() const noexcept { return hopSize; }
    std::size_t getFrameLength() const noexcept { return frameLength; }
    std::size_t getNumBins() const noexcept { return spectrum.size(); }

    /** The factor on the synthesis window that gives the whole chain unit gain. */
    float getSynthesisGain() const noexcept { return synthesisGain; }

private:
    float* transformBuffer() noexcept { return reinterpret_cast<float*> (spectrum.data()); }
    void analyse() noexcept;
    void synthesise() noexcept;
    void dropOutputHop() noexcept;

    std::unique_ptr<RealFFT> fft;
    std::size_t frameLength, hopSize, frameOffset;
    std::size_t inputCount = 0, outputIndex = 0;
    float synthesisGain = 1.0f;
    lumio::Vector<float> analysisWindow, synthesisWindow, inputFrame, outputFrame;
    lumio::Vector<Complex> spectrum;
};

/** Adds the magnitudes of the first `count` bins to the destination. */
void accumulateMagnitude (const Complex* spectrum, float* destination, std::size_t count) noexcept;
void accumulateMagnitudes (std::span<const Complex* const> spectra, float* destination, std::size_t count) noexcept;
} // namespace tarn::dsp
