/*
 * Checks the windows and real Fourier transforms against values worked out independently: short
 * tables for the windows and a direct double-precision sum for the spectra. The round-trip tests
 * send noise forward and back through one buffer, so a step's result is the next step's input. The
 * product tests multiply spectra in three layouts and compare the inverse with a circular
 * convolution computed in the time domain.
 */
#include "tarn/dsp/spectral/PffftRealFFT.h"
#include "tarn/dsp/spectral/RealFFT.h"
#include "tarn/dsp/spectral/SpectrumProducts.h"
#include "tarn/dsp/spectral/Windows.h"

#include "tests/support/AllocationCounter.h"
#include "tests/support/Signals.h"
#include "tests/support/simd/EachSimdForm.h"

#include <gmock/gmock.h>

#include <numbers>
#include <thread>

namespace tarn::dsp
{
namespace
{
using test::maxDifference, test::Signal;

/** The transform by its definition, as N + 2 floats. */
Signal slowTransform (const Signal& samples)
{
    Signal spectrum;

    // The end is included because a real signal of N samples has N / 2 + 1 distinct bins: 4
    // samples give bins 0, 1 and 2, which make 6 floats.
    for (std::size_t bin = 0; bin <= samples.size() / 2; ++bin)
    {
        std::complex<double> sum;

        for (std::size_t i = 0; i < samples.size(); ++i)
            sum += double { samples[i] }
                   * std::polar (1.0, -2.0 * std::numbers::pi * double (bin * i) / double (samples.size()));

        spectrum.insert (spectrum.end(), { float (sum.real()), float (sum.imag()) });
    }

    return spectrum;
}

TEST (Windows, HaveTheirTextbookValues)
{
    using enum WindowType;
    constexpr auto rootHalf = 0.7071068f;

    // The length of each expected list is also the window length asked for. The single-point
    // hamming must give 1, although the usual divisor of a symmetric window, length - 1, is zero
    // there.
    const std::pair<WindowType, Signal> cases[] {
        { rectangular, { 1, 1 } },
        { hann, { 0, 0.5f, 1, 0.5f } },
        { sqrtHann, { 0, rootHalf, 1, rootHalf } },
        { hannHalfSampleShifted, { 0.25f, 1, 0.25f } },
        { hamming, { 0.08f, 0.54f, 1, 0.54f, 0.08f } },
        { sqrtHamming, { std::sqrt (0.08f), 1, std::sqrt (0.08f) } },
        { blackmanHarris, { 0.00006f, 0.21747f, 1, 0.21747f, 0.00006f } },
        { sqrtBlackmanHarris, { std::sqrt (0.00006f), 1, std::sqrt (0.00006f) } },
        { flatTop, { 0, -0.262f, 4.636f, -0.262f, 0 } },
        { oneSidedSpectrumWeights, { 1, 2, 2, 2, 2, 1, 0, 0 } },
        { hamming, { 1 } },
        { WindowType { 11 }, { 0, 0 } },
    };

    for (const auto& [type, expected] : cases)
        EXPECT_LT (maxDifference (makeWindow (type, expected.size()), expected), 1e-6f) << int (type);
}

TEST (Windows, FillingScalesOnlyTheSymmetricOnes)
{
    // The squares of the unscaled window add up to 0.08 + 1 + 0.08 = 1.16, so this factor makes
    // them add up to the length, 3. It stands inside the square roots because it applies to the
    // squares.
    constexpr auto scale = 3.0f / 1.16f;
    lumio::Vector<float> window;

    makeWindowVector (window, 3, WindowType::sqrtHamming);
    EXPECT_LT (
        maxDifference (window, Signal { std::sqrt (0.08f * scale), std::sqrt (scale), std::sqrt (0.08f * scale) }),
        1e-6f);

    makeWindowVector (window, 8, WindowType::hann);
    fillWindow (window.data(), window.size(), WindowType { 0 });
    EXPECT_EQ (window, makeHannWindow (8));

    // At a hop of 2 the squared Hann windows overlap to 0 + 0.25 + 1 + 0.25 = 1.5, and the factor
    // that brings this back to 1 is 2 / 3.
    EXPECT_FLOAT_EQ (normaliseSynthesisWindow (window, makeHannWindow (8), 2), 2.0f / 3.0f);
}

TEST (RealFFT, MatchesTheDefinitionInBothLayoutsAtAnyAlignment)
{
    RealFFT fft;

    for (const std::size_t size : { 4, 32, 96, 512 })
    {
        fft.setSize (size);
        const auto samples = test::noise (size), expected = slowTransform (samples);

        // The Perm layout has N floats, not N + 2. The first and last bins of a real signal have
        // no imaginary part, so the last bin's real part takes slot 1, where the first bin's zero
        // would be.
        auto expectedPerm = Signal (expected.begin(), expected.end() - 2);
        expectedPerm[1] = expected[size];

        for (const std::size_t misalignment : { 0, 1, 2 })
        {
            lumio::Vector<float> storage (size + 2 + misalignment);
            const std::span buffer (storage.data() + misalignment, size + 2);
            Signal output (size);

            fft.forward (samples.data(), reinterpret_cast<Complex*> (buffer.data()));
            fft.inverse (reinterpret_cast<Complex*> (buffer.data()), output.data());
            // Comparing the spectrum after the inverse has read it also catches an inverse that
            // overwrites its input.
            EXPECT_LT (maxDifference (buffer, expected), 1e-5f) << size;
            EXPECT_LT (maxDifference (output, samples), 1e-6f) << size;

            // From here each call works on what the one before left in the buffer. Rounding errors
            // add up, so the tolerance rises to 2e-5 and then 3e-5.
            fft.inverseInPlace (buffer.data());
            fft.forwardPermInPlace (buffer.data());
            EXPECT_LT (maxDifference (buffer.first (size), expectedPerm), 2e-5f) << size;

            fft.inversePermInPlace (buffer.data());
            fft.forwardInPlace (buffer.data());
            EXPECT_LT (maxDifference (buffer, expected), 3e-5f) << size;
        }
    }
}

TEST (RealFFT, TransformsNeverAllocate)
{
    for (std::size_t size = 4; size <= 131072; size *= 2)
    {
        RealFFT fft (size);
        lumio::Vector<float> buffer (size + 2);

        // Counting starts once the transform and buffer exist, so only the two transforms are
        // measured.
        const test::AllocationCounter allocations;
        fft.forwardInPlace (buffer.data());
        fft.inverseInPlace (buffer.data());
        EXPECT_EQ (allocations.count(), 0u) << size;
    }
}

TEST (RealFFT, CanBeMadeUsedAndDestroyedOnSeveralThreadsAtOnce)
{
    std::vector<std::jthread> threads;

    for (int i = 0; i < 4; ++i)
        threads.emplace_back (
            []
            {
                for (std::size_t round = 0; round < 100; ++round)
                {
                    // The remainder is taken before the shift, so the sizes cycle through 64, 128
                    // and 256.
                    RealFFT fft (64u << round % 3);
                    Signal buffer (fft.getSize() + 2, 1.0f);
                    fft.forwardInPlace (buffer.data());
                    // Ones add up to N in bin 0, and such small whole numbers are exact in float.
                    // A failed assertion leaves only this thread's lambda.
                    ASSERT_EQ (buffer[0], float (fft.getSize()));
                }
            });
}

TEST (PffftRealFFT, OrderedSpectraAreTheUsualOnes)
{
    PffftRealFFT fft (32);
    fft.prepare (32);
    const auto samples = test::noise (32);
    Signal buffer (34);

    fft.forward (samples.data(), buffer.data());
    EXPECT_LT (maxDifference (buffer, slowTransform (samples)), 1e-5f);
    fft.inverseInPlace (buffer.data());
    EXPECT_LT (maxDifference (std::span (buffer).first (32), samples), 1e-6f);
}

SIMD_TEST_SUITE (SpectrumProducts);

TEST_P (SpectrumProducts, AreCircularConvolutionsInEveryLayout)
{
    constexpr std::size_t size = 32;
    const auto a = test::noise (size, 1.0f, 1), b = test::noise (size, 1.0f, 2);
    Signal expected (size), x (size + 2), y (size + 2), z (size + 2), result (size);

    // Each layout multiplies once and accumulates once.
    for (std::size_t i = 0; i < size; ++i)
        for (std::size_t j = 0; j < size; ++j)
            expected[(i + j) % size] += 2.0f * a[i] * b[j];

    const auto bins = [] (Signal& floats)
    { return std::span (reinterpret_cast<Complex*> (floats.data()), size / 2 + 1); };

    RealFFT fft (size);
    fft.forward (a.data(), bins (x).data());
    fft.forward (b.data(), bins (y).data());
    multiply (bins (x), bins (y), bins (z));
    multiplyAccumulate (bins (x), bins (y), bins (z));
    fft.inverse (bins (z).data(), result.data());
    EXPECT_LT (maxDifference (result, expected), 1e-5f);

    fft.forwardPerm (a.data(), x.data());
    fft.forwardPerm (b.data(), y.data());
    // Slots 0 and 1 hold two separate real values, so an ordinary complex product would mix the
    // first bin with the last.
    fft.multiplyPerm (x.data(), y.data(), z.data());
    fft.multiplyAccumulatePerm (x.data(), y.data(), z.data());
    fft.inversePerm (z.data(), result.data());
    EXPECT_LT (maxDifference (result, expected), 1e-5f);

    // A product works bin by bin, so the order of the bins doesn't matter as long as the same
    // object transforms both ways.
    PffftRealFFT<SpectrumOrder::unordered> unordered (size);
    unordered.prepare (size);
    unordered.forward (a.data(), x.data());
    unordered.forward (b.data(), y.data());
    unordered.multiply (x.data(), y.data(), z.data(), size);
    unordered.multiplyAccumulate (x.data(), y.data(), z.data(), size);
    unordered.inverse (z.data(), result.data());
    EXPECT_LT (maxDifference (result, expected), 1e-5f);
}

TEST_P (SpectrumProducts, GainsScaleBothPartsOfTheirOwnBin)
{
    // 17 bins leave one over after groups of four, so the remainder is tested too. Multiplying by
    // 1 and -2 is exact, which allows the comparison without a tolerance.
    const auto gains = test::noise (17);
    std::vector<Complex> spectrum (gains.size(), { 1.0f, -2.0f });
    applyBinGains (gains, spectrum);

    for (std::size_t bin = 0; bin < gains.size(); ++bin)
        EXPECT_EQ (spectrum[bin], Complex (gains[bin], -2.0f * gains[bin]));
}
} // namespace
} // namespace tarn::dsp
