#pragma once

#include "tarn/dsp/filters/BiquadCoefficients.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstddef>

namespace tarn::dsp
{
/** A second-order section in transposed direct form II, in double precision. By default the identity. */
struct DoubleBiquad
{
    /** The state stays. */
    void setCoefficients (const BiquadCoefficients& c) noexcept { *this = { s1, s2, c.b0, c.b1, c.b2, c.a1, c.a2 }; }

    /** The coefficients stay. */
    void reset() noexcept { s1 = s2 = 0.0; }

    /** False once a NaN or an infinity has reached the state, where it would stay until a reset. */
    bool hasFiniteState() const noexcept { return std::isfinite (s1 + s2); }

    bool hasNonZeroState() const noexcept
    {
        return ! (juce::approximatelyEqual (s1, 0.0) && juce::approximatelyEqual (s2, 0.0));
    }

    double processSample (double x) noexcept
    {
        const auto y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    float processSample (float x) noexcept { return static_cast<float> (processSample (static_cast<double> (x))); }

    void process (double& sample) noexcept { sample = processSample (sample); }
    void processInPlace (float* sample) noexcept { *sample = processSample (*sample); }

    void process (float* samples, std::size_t numSamples) noexcept
    {
        for (std::size_t i = 0; i < numSamples; ++i)
            processInPlace (samples + i);
    }

    double s1 = 0.0, s2 = 0.0;
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};
} // namespace tarn::dsp
