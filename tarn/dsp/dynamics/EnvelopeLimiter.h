#pragma once

#include "tarn/dsp/dynamics/Ballistics.h"
#include "tarn/dsp/dynamics/EnvelopeFollower.h"
#include "tarn/dsp/dynamics/SoftKneeGainComputer.h"

namespace tarn::dsp
{
/** Keeps samples at or below -0.1 dBFS, with an instant attack and no latency. */
class EnvelopeLimiter
{
public:
    explicit EnvelopeLimiter (float sampleRate);

    /** Audio thread. The channels share one envelope and take turns: each starts where the one before it ended. */
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

private:
    EnvelopeFollower envelopeFollower;
    SoftKneeGainComputer gainComputer;
    Ballistics ballistics;
};
} // namespace tarn::dsp
