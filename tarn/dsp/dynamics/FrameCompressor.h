/*
 * Fills in the steps that FrameDynamics leaves open: how to measure a channel, how to combine
 * channels and which gain a level calls for. The base class calls them in that order and smooths
 * the gains afterwards.
 */
#pragma once

#include "tarn/dsp/dynamics/FrameDynamics.h"
#include "tarn/dsp/dynamics/SoftKneeGainComputer.h"
#include "tarn/dsp/metering/Levels.h"

namespace tarn::dsp
{
/** Compresses by the RMS level of frames of about 50 ms. Linked channels follow the mean of their levels. */
class FrameCompressor final : public FrameDynamics
{
public:
    FrameCompressor() : FrameDynamics (frameSeconds) {}

    void setThreshold (float decibels) noexcept { gainComputer.setThreshold (decibels); }
    void setRatio (float ratio) noexcept { gainComputer.setRatio (ratio); }
    void setKnee (float decibels) noexcept { gainComputer.setKnee (decibels); }

private:
    // At 48000 Hz this is 2400 samples, and the nearest power of two is 2048.
    static constexpr float frameSeconds = 0.05f;

    float levelOf (std::span<const float> channel) const noexcept override { return rms (channel); }
    float gainFor (float level) const noexcept override { return gainComputer.gainFor (level); }

    float linkedLevelOf (std::span<const float> channelLevels) const noexcept override
    {
        // The base class returns early when there are no channels, so the size is not 0 here.
        return sum (channelLevels) / static_cast<float> (channelLevels.size());
    }

    SoftKneeGainComputer gainComputer;
};
} // namespace tarn::dsp
