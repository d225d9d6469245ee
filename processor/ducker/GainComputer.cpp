/*
 * Turns the band powers of a main and a sidechain spectrum into one gain for each band, frame by
 * frame. The sidechain's level above a threshold sets each gain, bands in which the main signal is
 * silent go back to 1, and the result is blurred across the bands and then smoothed over time.
 * Curves, resolution and speed that other threads have set are taken over at the start of a frame,
 * before the gains are computed. prepare() has to run first, since the smoothing depends on the
 * frame rate.
 */
#include "processor/ducker/GainComputer.h"

#include "shared/BandLevels.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace processor
{
using shared::BandArray, shared::numBands;

namespace
{
// Where the main signal stays this quiet there is nothing to duck.
constexpr float gateThreshold = -70.0f;  // dB
constexpr float gateTimeConstant = 0.1f; // s
constexpr int mostGateGroups = 8;

constexpr float thresholdShareOfScaling = 0.1f;

/** In dB, for a level that lies `overshoot` dB above the threshold. */
float getCurveGain (float overshoot, float kneeWidth, float ratio) noexcept
{
    // The gain in dB for each dB of overshoot: a ratio of 4 gives -0.75, and a ratio of 1 gives 0,
    // so that nothing is reduced.
    const auto slope = 1.0f / ratio - 1.0f;
    const auto halfKnee = kneeWidth * 0.5f;

    if (overshoot <= -halfKnee)
        return 0.0f;

    // A parabola that meets both straight parts. With a knee of 6 dB and a ratio of 4, an
    // overshoot of 3 dB gives 36 * -0.375 / 6 = -2.25 dB, the same as -0.75 * 3. A knee of 0 never
    // gets here, so the division is defined.
    if (overshoot <= halfKnee)
        return juce::square (overshoot + halfKnee) * (slope * 0.5f) / kneeWidth;

    return slope * overshoot;
}
} // namespace

void GainComputer::prepare (float frameRate)
{
    ballistics.prepare ({ frameRate, 1, numBands });
    // The share of the old average that each frame keeps: at 100 frames per second, exp (-0.1), or
    // about 0.9.
    mainSmoothing = std::exp (-1.0f / (gateTimeConstant * frameRate));
    smoothedMainBands.fill (0.0f);
}

void GainComputer::setDerivedParameters (const DerivedParameters& learned) noexcept
{
    if (learned.isUsable())
        handOver (BandSettings (learned));
}

void GainComputer::clearDerivedParameters() noexcept
{
    handOver ({});
}

void GainComputer::handOver (const BandSettings& settings) noexcept
{
    const juce::SpinLock::ScopedLockType lock (pendingLock);
    pendingSettings = settings;
    // Set while the lock is held, so that the flag and the settings it announces change together.
    learnedChanged = true;
}

void GainComputer::process (const BandArray& mainBands, const BandArray& sideBands, BandArray& gains) noexcept
{
    takeChanges();

    computeCurveGains (sideBands, gains);
    releaseQuietBands (mainBands, gains);
    // The kernel and the ballistics come after the gate, so that a band released to 1 blends with
    // its neighbours and moves with the release time instead of jumping.
    kernel.process (gains);
    ballistics.processPerElement (gains);
}

void GainComputer::takeChanges() noexcept
{
    const auto newResolution = resolution.load (std::memory_order_relaxed);
    const auto newSpeed = speed.load (std::memory_order_relaxed);

    const auto settingsChanged = takePendingSettings();
    // The exchange leaves the new value in the member, which the calls below read.
    const auto resolutionChanged = std::exchange (appliedResolution, newResolution) != newResolution;
    const auto speedChanged = std::exchange (appliedSpeed, newSpeed) != newSpeed;

    if (resolutionChanged)
        kernel.setResolution (appliedResolution);

    if (settingsChanged || resolutionChanged)
        applyLearnedSettings();

    if (settingsChanged || speedChanged)
        updateTimeConstants();
}

bool GainComputer::takePendingSettings() noexcept
{
    if (! learnedChanged)
        return false;

    const juce::SpinLock::ScopedTryLockType lock (pendingLock);

    if (! lock.isLocked())
        return false;

    activeSettings = pendingSettings;
    // Cleared before the lock is released. Otherwise settings handed over between the copy and
    // this line would lose their flag and never be applied.
    learnedChanged = false;
    return true;
}

void GainComputer::applyLearnedSettings() noexcept
{
    // Grouping overwrites detail, so it starts from the ungrouped settings each time. A finer
    // resolution could not be recovered from the working copy.
    workingSettings = activeSettings;

    for (auto* row : { &workingSettings.thresholds, &workingSettings.kneeWidths, &workingSettings.ratios })
        groupBands (*row, appliedResolution);
}

void GainComputer::updateTimeConstants() noexcept
{
    // Ducking lowers the gains, so the attack is the fall time and the release the rise time.
    ballistics.setFallTime (activeSettings.attackTimes.at (appliedSpeed));
    ballistics.setRiseTime (activeSettings.releaseTimes.at (appliedSpeed));
}

// The sidechain bands are taken by value because they are grouped in place, while the caller still
// needs them ungrouped.
void GainComputer::computeCurveGains (BandArray sideBands, BandArray& gains) const noexcept
{
    groupBands (sideBands, appliedResolution);

    const auto depth = juce::square (ducking.load (std::memory_order_relaxed));
    const auto scale = ratioScale.load (std::memory_order_relaxed);
    const auto thresholdScale = 1.0f + (scale - 1.0f) * thresholdShareOfScaling;

    for (std::size_t band = 0; band < numBands; ++band)
    {
        const auto overshoot =
            shared::bandPowerToDecibels (sideBands[band]) - thresholdScale * workingSettings.thresholds[band];
        // With a ducking of 0.5 the depth is 0.25, so a ratio of 5 becomes 1 + 0.25 * 4 = 2 at a
        // scale of 1. A scale of 2 also multiplies the thresholds by 1.1, which takes -40 dB to
        // -44 dB.
        const auto ratio = 1.0f + depth * ((workingSettings.ratios[band] - 1.0f) * scale);

        gains[band] = std::pow (10.0f, getCurveGain (overshoot, workingSettings.kneeWidths[band], ratio) * 0.05f);
    }
}

void GainComputer::releaseQuietBands (const BandArray& mainBands, BandArray& gains) noexcept
{
    smoothedMainBands = (1.0f - mainSmoothing) * mainBands + mainSmoothing * smoothedMainBands;

    auto powers = smoothedMainBands;
    // Even at the finest resolution the gate judges groups of bands, so a quiet band beside loud
    // ones stays ducked.
    groupBands (powers, std::min (appliedResolution, mostGateGroups));

    const auto gatePower = std::pow (10.0f, gateThreshold / 10.0f);

    for (std::size_t band = 0; band < numBands; ++band)
        if (powers[band] < gatePower)
            gains[band] = 1.0f;
}
} // namespace processor
