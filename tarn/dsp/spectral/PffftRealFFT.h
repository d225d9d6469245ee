#pragma once

#include "tarn/dsp/spectral/RealFFT.h"

namespace tarn::dsp
{
enum class SpectrumOrder
{
    /** CCS, N + 2 floats, as in RealFFT. */
    ordered,

    /** N floats, good only for products: four real parts, their four imaginary parts, and so on. The real part of
        bin N/2 stands in place of the imaginary part of bin 0.
    */
    unordered
};

/** A real FFT with RealFFT's scaling whose spectra are plain float buffers, in either order. N is a multiple of 8.
    Buffers may have any alignment. It allocates only in prepare, and its transforms do nothing before that.
*/
template <SpectrumOrder order = SpectrumOrder::ordered>
class PffftRealFFT
{
public:
    explicit PffftRealFFT (std::size_t initialSize) noexcept : size (initialSize) {}

    void prepare (std::size_t newSize);

    std::size_t getSize() const noexcept { return size; }
    std::size_t getNumBins() const noexcept { return size / 2 + 1; }

    void forward (const float* samples, float* spectrum) noexcept;
    void inverse (const float* spectrum, float* samples) noexcept;
    void forwardInPlace (float* buffer) noexcept { forward (buffer, buffer); }
    void inverseInPlace (float* buffer) noexcept { inverse (buffer, buffer); }

    /** product = a * b, over a multiple of 8 floats. */
    static void multiply (const float* a, const float* b, float* product, std::size_t numFloats) noexcept
        requires (order == SpectrumOrder::unordered);

    /** sum += a * b, over a multiple of 8 floats. */
    static void multiplyAccumulate (const float* a, const float* b, float* sum, std::size_t numFloats) noexcept
        requires (order == SpectrumOrder::unordered);

private:
    std::size_t size;
    RealFFT fft;
    lumio::Vector<float> permSpectrum;
};
} // namespace tarn::dsp
