/*
 * Makes repeatable test signals and measures them as plain numbers that a test can compare. The
 * generators return vectors of their own, and the measurements read spans and keep nothing. The
 * sums run in double, so that long float signals lose little to rounding.
 */
#include "tests/support/Signals.h"

#include <juce_core/juce_core.h>

#include <complex>
#include <numeric>

namespace test
{
constexpr auto twoPi = juce::MathConstants<double>::twoPi;

Signal noise (std::size_t length, float amplitude, int seed)
{
    juce::Random random (seed);
    Signal signal (length);

    for (auto& sample : signal)
        sample = amplitude * (2.0f * random.nextFloat() - 1.0f);

    return signal;
}

Signal sine (std::size_t length, double frequencyHz, double sampleRate, float amplitude)
{
    Signal signal (length);

    for (std::size_t i = 0; i < length; ++i)
        signal[i] = amplitude * (float) std::sin (twoPi * frequencyHz * (double) i / sampleRate);

    return signal;
}

Signal delayed (std::span<const float> signal, std::size_t samples)
{
    Signal result (signal.size());

    // Starting at the delay leaves the first samples at zero. A delay of the whole length or more
    // gives silence.
    for (auto i = samples; i < signal.size(); ++i)
        result[i] = signal[i - samples];

    return result;
}

float maxDifference (std::span<const float> a, std::span<const float> b)
{
    constexpr auto infinity = std::numeric_limits<float>::infinity();

    if (a.size() != b.size())
        return infinity;

    auto largest = 0.0f;

    for (std::size_t i = 0; i < a.size(); ++i)
    {
        const auto difference = std::abs (a[i] - b[i]);
        // A plain std::max would drop the NaN, because a comparison with it is false. Infinity
        // stays the largest to the end.
        largest = std::isnan (difference) ? infinity : std::max (largest, difference);
    }

    return largest;
}

double rms (std::span<const float> signal)
{
    // The signal must not be empty, since the sum is divided by its length.
    return std::sqrt (std::inner_product (signal.begin(), signal.end(), signal.begin(), 0.0) / (double) signal.size());
}

double amplitudeAt (std::span<const float> signal, double frequencyHz, double sampleRate)
{
    const auto length = (double) signal.size();
    std::complex<double> sum;

    for (std::size_t i = 0; i < signal.size(); ++i)
    {
        // This window averages 1, so a tone of amplitude 0.5 sums to about 0.25 times the length,
        // and the factor 2 below brings back 0.5.
        const auto window = 1.0 - std::cos (twoPi * (double) i / length);
        sum += window * signal[i] * std::polar (1.0, twoPi * frequencyHz * (double) i / sampleRate);
    }

    return 2.0 * std::abs (sum) / length;
}

double toDecibels (double gain)
{
    return 20.0 * std::log10 (gain);
}
} // namespace test
