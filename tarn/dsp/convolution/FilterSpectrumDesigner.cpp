/*
 * Turns magnitudes into a filter spectrum by a detour through the time domain: one inverse
 * transform in the size of the input bins, a window, then one forward transform in the size of the
 * output bins. Both designs share the work buffer and the two spectra, so a result is overwritten
 * by the next design. The windows for both phase modes are made in prepare, which has to come
 * first, so the mode can change between designs without a new prepare. The free functions at the
 * end wrap a temporary designer.
 */
#include "tarn/dsp/convolution/FilterSpectrumDesigner.h"

#include "lumio/Span.h"
#include "tarn/dsp/spectral/Windows.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace tarn::dsp
{
namespace
{
// The count must not exceed the number of samples, or the unsigned subtraction wraps. Of 8
// samples, the middle 4 start at index 2.
lumio::Span<float> middleOf (lumio::Span<float> samples, std::size_t count) noexcept
{
    return samples.subspan ((samples.size() - count) / 2, count);
}
} // namespace

void FilterSpectrumDesigner::prepare (std::size_t inputBins, std::size_t outputBins)
{
    inputFFT.setSize (fftSizeForBins (inputBins));
    outputFFT.setSize (fftSizeForBins (outputBins));
    inputSpectrum.assign (inputBins, {});
    outputSpectrum.assign (outputBins, {});
    workBuffer.assign (std::max (inputFFT.getSize(), outputFFT.getSize()), 0.0f);

    // An impulse can be no longer than the smaller transform holds: 513 bins in and 257 out give
    // sizes 1024 and 512, so 512.
    designLength = std::min (inputFFT.getSize(), outputFFT.getSize());
    foldWindow = makeWindow (WindowType::oneSidedSpectrumWeights, designLength);
    truncationWindow = makeHannWindow (designLength);
}

std::span<float> FilterSpectrumDesigner::getImpulseSegment (std::span<float> buffer, std::size_t count) const noexcept
{
    // Without this limit, the subtraction in middleOf could wrap.
    count = std::min (count, buffer.size());

    if (isLinearPhase())
        return middleOf (buffer, count);

    return buffer.first (count);
}

const lumio::Vector<Complex>& FilterSpectrumDesigner::design (std::span<const float> magnitudes) noexcept
{
    magnitudes = magnitudes.first (std::min (magnitudes.size(), inputSpectrum.size()));
    // If the output transform is the larger one, it reads beyond what the inverse writes, and that
    // part has to be silent.
    workBuffer.fill (0.0f);

    if (isLinearPhase())
        designLinearPhase (magnitudes);
    else
        designMinimumPhase (magnitudes);

    return outputSpectrum;
}

void FilterSpectrumDesigner::designLinearPhase (std::span<const float> magnitudes) noexcept
{
    const auto impulse = lumio::Span (workBuffer).first (inputFFT.getSize());

    std::copy (magnitudes.begin(), magnitudes.end(), inputSpectrum.begin());
    inputFFT.inverse (inputSpectrum.data(), impulse.data());

    // The zero-phase response is wrapped around sample 0; this brings its peak to the middle.
    std::rotate (impulse.data(), impulse.data() + impulse.size() / 2, impulse.data() + impulse.size());
    middleOf (impulse, designLength) *= truncationWindow;

    // With sizes 1024 in and 512 out, the peak is at 512 and this reads from 256, so it ends up at
    // 256, half the design length.
    outputFFT.forward (middleOf (workBuffer, outputFFT.getSize()).data(), outputSpectrum.data());
}

void FilterSpectrumDesigner::designMinimumPhase (std::span<const float> magnitudes) noexcept
{
    // The floor keeps the logarithm finite: a magnitude of 0 becomes about -87.3.
    std::transform (magnitudes.begin(), magnitudes.end(), inputSpectrum.begin(),
                    [] (float magnitude)
                    { return std::log (std::max (magnitude, std::numeric_limits<float>::min())); });

    // Folding the real cepstrum onto its causal half moves every zero inside the unit circle.
    inputFFT.inverse (inputSpectrum.data(), workBuffer.data());
    workBuffer *= foldWindow;
    outputFFT.forward (workBuffer.data(), outputSpectrum.data());

    // Undoes the logarithm: the real part becomes the magnitude and the imaginary part the phase.
    for (auto& bin : outputSpectrum)
        bin = std::exp (bin);
}

lumio::Vector<Complex>
designFilterSpectrum (std::span<const float> magnitudes, std::size_t outputBins, FilterSpectrumDesigner::PhaseMode mode)
{
    FilterSpectrumDesigner designer;
    designer.prepare (magnitudes.size(), outputBins);
    designer.setPhaseMode (mode);
    return designer.design (magnitudes);
}

void makeMinimumPhase (std::span<float> signal)
{
    constexpr std::size_t paddingFactor = 4; // Keeps the cepstrum's aliasing down.

    BufferedRealFFT fft (paddingFactor * std::bit_ceil (signal.size()));
    lumio::Vector<Complex> spectrum (fft.getNumBins());
    lumio::Vector<float> magnitudes (fft.getNumBins());

    std::copy (signal.begin(), signal.end(), fft.buffer.begin());
    fft.forward (fft.buffer.data(), spectrum.data());
    std::transform (spectrum.begin(), spectrum.end(), magnitudes.begin(), [] (Complex bin) { return std::abs (bin); });

    // As many bins out as in gives the designer this same FFT size: 100 samples are padded to 512,
    // which has 257 bins, and 2 * 257 - 2 is 512 again.
    spectrum = designFilterSpectrum (magnitudes, fft.getNumBins(), FilterSpectrumDesigner::PhaseMode::minimum);
    fft.inverse (spectrum.data(), fft.buffer.data());
    std::copy_n (fft.buffer.begin(), signal.size(), signal.begin());
}
} // namespace tarn::dsp
