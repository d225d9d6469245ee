#pragma once

#include "tarn/dsp/dynamics/FrameDynamics.h"

#include <vector>

namespace tarn::dsp
{
/** Limits by the peak of frames of about 5 ms. Linked channels follow the loudest. */
class FrameLimiter final : public FrameDynamics
{
public:
    FrameLimiter();

    FrameLayout prepare (const ExtendedProcessSpec&) override;

    /** Also puts the ceiling back to 1. */
    void reset() noexcept override;

    /** A linear level. */
    void setCeiling (float newCeiling) noexcept { ceiling = newCeiling; }

    /** An adaptive limiter lets go of noisy sound: it acts in full up to 700 zero crossings a second, and not at all
        from 1400 on.
    */
    void setAdaptive (bool shouldAdapt) noexcept { adaptive = shouldAdapt; }

    /** Added to the share of its action, from 0 to 1, that the adaptive limiter keeps. */
    void setZeroCrossingOffset (float offset) noexcept { zeroCrossingOffset = offset; }

private:
    float levelOf (std::span<const float> channel) const noexcept override;
    float linkedLevelOf (std::span<const float> peaks) const noexcept override;
    float gainFor (float peak) const noexcept override { return peak > ceiling ? ceiling / peak : 1.0f; }
    void adjustGains (const Frame&, std::span<float> channelGains) noexcept override;

    float zeroCrossingRateOf (const Frame&) noexcept;

    float sampleRate = 0.0f;
    float ceiling = 1.0f;
    bool adaptive = false;
    float zeroCrossingOffset = 0.0f;
    Ballistics zeroCrossingBallistics;
    std::vector<float> sumBuffer;
};
} // namespace tarn::dsp
