#pragma once

#include "lumio/Vector.h"

#include <complex>
#include <cstddef>
#include <memory>

namespace tarn::dsp
{
using Complex = std::complex<float>;

/** The Fourier transform of N real samples, N being even. Forward transforms are unscaled, inverse ones divide by N.

    Spectra come in two layouts:
    - CCS: the N/2 + 1 bins as complex values, N + 2 floats;
    - Perm: N floats, with the real part of bin N/2 in place of the imaginary part of bin 0.

    Buffers may have any alignment, but 16-byte aligned ones that do not overlap save a copy. Use an object from one
    thread at a time. Only sizing it allocates or locks; until it has a size, its transforms do nothing.
*/
class RealFFT
{
public:
    explicit RealFFT (std::size_t size = 0) { prepare (size); }

    /** Does nothing if this is the size already. */
    void setSize (std::size_t size);
    void prepare (std::size_t size);

    std::size_t getSize() const noexcept { return fftSize; }
    std::size_t getNumBins() const noexcept { return fftSize / 2 + 1; }

    void forward (const float* samples, Complex* spectrum) noexcept;
    void inverse (const Complex* spectrum, float* samples) noexcept;

    /** The buffer holds N + 2 floats. */
    void forwardInPlace (float* buffer) noexcept { forward (buffer, reinterpret_cast<Complex*> (buffer)); }
    void inverseInPlace (float* buffer) noexcept { inverse (reinterpret_cast<Complex*> (buffer), buffer); }

    /** The cheapest way back: it leaves the division by N to the caller, and the spectrum in ruins.
        Both buffers must be 16-byte aligned, and apart.
    */
    void inverseUnscaled (Complex* spectrum, float* samples) noexcept;

    void forwardPerm (const float* samples, float* spectrum) noexcept;
    void inversePerm (const float* spectrum, float* samples) noexcept;
    void forwardPermInPlace (float* buffer) noexcept { forwardPerm (buffer, buffer); }
    void inversePermInPlace (float* buffer) noexcept { inversePerm (buffer, buffer); }

    /** product = a * b. The product may be one of the factors. */
    void multiplyPerm (const float* a, const float* b, float* product) const noexcept;

    /** sum += a * b. */
    void multiplyAccumulatePerm (const float* a, const float* b, float* sum) const noexcept;

private:
    class Engine;

    void inverseFromScratch (float* samples) noexcept;

    std::size_t fftSize = 0;
    std::shared_ptr<const Engine> engine;
    lumio::Vector<float> sampleScratch;
    lumio::Vector<Complex> spectrumScratch;
};

/** A RealFFT with room for one frame. */
class BufferedRealFFT : public RealFFT
{
public:
    explicit BufferedRealFFT (std::size_t size = 32) : RealFFT (size), buffer (size) {}

    /** Clears the buffer, whether or not the size changes. */
    void setSize (std::size_t size)
    {
        buffer.assign (size, 0.0f);
        RealFFT::setSize (size);
    }

    lumio::Vector<float> buffer;
};
} // namespace tarn::dsp
