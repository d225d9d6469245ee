/*
 * Checks the band layout and the two ways into it, from a curve of points and from the bins of a
 * spectrum, as well as the way back to bins. Helpers fill their outputs or prepare their maps with
 * something else first, so that anything left unwritten shows up. Expected values come from a
 * direct formula or a plain double loop over bands and bins.
 */
#include "shared/BandMap.h"

#include "tests/support/Signals.h"
#include "tests/support/simd/EachSimdForm.h"

#include <gmock/gmock.h>

#include <cmath>

namespace shared
{
namespace
{
BandMap makeMap (double sampleRate, std::size_t fftSize)
{
    BandMap map;
    map.prepareBands (96000.0, 4096); // Nothing of an earlier preparation may remain.
    map.prepareBands (sampleRate, fftSize);
    return map;
}

BandArray mapped (const test::Signal& frequencies, const test::Signal& values)
{
    BandArray bands;
    bands.fill (-1.0f);
    mapToBands (frequencies, values, bands);
    return bands;
}

TEST (Bands, AreLinearAndThenGeometric)
{
    // The step between bands 17 and 18 belongs to neither loop, as the spacing changes there.
    for (std::size_t band = 1; band < 18; ++band)
        EXPECT_NEAR (bandFrequencies[band] - bandFrequencies[band - 1], 11.732429, 1e-4);

    for (std::size_t band = 19; band < numBands; ++band)
        EXPECT_NEAR (bandFrequencies[band] / bandFrequencies[band - 1], 1.059498, 2e-6);

    // The last centre is one float step above 15220 Hz, about 15220.001, a figure that the
    // interpolation test relies on.
    EXPECT_EQ (bandFrequencies.back(), std::nextafter (15220.0f, 16000.0f));
}

TEST (MapToBands, IsLinearInHertzAndFlatBeyondTheEnds)
{
    const auto bands = mapped ({ 250, 500, 1000 }, { 1, 3, 2 });

    for (std::size_t band = 0; band < numBands; ++band)
    {
        // Clamping the frequency gives the flat ends. Between the points, 375 Hz gives 1 + 125 /
        // 125 = 2 and 750 Hz gives 3 - 250 / 500 = 2.5.
        const auto hz = std::clamp (bandFrequencies[band], 250.0f, 1000.0f);
        EXPECT_FLOAT_EQ (bands[band], hz < 500 ? 1 + (hz - 250) / 125 : 3 - (hz - 500) / 500) << band;
    }

    // The element after the last band must keep the -1 that mapped() put there.
    EXPECT_EQ (bands[numBands], -1.0f);
    // Band 0 lies at 0 Hz, half way between the two points.
    EXPECT_EQ (mapped ({ -100, 100 }, { 0, 1 })[0], 0.5f);
    EXPECT_THAT (mapped ({ 440 }, { 5 }), testing::Each (5.0f));
}

TEST (MapToBands, LeavesOutPointsThatAreBroken)
{
    const auto sound = mapped ({ 100, 1000 }, { 1, 2 });

    // A frequency without a value is dropped, and so is a point whose frequency is not finite,
    // together with its 9. If no point remains, the bands are left as they were.
    EXPECT_EQ (mapped ({ 100, 1000, 2000 }, { 1, 2 }), sound);
    EXPECT_EQ (mapped ({ -INFINITY, 100, NAN, 1000, INFINITY }, { 9, 1, 9, 2, 9 }), sound);
    EXPECT_THAT (mapped ({}, { 1 }), testing::Each (-1.0f));
    EXPECT_THAT (mapped ({ NAN }, { 1 }), testing::Each (-1.0f));
}

TEST (BandMap, SharesEachBinOutAmongTheTrianglesOverIt)
{
    const auto map = makeMap (48000.0, 2048);

    // Bins are 23.4375 Hz apart and the end bin is exclusive, so band 50 takes bins 52 to 64.
    EXPECT_EQ (map.getFirstBin (50), 52u);
    EXPECT_EQ (map.getEndBin (50), 65u);
    EXPECT_EQ (map.getEndBin (92), 723u);
    EXPECT_NEAR (map.getWeight (0, 1), 0.000583, 1e-6);

    // Bin 612 lies at 14343.75 Hz, just below the centre of band 91 at about 14365 Hz. Above that,
    // the shares no longer add up to one because there is no further band to take the rest. Bin 0
    // lacks a share in the same way, at the lower end.
    for (std::size_t bin = 0; bin <= 612; ++bin)
    {
        auto total = 0.0f;

        for (std::size_t band = 0; band < numBands; ++band)
            total += map.getWeight (band, bin);

        EXPECT_NEAR (total, bin == 0 ? 0.75 : 1.0, 1e-5) << bin;
    }
}

TEST (BandMap, SumsEachBandInBinOrderAtAnyResolution)
{
    // The last rate puts bins right on band edges.
    for (const auto sampleRate : { 8000.0, 22050.0, 48000.0, 384000.0, 8192.0 * bandFrequencies[1] })
    {
        for (const std::size_t fftSize : { 4, 1024, 8192 })
        {
            const auto map = makeMap (sampleRate, fftSize);
            const auto spectrum = test::noise (map.getNumBins());

            BandArray bands, expected;
            bands.fill (-1.0f);
            map.accumulateBands (spectrum, bands);

            // The comparison is exact, so accumulateBands() must add in ascending bin order:
            // another order would round differently. It must also replace the -1 already in the
            // bands.
            for (std::size_t band = 0; band < numBands; ++band)
                for (std::size_t bin = 0; bin < spectrum.size(); ++bin)
                    expected[band] += std::abs (spectrum[bin]) * map.getWeight (band, bin);

            EXPECT_EQ (bands, expected) << sampleRate << ", " << fftSize;
        }
    }
}

// The map was prepared at 96 kHz beforehand, so any weights kept from then would show as sums
// above zero.
TEST (BandMap, HasNoBinsInAnyBandWithoutAUsableSampleRate)
{
    for (const double sampleRate : { 0.0f, -1.0f, NAN, INFINITY })
    {
        BandArray bands;
        makeMap (sampleRate, 64).accumulateBands (test::noise (33), bands);
        EXPECT_THAT (bands, testing::Each (0.0f));
    }
}

TEST (SpectrumRms, IsTheRmsOfTheFrame)
{
    // The transform of 1, 2, 3, 4.
    const std::complex<float> spectrum[] { 10.0f, { -2.0f, 2.0f }, -2.0f };
    // The middle bin counts twice, for itself and its mirror image: 100 + 2 * 8 + 4 = 120, and 120
    // / 16 = 7.5 is the mean square of 1, 2, 3, 4. The second argument scales the result.
    EXPECT_FLOAT_EQ (spectrumRms (spectrum, 2.0f), 2.0f * std::sqrt (30.0f / 4.0f));
}

SIMD_TEST_SUITE (BandInterpolation);

TEST_P (BandInterpolation, TurnsTheBandCentresIntoTheBinFrequencies)
{
    for (const auto sampleRate : { 22050.0, 48000.0 })
    {
        const auto map = makeMap (sampleRate, 2048);
        test::Signal bins (map.getNumBins(), -1.0f);
        // Interpolating the band centres themselves must return each bin's own frequency. At 48
        // kHz, bins from 650 up lie beyond the last centre and stay at 15220.001.
        map.interpolateToBins (bandFrequencies, bins);

        for (std::size_t bin = 0; bin < bins.size(); ++bin)
            EXPECT_NEAR (bins[bin], std::min (static_cast<double> (bin) * sampleRate / 2048.0, 15220.001), 3e-3) << bin;
    }
}
} // namespace
} // namespace shared
