/*
 * Sets up and runs a one-pole filter. A cutoff or a time constant leads to the pole, with the
 * other value worked out to match, and the block forms carry the state on between calls.
 */
#include "tarn/dsp/dynamics/OnePoleFilter.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace tarn::dsp
{
namespace
{
constexpr auto twoPi = 2.0f * std::numbers::pi_v<float>;
}

void OnePoleFilter::setCutoff (float normalisedFrequency, float sampleRate) noexcept
{
    cutoff = normalisedFrequency;
    // A cutoff of 0.01 at 48000 Hz gives about 0.00033 s and a pole near 0.94.
    timeConstant = 1.0f / (twoPi * cutoff * sampleRate);
    setPole (std::exp (-twoPi * cutoff));
}

void OnePoleFilter::setTimeConstant (float seconds, float sampleRate) noexcept
{
    timeConstant = seconds;
    // The tiny addend avoids a division by 0: for 0 seconds the pole becomes 0.
    setPole (std::exp (-1.0f / (seconds * sampleRate + std::numeric_limits<float>::min())));
    cutoff = -std::log (feedback) / twoPi;
}

void OnePoleFilter::setPole (float pole) noexcept
{
    feedback = pole;
    gain = 1.0f - pole;
}

void OnePoleFilter::resetIfNotFinite() noexcept
{
    if (! std::isfinite (state))
        reset();
}

void OnePoleFilter::lowPass (const float* input, float* output, std::size_t count) noexcept
{
    for (std::size_t i = 0; i < count; ++i)
        output[i] = lowPass (input[i]);

    resetIfNotFinite();
}

void OnePoleFilter::emphasis (float* samples, std::size_t count) noexcept
{
    // The state is the previous output. With feedback 0.5 and a state of 0, inputs 1, 1 give 1.5,
    // 0.75.
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = state = (samples[i] - state) * feedback + samples[i];

    resetIfNotFinite();
}
} // namespace tarn::dsp
