/*
 * Raises the sample rate by a whole factor, by placing factor - 1 interpolated points after each
 * input sample. prepare works out a row of weights for each of these points from a windowed sinc,
 * and process runs every row over the same neighbours. The history keeps the end of the previous
 * block in front of the current one, so that the neighbours can reach across the border between
 * them.
 */
#include "tarn/dsp/resampling/SincInterpolator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace tarn::dsp
{
namespace
{
constexpr double kaiserBeta = 5.0;

/** At `time` input samples from the point being read. */
double windowedSinc (double time, double halfLength) noexcept
{
    const auto x = std::numbers::pi * time;
    // At 0 the quotient would be 0 / 0, and its limit is 1.
    const auto sinc = time == 0.0 ? 1.0 : std::sin (x) / x;
    const auto r = time / halfLength;
    // The Kaiser window's usual division by its peak is left out, because prepare scales each row
    // to a sum of 1 anyway. Beyond the window's ends the root would be that of a negative number.
    return std::abs (r) < 1.0 ? sinc * std::cyl_bessel_i (0.0, kaiserBeta * std::sqrt (1.0 - r * r)) : 0.0;
}
} // namespace

template <typename SampleType>
void SincInterpolator<SampleType>::prepare (std::size_t newFactor,
                                            std::size_t numChannels,
                                            std::size_t maximumBlockSize)
{
    factor = std::max (newFactor, std::size_t { 1 });
    maximumInput = maximumBlockSize;
    taps.assign ((factor - 1) * numNeighbours, 0.0f);

    for (std::size_t point = 1; point < factor; ++point)
    {
        // The point lies between the neighbours halfLength - 1 and halfLength, point / factor of the way.
        const auto offset = static_cast<double> (point) / static_cast<double> (factor);
        const auto weights = taps.begin() + static_cast<std::ptrdiff_t> ((point - 1) * numNeighbours);
        std::vector<double> exact (numNeighbours);

        // With a factor of 4, point 1 has an offset of 0.25, so the two neighbours around it are
        // at -0.25 and 0.75.
        for (std::size_t i = 0; i < numNeighbours; ++i)
            exact[i] = windowedSinc (static_cast<double> (i) - static_cast<double> (halfLength - 1) - offset,
                                     static_cast<double> (halfLength));

        // So that a constant stays what it is between its samples too.
        const auto sum = std::accumulate (exact.begin(), exact.end(), 0.0);
        std::ranges::transform (exact, weights, [sum] (double weight) { return static_cast<float> (weight / sum); });
    }

    const auto bufferLength = factor > 1 ? maximumBlockSize : 0;
    history.prepare (numChannels, factor > 1 ? numNeighbours - 1 + bufferLength : 0);
    output.prepare (numChannels, factor * bufferLength);
}

template <typename SampleType>
auto SincInterpolator<SampleType>::process (const Block& input) noexcept -> Block
{
    if (factor <= 1)
        return input;

    const auto count = std::min (input.getNumSamples(), maximumInput);
    const auto result = output.getBlock (input.getNumChannels(), factor * count);
    constexpr auto numPast = numNeighbours - 1;

    for (std::size_t channel = 0; channel < result.getNumChannels(); ++channel)
    {
        auto* const past = history.getChannel (channel).data();
        const auto* in = channelOf (input, channel).data();
        auto* out = channelOf (result, channel).data();

        std::copy (in, in + count, past + numPast);

        for (std::size_t i = 0; i < count; ++i)
        {
            // The newest neighbour is input sample i, so the output lags by numNeighbours -
            // halfLength input samples. That gives each point later samples to interpolate with.
            const auto* neighbours = past + i;
            *out++ = neighbours[halfLength - 1];

            // With a factor of 3, two rows follow the sample itself, for the points at 1/3 and
            // 2/3.
            for (auto weights = taps.data(); weights != taps.data() + taps.size(); weights += numNeighbours)
            {
                SampleType sum (0.0f);

                for (std::size_t k = 0; k < numNeighbours; ++k)
                    sum += neighbours[k] * weights[k];

                *out++ = sum;
            }
        }

        // Taken from the history rather than from the input, so that after a block shorter than
        // numPast the older samples that are still needed stay in place.
        std::copy (past + count, past + count + numPast, past);
    }

    return result;
}

template class SincInterpolator<float>;
template class SincInterpolator<juce::dsp::SIMDRegister<float>>;
} // namespace tarn::dsp
