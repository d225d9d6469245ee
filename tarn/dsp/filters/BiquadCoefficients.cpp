/*
 * Computes filter coefficients in double precision from a rate, a frequency and, where they apply,
 * a q and a linear gain. The designs end in makeSecondOrder, which divides by a0 so that it need
 * not be stored. The low-passes and high-passes start from an approximate tangent, the shelves and
 * peak filters from the angular frequency itself. Nothing is kept between calls.
 */
#include "tarn/dsp/filters/BiquadCoefficients.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <numbers>

namespace tarn::dsp
{
namespace
{
using std::numbers::pi;

enum class Shelf
{
    low,
    high
};

/** A high shelf is a low shelf mirrored about a quarter of the sample rate: z becomes -z. */
BiquadCoefficients makeShelf (Shelf shelf, double omega, double q, double gain) noexcept
{
    const auto mirror = shelf == Shelf::low ? 1.0 : -1.0;
    // With a gain of 1 the numerator and the denominator come out alike, which is flat. At its far
    // end, DC or Nyquist, the shelf reaches a * a, the whole gain.
    const auto a = std::sqrt (gain);
    const auto cosine = mirror * std::cos (omega);
    const auto beta = std::sin (omega) * std::sqrt (a) / q;
    const auto numerator = (a + 1.0) - (a - 1.0) * cosine;
    const auto denominator = (a + 1.0) + (a - 1.0) * cosine;
    const auto b1 = mirror * 2.0 * a * ((a - 1.0) - (a + 1.0) * cosine);
    const auto a1 = mirror * -2.0 * ((a - 1.0) + (a + 1.0) * cosine);

    return BiquadCoefficients::makeSecondOrder (a * (numerator + beta), b1, a * (numerator - beta), denominator + beta,
                                                a1, denominator - beta);
}

double squaredAnalogueGainAtNyquist (double omega, double q, double gain) noexcept
{
    // Nyquist lies at pi. For an omega of pi the distance is 0 and the quotient is gain * gain;
    // far below, the distance outweighs the width and the quotient nears 1.
    const auto distance = juce::square (omega * omega - pi * pi);
    const auto width = juce::square (omega * pi / q);
    return (width * gain + distance) / (width / gain + distance);
}
} // namespace

double angularFrequency (double sampleRate, double frequency) noexcept
{
    return frequency * (2.0 * pi) / sampleRate;
}

BiquadCoefficients BiquadCoefficients::makeFirstOrder (double b0, double b1, double a0, double a1) noexcept
{
    return makeSecondOrder (b0, b1, 0.0, a0, a1, 0.0);
}

BiquadCoefficients
BiquadCoefficients::makeSecondOrder (double b0, double b1, double b2, double a0, double a1, double a2) noexcept
{
    // Needs an a0 other than 0.
    const auto scale = 1.0 / a0;
    return { scale * b0, scale * b1, scale * b2, scale * a1, scale * a2 };
}

double BiquadCoefficients::tanApproximation (double sampleRate, double frequency) noexcept
{
    // Half the angular frequency: a quarter of the rate gives pi / 4 and a result close to 1. The
    // frequency has to stay below Nyquist, where the tangent has its pole.
    const auto x = frequency * pi / sampleRate;
    const auto c = x * x;
    return (((c - 378.0) * c + 17325.0) * c - 135135.0) * x / (((28.0 * c - 3150.0) * c + 62370.0) * c - 135135.0);
}

BiquadCoefficients BiquadCoefficients::makeFirstOrderLowPass (double sampleRate, double frequency) noexcept
{
    const auto k = tanApproximation (sampleRate, frequency);
    return makeFirstOrder (k, k, k + 1.0, k - 1.0);
}

BiquadCoefficients BiquadCoefficients::makeFirstOrderHighPass (double sampleRate, double frequency) noexcept
{
    const auto k = tanApproximation (sampleRate, frequency);
    return makeFirstOrder (1.0, -1.0, k + 1.0, k - 1.0);
}

BiquadCoefficients BiquadCoefficients::makeLowPass (double sampleRate, double frequency, double q) noexcept
{
    // With the reciprocal the numerator is 1, 2, 1. The denominator adds up to 4 as well, for a
    // gain of 1 at DC. The frequency must be above 0.
    const auto n = 1.0 / tanApproximation (sampleRate, frequency);
    return makeSecondOrder (1.0, 2.0, 1.0, n / q + 1.0 + n * n, 2.0 * (1.0 - n * n), 1.0 - n / q + n * n);
}

BiquadCoefficients BiquadCoefficients::makeHighPass (double sampleRate, double frequency, double q) noexcept
{
    const auto k = tanApproximation (sampleRate, frequency);
    return makeSecondOrder (1.0, -2.0, 1.0, k / q + 1.0 + k * k, 2.0 * (k * k - 1.0), 1.0 - k / q + k * k);
}

BiquadCoefficients
BiquadCoefficients::makePeakFilter (double sampleRate, double frequency, double q, double gain) noexcept
{
    const auto omega = angularFrequency (sampleRate, frequency);
    // At the centre the gain is a / (1 / a): a gain of 4 makes it 2 / 0.5. The inverse gain swaps
    // numerator and denominator, so a cut undoes the matching boost.
    const auto a = std::sqrt (gain);
    const auto alpha = std::sin (omega) / (2.0 * q);
    const auto middle = -2.0 * std::cos (omega);

    return makeSecondOrder (1.0 + alpha * a, middle, 1.0 - alpha * a, 1.0 + alpha / a, middle, 1.0 - alpha / a);
}

BiquadCoefficients
BiquadCoefficients::makeLowShelf (double sampleRate, double frequency, double q, double gain) noexcept
{
    return makeShelf (Shelf::low, angularFrequency (sampleRate, frequency), q, gain);
}

BiquadCoefficients
BiquadCoefficients::makeHighShelf (double sampleRate, double frequency, double q, double gain) noexcept
{
    return makeShelf (Shelf::high, angularFrequency (sampleRate, frequency), q, gain);
}

// The names are those of S. J. Orfanidis, "Digital Parametric Equalizer Design with Prescribed Nyquist-Frequency
// Gain", JAES 45 (1997), with a gain of 1 at DC.
BiquadCoefficients
BiquadCoefficients::makePeakFilterWithNyquistGain (double sampleRate, double frequency, double q, double gain) noexcept
{
    // A gain of 1 would make g00 zero, and it is a divisor below.
    if (juce::approximatelyEqual (gain, 1.0))
        return {};

    const auto omega = angularFrequency (sampleRate, frequency);
    const auto gSquared = gain * gain;
    const auto g1Squared = squaredAnalogueGainAtNyquist (omega, q, gain);
    const auto g1 = std::sqrt (g1Squared);
    // Puts the band edges halfway in decibels between the peak and the Nyquist gain: gains of 4
    // and 2 give 8, about 9 dB between 12 and 6.
    const auto gbSquared = g1 * gain;

    // A cut reverses the signs of these differences, so the magnitudes serve both cases. The
    // frequency has to stay below Nyquist: there g1 equals gain, and the divisors f11 and f are 0.
    const auto g00 = std::abs (gSquared - 1.0), g01 = std::abs (gSquared - g1), g11 = std::abs (gSquared - g1Squared);
    const auto f00 = std::abs (gbSquared - 1.0), f01 = std::abs (gbSquared - g1),
               f11 = std::abs (gbSquared - g1Squared);
    const auto f = std::abs (gSquared - gbSquared);

    const auto w2 = std::sqrt (g11 / g00) * juce::square (std::tan (omega / 2.0));
    const auto bandwidth = std::sqrt ((gbSquared - gSquared) / (1.0 - gbSquared)) * omega / (std::sqrt (gain) * q);
    const auto dw = std::tan (bandwidth * 0.5) * (std::sqrt (f00 / f11) * w2 + 1.0);

    const auto c = f11 * dw * dw - 2.0 * w2 * (f01 - std::sqrt (f11 * f00));
    const auto d = 2.0 * w2 * (g01 - std::sqrt (g11 * g00));
    const auto a = std::sqrt ((d + c) / f);
    const auto b = std::sqrt ((gbSquared * d + gSquared * c) / f);

    // At DC both halves add up to 4 * w2, a gain of 1. At Nyquist, where the middle terms change
    // sign, they come to 4 * g1 and 4, a gain of g1.
    return makeSecondOrder (w2 + g1 + b, -2.0 * (g1 - w2), g1 - b + w2, w2 + 1.0 + a, -2.0 * (1.0 - w2), w2 + 1.0 - a);
}
} // namespace tarn::dsp
