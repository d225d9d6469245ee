/*
 * Turns one channel of samples into one gain per sample along two parallel paths. Each path writes
 * its detected levels to a buffer, converts them in place to gains and smooths those; the lower
 * gain of the two then passes through a third smoothing stage, the only one that holds. The
 * setters spread their values over these stages. The buffers are sized ahead of processing,
 * because process shortens a block that does not fit instead of growing them.
 */
#include "tarn/dsp/dynamics/DualDetectorCompressor.h"

#include "tarn/dsp/maths/ArrayUtilities.h"
#include "tarn/dsp/metering/Levels.h"

#include <algorithm>

namespace tarn::dsp
{
namespace
{
constexpr DualDetectorCompressor::Parameters defaults;

// A fall time of 0.02 s on the RMS path becomes 0.002 s on the peak path.
constexpr float peakPathTimeFactor = 0.1f;
constexpr float outputSmoothingSeconds = 0.001f;
constexpr float fastStartCurve = 1.0f;
// If the gain computer reports 10 dB of makeup, autoMakeupGain returns 4 dB, a factor of about
// 1.58.
constexpr float autoMakeupShare = 0.4f;
} // namespace

DualDetectorCompressor::DualDetectorCompressor (float sampleRate, int maximumBlockSize)
    : rmsDetector (sampleRate, defaults.rmsTime, defaults.rmsPower),
      peakDetector (sampleRate, defaults.peakAttackTime, defaults.peakReleaseTime),
      rmsBallistics (sampleRate),
      peakBallistics (sampleRate),
      outputBallistics (sampleRate)
{
    setMaximumBlockSize (maximumBlockSize);
}

void DualDetectorCompressor::setMaximumBlockSize (int maximumBlockSize)
{
    // A negative size counts as 0, since the cast would otherwise turn it into a huge one.
    for (auto* values : { &rmsPath, &peakPath, &gains })
        values->resize (static_cast<std::size_t> (std::max (maximumBlockSize, 0)));
}

void DualDetectorCompressor::setParameters (const Parameters& parameters) noexcept
{
    rmsDetector.setParameters ({ parameters.rmsTime, parameters.rmsPower });
    peakDetector.setTimes (parameters.peakAttackTime, parameters.peakReleaseTime);
    gainComputer.setParameters ({ parameters.threshold, parameters.ratio, parameters.knee });
    // An offset of 6 dB gives a factor of about 0.5.
    peakOffsetGain = decibelsToGain (-parameters.peakOffset);

    // Going through the setters keeps the ratios between the three stages the same as when one
    // value is set alone.
    setFallTime (parameters.fallTime);
    setFallHoldTime (parameters.fallHoldTime);
    setFallCurve (parameters.fallCurve);
    setRiseTime (parameters.riseTime);
    setRiseHoldTime (parameters.riseHoldTime);
    setRiseCurve (parameters.riseCurve);
}

// The member pointer selects the falling or the rising time constant, so one body serves both
// directions in all three stages.
void DualDetectorCompressor::setTime (Direction direction, float seconds) noexcept
{
    (rmsBallistics.*direction).setTime (seconds);
    (peakBallistics.*direction).setTime (peakPathTimeFactor * seconds);
    (outputBallistics.*direction).setTime (outputSmoothingSeconds);
}

void DualDetectorCompressor::setCurve (Direction direction, float curve) noexcept
{
    (rmsBallistics.*direction).setCurve (curve);
    (peakBallistics.*direction).setCurve (fastStartCurve);
    (outputBallistics.*direction).setCurve (fastStartCurve);
}

float DualDetectorCompressor::autoMakeupGain() const noexcept
{
    return decibelsToGain (gainComputer.makeupGainDecibels() * autoMakeupShare);
}

float DualDetectorCompressor::staticCurveDecibels (float inputDecibels) const noexcept
{
    return gainToDecibels (gainComputer.gainFor (decibelsToGain (inputDecibels)));
}

void DualDetectorCompressor::reset() noexcept
{
    rmsDetector.reset();
    peakDetector.reset();

    for (auto* stage : { &rmsBallistics, &peakBallistics, &outputBallistics })
        stage->fillStates ({});
}

std::span<const float> DualDetectorCompressor::process (const float* input, int numSamples) noexcept
{
    // With room for 512 samples, a call with 600 yields 512 gains, so the caller must go by the
    // size of the span.
    const auto count = std::min (static_cast<std::size_t> (std::max (numSamples, 0)), gains.size());

    rmsDetector.process (input, rmsPath.data(), count);
    peakDetector.process (input, peakPath.data(), count);
    juce::FloatVectorOperations::multiply (peakPath.data(), peakOffsetGain, count);

    // Has to come before the gain computer, which overwrites both buffers with gains. The peak
    // path counts here with its offset applied.
    peakLevel = std::max (maximum ({ rmsPath.data(), count }), maximum ({ peakPath.data(), count }));

    gainComputer.process (rmsPath.data(), count);
    rmsBallistics.process (rmsPath.data(), count);

    gainComputer.process (peakPath.data(), count);
    peakBallistics.process (peakPath.data(), count);

    // Gains of 0.5 and 0.8 give 0.5: the path that asks for more reduction decides.
    elementwiseMinimum (rmsPath.data(), peakPath.data(), gains.data(), count);
    outputBallistics.process (gains.data(), count);

    return { gains.data(), count };
}
} // namespace tarn::dsp
