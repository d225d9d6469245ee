/*
 * Puts plain float spectra in front of RealFFT, either in its CCS layout or in groups of four real
 * and four imaginary parts, which vector code can multiply without shuffling. The unordered
 * transforms go through permSpectrum, sized by prepare, and unorderedIndex maps its floats in both
 * directions. The products work on the caller's buffers alone and need no prepare.
 */
#include "tarn/dsp/spectral/PffftRealFFT.h"

#include "lumio/Lanes.h"

namespace tarn::dsp
{
namespace
{
using lumio::Float4;

constexpr std::size_t binsPerGroup = lumio::numLanes<Float4>, floatsPerGroup = 2 * binsPerGroup;

/** Where a float of a Perm spectrum stands in the unordered layout. */
std::size_t unorderedIndex (std::size_t permIndex) noexcept
{
    // Even places in a group hold real parts, odd ones imaginary parts. Perm index 11 has inGroup
    // 3 and moves to 8 + 1 + 4 = 13; index 1, the real part of bin N/2, lands at 4.
    const auto inGroup = permIndex % floatsPerGroup;
    return permIndex - inGroup + inGroup / 2 + inGroup % 2 * binsPerGroup;
}

struct Group
{
    Float4 real {}, imag {};
};

Group loadGroup (const float* source) noexcept
{
    Group group;
    lumio::loadLanes (group.real, source);
    lumio::loadLanes (group.imag, source + binsPerGroup);
    return group;
}

void multiplyGroups (const float* a, const float* b, float* result, std::size_t numFloats, bool accumulate) noexcept
{
    for (std::size_t i = 0; i + floatsPerGroup <= numFloats; i += floatsPerGroup)
    {
        // Both factors are loaded before anything is stored, so the result may overwrite one of
        // them.
        const auto x = loadGroup (a + i), y = loadGroup (b + i);
        Group product { x.real * y.real - x.imag * y.imag, x.real * y.imag + x.imag * y.real };

        if (i == 0)
        {
            // DC and Nyquist are two real numbers, not one complex one.
            product.real[0] = x.real[0] * y.real[0];
            // For 2 and 3 times 5 and 7 the pair becomes 10 and 21, where the complex product gave
            // -11 and 29.
            product.imag[0] = x.imag[0] * y.imag[0];
        }

        const auto before = accumulate ? loadGroup (result + i) : Group {};
        lumio::storeLanes (before.real + product.real, result + i);
        lumio::storeLanes (before.imag + product.imag, result + i + binsPerGroup);
    }
}
} // namespace

template <SpectrumOrder order>
void PffftRealFFT<order>::prepare (std::size_t newSize)
{
    size = newSize;

    // Any other size leaves RealFFT without an engine and permSpectrum empty, so the transforms do
    // nothing, though getSize still returns that size.
    const auto usableSize = size % floatsPerGroup == 0 ? size : 0;
    fft.prepare (usableSize);
    permSpectrum.resize (order == SpectrumOrder::unordered ? usableSize : 0);
}

template <SpectrumOrder order>
void PffftRealFFT<order>::forward (const float* samples, float* spectrum) noexcept
{
    if constexpr (order == SpectrumOrder::ordered)
    {
        fft.forward (samples, reinterpret_cast<Complex*> (spectrum));
    }
    else
    {
        // The detour through permSpectrum also lets samples and spectrum be the same buffer.
        fft.forwardPerm (samples, permSpectrum.data());

        for (std::size_t i = 0; i < permSpectrum.size(); ++i)
            spectrum[unorderedIndex (i)] = permSpectrum[i];
    }
}

template <SpectrumOrder order>
void PffftRealFFT<order>::inverse (const float* spectrum, float* samples) noexcept
{
    if constexpr (order == SpectrumOrder::ordered)
    {
        fft.inverse (reinterpret_cast<const Complex*> (spectrum), samples);
    }
    else
    {
        for (std::size_t i = 0; i < permSpectrum.size(); ++i)
            permSpectrum[i] = spectrum[unorderedIndex (i)];

        fft.inversePerm (permSpectrum.data(), samples);
    }
}

template <SpectrumOrder order>
void PffftRealFFT<order>::multiply (const float* a, const float* b, float* product, std::size_t numFloats) noexcept
    requires (order == SpectrumOrder::unordered)
{
    multiplyGroups (a, b, product, numFloats, false);
}

template <SpectrumOrder order>
void PffftRealFFT<order>::multiplyAccumulate (const float* a,
                                              const float* b,
                                              float* sum,
                                              std::size_t numFloats) noexcept
    requires (order == SpectrumOrder::unordered)
{
    multiplyGroups (a, b, sum, numFloats, true);
}

template class PffftRealFFT<SpectrumOrder::ordered>;
template class PffftRealFFT<SpectrumOrder::unordered>;
} // namespace tarn::dsp
