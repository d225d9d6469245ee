#pragma once

namespace tarn::dsp
{
/** In radians per sample. */
double angularFrequency (double sampleRate, double frequency) noexcept;

/** (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2), by default the identity.
    The designs take rates and frequencies in Hz, and gains as amplitude factors.
*/
struct BiquadCoefficients
{
    static BiquadCoefficients makeFirstOrder (double b0, double b1, double a0, double a1) noexcept;
    static BiquadCoefficients
    makeSecondOrder (double b0, double b1, double b2, double a0, double a1, double a2) noexcept;

    /** A rational approximation of tan (pi * frequency / sampleRate). */
    static double tanApproximation (double sampleRate, double frequency) noexcept;

    static BiquadCoefficients makeFirstOrderLowPass (double sampleRate, double frequency) noexcept;
    static BiquadCoefficients makeFirstOrderHighPass (double sampleRate, double frequency) noexcept;

    static BiquadCoefficients makeLowPass (double sampleRate, double frequency, double q) noexcept;
    static BiquadCoefficients makeHighPass (double sampleRate, double frequency, double q) noexcept;

    static BiquadCoefficients makePeakFilter (double sampleRate, double frequency, double q, double gain) noexcept;
    static BiquadCoefficients makeLowShelf (double sampleRate, double frequency, double q, double gain) noexcept;
    static BiquadCoefficients makeHighShelf (double sampleRate, double frequency, double q, double gain) noexcept;

    /** Orfanidis' peak filter, which has its analogue prototype's gain at the Nyquist frequency instead of 1. */
    static BiquadCoefficients
    makePeakFilterWithNyquistGain (double sampleRate, double frequency, double q, double gain) noexcept;

    bool operator== (const BiquadCoefficients&) const = default;

    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};
} // namespace tarn::dsp
