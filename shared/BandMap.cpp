/*
 * Sums FFT bins into overlapping triangular bands in one pass, spreads band values back over the
 * bins, and takes a frame's RMS from its half spectrum. prepareBands computes the tables that both
 * directions read, so it has to run before them, and again after a change of sample rate or FFT
 * size. prepareTriangles and accumulateBands walk bands and bins in the same order, which is why
 * the stored lanes match the running sums. interpolateToBins has weights of its own, and
 * spectrumRms needs no tables.
 */
#include "shared/BandMap.h"

#include "lumio/Span.h"

#include <algorithm>
#include <cmath>

namespace shared
{
namespace
{
/** How many triangles lie over one frequency. */
constexpr std::size_t overlap = lumio::numLanes<lumio::Float4>;

/** A limit far above any bin count, which keeps the conversion defined for any bin width. */
std::size_t toBinIndex (float position) noexcept
{
    return static_cast<std::size_t> (std::clamp (position, 0.0f, 1.0e9f));
}

float squaredMagnitude (std::complex<float> bin) noexcept
{
    return bin.real() * bin.real() + bin.imag() * bin.imag();
}
} // namespace

void BandMap::prepareBands (double sampleRate, std::size_t newFFTSize)
{
    fftSize = newFFTSize;
    binWidth = fftSize > 0 ? static_cast<float> (sampleRate / static_cast<double> (fftSize)) : 0.0f;

    // Written as a negated test so that NaN, which fails the comparison, also becomes 0.
    if (! (binWidth > 0.0f && std::isfinite (binWidth)))
        binWidth = 0.0f;

    binFrequencies.resize (fftSize / 2 + 1);

    for (std::size_t bin = 0; bin < getNumBins(); ++bin)
        binFrequencies[bin] = static_cast<float> (bin) * binWidth;

    prepareTriangles();
    prepareInterpolation();
}

void BandMap::prepareTriangles()
{
    firstBin.fill (0);
    endBin.fill (0);

    // With the ends at 0, accumulateBands reads no bin and every band comes out as 0.
    if (binWidth == 0.0f)
        return;

    for (std::size_t band = 0; band < numBands; ++band)
    {
        // With 46.875 Hz bins, band 4 spans 23.46 to 70.39 Hz: ceil (0.501) = 1 and floor (1.502)
        // + 1 = 2, so it has bin 1 alone. The negative lower edge of band 0 clamps to bin 0.
        firstBin[band] = toBinIndex (std::ceil (bandLowerEdges[band] / binWidth));
        endBin[band] = std::min (toBinIndex (std::floor (bandUpperEdges[band] / binWidth)) + 1, getNumBins());
    }

    bandWeights.assign (endBin.back(), {});

    for (std::size_t band = 0, bin = 0; band < numBands; ++band)
        for (; bin < endBin[band]; ++bin)
            for (std::size_t lane = 0; lane < overlap && band + lane < numBands; ++lane)
                bandWeights[bin][lane] = getWeight (band + lane, bin);
}

void BandMap::prepareInterpolation()
{
    binLowerBandWeight.resize (getNumBins());
    binUpperBandWeight.resize (getNumBins());

    for (std::size_t band = 0, bin = 0; band < interpolationEnd.size(); ++band)
    {
        const auto lower = bandFrequencies[band], upper = bandFrequencies[band + 1];
        const auto isLastRun = band + 1 == interpolationEnd.size();

        // The last run takes the bins that are left. Above the last centre the min holds the upper
        // weight at 1, which keeps the curve flat.
        for (; bin < getNumBins() && (isLastRun || binFrequencies[bin] <= upper); ++bin)
        {
            binLowerBandWeight[bin] = 1.0f - std::min ((binFrequencies[bin] - lower) / (upper - lower), 1.0f);
            binUpperBandWeight[bin] = 1.0f - binLowerBandWeight[bin];
        }

        interpolationEnd[band] = bin;
    }
}

float BandMap::getWeight (std::size_t band, std::size_t bin) const noexcept
{
    if (bin < firstBin[band] || bin >= endBin[band])
        return 0.0f;

    // Both lines are 1 at the centre. The rise is 0 at the lower edge and the fall is 0 at the
    // upper, so the smaller of them forms the triangle.
    const auto frequency = binFrequencies[bin], centre = bandFrequencies[band];
    const auto rise = (frequency - bandLowerEdges[band]) * (1.0f / (centre - bandLowerEdges[band]));
    const auto fall = (frequency - centre) * (1.0f / (centre - bandUpperEdges[band])) + 1.0f;

    // Halved because the triangles over one frequency add up to 2. No band lies below 0 Hz, so there the sum is 0.75.
    return std::max (std::min (fall, rise), 0.0f) / 2.0f;
}

void BandMap::accumulateBands (std::span<const float> spectrum, BandArray& bands) const noexcept
{
    // One pass over the bins feeds the four bands that are under way, each of them in bin order.
    lumio::Float4 sums {};

    for (std::size_t band = 0, bin = 0; band < numBands; ++band)
    {
        for (; bin < endBin[band]; ++bin)
        {
            lumio::Float4 weights;
            lumio::loadLanes (weights, bandWeights[bin].data());
            sums += std::abs (spectrum[bin]) * weights;
        }

        // Lane 0 belongs to the band that ends here. The shift below moves the next band into lane
        // 0, as the rows of bandWeights expect for the bins that follow.
        bands[band] = sums[0];

        // A bin right on this band's upper edge is also the first of the band that takes the freed lane.
        auto headStart = 0.0f;

        if (const auto next = band + overlap; next < numBands && firstBin[next] < bin)
            headStart = std::abs (spectrum[bin - 1]) * getWeight (next, bin - 1);

        sums = lumio::Float4 { sums[1], sums[2], sums[3], headStart };
    }
}

void BandMap::interpolateToBins (const BandArray& bands, std::span<float> bins) const noexcept
{
    const lumio::Span lowerWeights (binLowerBandWeight), upperWeights (binUpperBandWeight);

    for (std::size_t band = 0, begin = 0; band < interpolationEnd.size(); begin = interpolationEnd[band++])
        lumio::evaluate (lumio::Span (bins).subspan (begin, interpolationEnd[band] - begin),
                         bands[band] * lowerWeights.subspan (begin) + bands[band + 1] * upperWeights.subspan (begin));
}

float spectrumRms (std::span<const std::complex<float>> spectrum, float scale) noexcept
{
    auto mirroredPower = 0.0f;

    for (const auto bin : spectrum.subspan (1, spectrum.size() - 2))
        mirroredPower += squaredMagnitude (bin);

    // The inner bins count twice, for their mirror images at negative frequencies; 0 Hz and
    // Nyquist count once. Four samples of 1 have the half spectrum 4, 0, 0: power 16, gain 1/4 at
    // a scale of 1, RMS 1.
    const auto power =
        (squaredMagnitude (spectrum.back()) + squaredMagnitude (spectrum.front())) + 2.0f * mirroredPower;
    const auto gain = scale / static_cast<float> (2 * spectrum.size() - 2);

    return std::sqrt (power * (gain * gain));
}
} // namespace shared
