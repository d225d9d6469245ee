#pragma once

#include "tarn/dsp/dynamics/Ballistics.h"
#include "tarn/dsp/dynamics/EnvelopeFollower.h"
#include "tarn/dsp/dynamics/PowerMeanDetector.h"
#include "tarn/dsp/dynamics/SoftKneeGainComputer.h"

#include <span>
#include <vector>

namespace tarn::dsp
{
/** Works out a compressor's gain for each sample of one channel, and leaves applying it to the caller.

    An RMS path and a peak path that is ten times as fast each propose a gain, and the lower one wins. "Fall" and "rise"
    speak of the gain, so they are the attack and the release. The owner keeps setters and processing apart.
*/
class DualDetectorCompressor
{
public:
    /** Times are in seconds. Threshold, knee and offset are in decibels. */
    struct Parameters
    {
        float rmsTime = 0.01f, rmsPower = 2.0f;
        float peakAttackTime = 0.0f, peakReleaseTime = 0.03f;
        float threshold = 0.0f, ratio = 1.0f, knee = 0.0f;
        float peakOffset = 0.0f; ///< How much lower the peak path takes its level to be.
        float fallTime = 0.0f, fallHoldTime = 0.0f, fallCurve = 0.0f;
        float riseTime = 0.0f, riseHoldTime = 0.0f, riseCurve = 0.0f;
    };

    DualDetectorCompressor (float sampleRate, int maximumBlockSize);

    /** Allocates. */
    void setMaximumBlockSize (int maximumBlockSize);

    void setParameters (const Parameters&) noexcept;

    void setThreshold (float decibels) noexcept { gainComputer.setThreshold (decibels); }
    void setRatio (float ratio) noexcept { gainComputer.setRatio (ratio); }
    void setKnee (float decibels) noexcept { gainComputer.setKnee (decibels); }

    void setFallTime (float seconds) noexcept { setTime (&Ballistics::fallingTimeConstant, seconds); }
    void setFallHoldTime (float seconds) noexcept { outputBallistics.setFallHoldTime (seconds); }
    void setFallCurve (float curve) noexcept { setCurve (&Ballistics::fallingTimeConstant, curve); }
    void setRiseTime (float seconds) noexcept { setTime (&Ballistics::risingTimeConstant, seconds); }
    void setRiseHoldTime (float seconds) noexcept { outputBallistics.setRiseHoldTime (seconds); }
    void setRiseCurve (float curve) noexcept { setCurve (&Ballistics::risingTimeConstant, curve); }

    /** A linear factor that makes up for 40 % of the decibels that a full-scale signal loses. */
    float autoMakeupGain() const noexcept;

    /** The gain in decibels at a steady input level. */
    float staticCurveDecibels (float inputDecibels) const noexcept;

    void reset() noexcept;

    /** Returns one linear gain for each sample, up to the maximum block size. They last until the next call. */
    std::span<const float> process (const float* input, int numSamples) noexcept;

    /** The highest linear level that either path saw in the last block. */
    float getPeakLevel() const noexcept { return peakLevel; }

private:
    using Direction = TimeConstant Ballistics::*;

    void setTime (Direction, float seconds) noexcept;
    void setCurve (Direction, float curve) noexcept;

    PowerMeanDetector rmsDetector;
    EnvelopeFollower peakDetector;
    SoftKneeGainComputer gainComputer;
    Ballistics rmsBallistics, peakBallistics, outputBallistics;
    float peakOffsetGain = 1.0f, peakLevel = 0.0f;
    std::vector<float> rmsPath, peakPath, gains;
};
} // namespace tarn::dsp
