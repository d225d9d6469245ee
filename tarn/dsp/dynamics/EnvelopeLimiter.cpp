/*
 * Scales each sample by a gain worked out from that same sample. The follower updates the
 * envelope, the gain computer turns it into a gain, and the ballistics smooth this before it is
 * applied in place.
 */
#include "tarn/dsp/dynamics/EnvelopeLimiter.h"

namespace tarn::dsp
{
namespace
{
constexpr float envelopeReleaseSeconds = 0.05f;
// Above the knee, 10 dB more input adds only 0.00001 dB of output.
constexpr SoftKneeGainComputer::Parameters curve { .threshold = -0.1f, .ratio = 1.0e6f, .knee = 2.0f };
// The fall time stays at 0, so only the recovery is slowed.
constexpr Ballistics::Parameters gainSmoothing { .fallCurve = 0.5f, .riseTime = 0.08f, .riseCurve = 0.5f };
} // namespace

EnvelopeLimiter::EnvelopeLimiter (float sampleRate)
    : envelopeFollower (sampleRate, 0.0f, envelopeReleaseSeconds),
      ballistics (sampleRate)
{
    gainComputer.setParameters (curve);
    ballistics.setParameters (gainSmoothing);
}

void EnvelopeLimiter::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    for (int channel = 0; channel < numChannels; ++channel)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            auto& sample = channels[channel][i];
            // With an attack of 0, a louder sample lifts the envelope to its own magnitude at
            // once.
            auto gain = gainComputer.gainFor (envelopeFollower.process (sample));

            ballistics.process (gain);
            sample *= gain;
        }

        // So that a NaN spoils no more than the rest of its own channel.
        envelopeFollower.resetIfNotFinite();
        ballistics.resetIfNotFinite();
    }
}
} // namespace tarn::dsp
