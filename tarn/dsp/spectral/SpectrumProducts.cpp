/*
 * Multiplies spectra bin by bin, by another spectrum or by real gains. Each public function checks
 * the lengths in debug builds, then hands raw pointers and the length of its last argument to a
 * kernel through lumio::runKernel. The kernels keep no state between calls.
 */
#include "tarn/dsp/spectral/SpectrumProducts.h"

#include "lumio/Lanes.h"

#include <juce_core/juce_core.h>

namespace tarn::dsp
{
namespace
{
using Complex = std::complex<float>;

template <bool accumulate>
struct ProductKernel
{
    template <typename Lanes>
    LUMIO_KERNEL static void run (const Complex* a, const Complex* b, Complex* result, std::size_t numBins) noexcept
    {
        // Spelled out, because std::complex would check every product for NaN, and so not be vectorised.
        for (std::size_t bin = 0; bin < numBins; ++bin)
        {
            // Both parts are worked out before result[bin] is written, so result may be the same
            // array as a or b.
            const Complex product { a[bin].real() * b[bin].real() - a[bin].imag() * b[bin].imag(),
                                    a[bin].real() * b[bin].imag() + a[bin].imag() * b[bin].real() };

            result[bin] = accumulate ? result[bin] + product : product;
        }
    }
};

struct GainKernel
{
    template <typename Lanes>
    LUMIO_KERNEL static void run (const float* gains, Complex* spectrum, std::size_t numBins) noexcept
    {
        constexpr auto binsPerStep = lumio::numLanes<Lanes> / 2;
        std::size_t bin = 0;

        if constexpr (binsPerStep > 0)
        {
            // Four gains are loaded even when a step covers only two bins, hence the bound. With 7
            // bins and two per step, steps start at 0 and 2, and bins 4 to 6 are left to the
            // scalar loop.
            for (; bin + lumio::numLanes<lumio::Float4> <= numBins; bin += binsPerStep)
            {
                auto* pairs = reinterpret_cast<float*> (spectrum + bin);

                lumio::Float4 next;
                Lanes values;
                lumio::loadLanes (next, gains + bin);
                lumio::loadLanes (values, pairs);

                // Each gain is doubled to scale both the real and the imaginary part: gains 2 and
                // 3 become 2, 2, 3, 3.
                if constexpr (binsPerStep == 4)
                    values *= __builtin_shufflevector (next, next, 0, 0, 1, 1, 2, 2, 3, 3);
                else
                    values *= __builtin_shufflevector (next, next, 0, 0, 1, 1);

                lumio::storeLanes (values, pairs);
            }
        }

        for (; bin < numBins; ++bin)
            spectrum[bin] *= gains[bin];
    }
};
} // namespace

void multiply (std::span<const Complex> a, std::span<const Complex> b, std::span<Complex> product) noexcept
{
    jassert (a.size() >= product.size() && b.size() >= product.size());
    lumio::runKernel<ProductKernel<false>> (a.data(), b.data(), product.data(), product.size());
}

void multiplyAccumulate (std::span<const Complex> a, std::span<const Complex> b, std::span<Complex> sum) noexcept
{
    jassert (a.size() >= sum.size() && b.size() >= sum.size());
    lumio::runKernel<ProductKernel<true>> (a.data(), b.data(), sum.data(), sum.size());
}

void applyBinGains (std::span<const float> gains, std::span<Complex> spectrum) noexcept
{
    jassert (gains.size() >= spectrum.size());
    lumio::runKernel<GainKernel> (gains.data(), spectrum.data(), spectrum.size());
}
} // namespace tarn::dsp
