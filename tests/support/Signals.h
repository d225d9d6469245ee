#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace test
{
using Signal = std::vector<float>;

/** White noise between -amplitude and amplitude, the same for the same seed. */
Signal noise (std::size_t length, float amplitude = 1.0f, int seed = 1);

Signal sine (std::size_t length, double frequencyHz, double sampleRate, float amplitude = 1.0f);

/** The signal moved later by some samples, and cut to its old length. */
Signal delayed (std::span<const float> signal, std::size_t samples);

/** The largest distance between two signals. Infinite if their lengths differ or either holds a NaN. */
float maxDifference (std::span<const float> a, std::span<const float> b);

double rms (std::span<const float> signal);

/** The amplitude of the signal's component at one frequency, measured under a Hann window. */
double amplitudeAt (std::span<const float> signal, double frequencyHz, double sampleRate);

double toDecibels (double gain);
} // namespace test
