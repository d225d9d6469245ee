#pragma once

#include "processor/ducker/BandSettings.h"
#include "processor/ducker/SpreadingKernel.h"
#include "tarn/dsp/dynamics/Ballistics.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace processor
{
/** A soft-knee compressor for each band, keyed by the sidechain: turns two sets of band powers into band gains.

    The setters may be called from any thread, take effect with the next frame, and survive prepare.
*/
class GainComputer
{
public:
    /** In frames per second. Allocates, and restarts every band at a gain of 1. */
    void prepare (float frameRate);

    /** Audio thread, once for each frame. */
    void
    process (const shared::BandArray& mainBands, const shared::BandArray& sideBands, shared::BandArray& gains) noexcept;

    /** 0 to 1. The depth is its square. */
    void setDucking (float amount) noexcept { ducking.store (amount, std::memory_order_relaxed); }

    /** From 0, the slowest attack and release of the profile, to 1, the fastest. */
    void setSpeed (float amount) noexcept { speed.store (amount, std::memory_order_relaxed); }

    /** The number of groups of bands that move together. */
    void setResolution (int numGroups) noexcept { resolution.store (numGroups, std::memory_order_relaxed); }

    /** Scales what the ratios exceed 1 by, and moves the thresholds by a tenth as much. */
    void setCurveScaling (float factor) noexcept { ratioScale.store (factor, std::memory_order_relaxed); }

    /** Ignores parameters that are not usable. Not for a real-time thread, since it may wait briefly. */
    void setDerivedParameters (const DerivedParameters& learned) noexcept;

    /** Back to settings that reduce nothing, as before anything was learned. Not for a real-time thread either. */
    void clearDerivedParameters() noexcept;

private:
    void handOver (const BandSettings& settings) noexcept;
    void takeChanges() noexcept;
    bool takePendingSettings() noexcept;
    void applyLearnedSettings() noexcept;
    void updateTimeConstants() noexcept;

    void computeCurveGains (shared::BandArray sideBands, shared::BandArray& gains) const noexcept;
    void releaseQuietBands (const shared::BandArray& mainBands, shared::BandArray& gains) noexcept;

    std::atomic<float> ratioScale { 1.0f }, ducking { 1.0f }, speed { 1.0f };
    std::atomic<int> resolution { static_cast<int> (shared::numBands) };

    /** The audio thread only ever tries this lock, and comes back a frame later if it is taken. */
    juce::SpinLock pendingLock;
    BandSettings pendingSettings;
    std::atomic<bool> learnedChanged { false };

    /** As learned, and as grouped for the current resolution. */
    BandSettings activeSettings, workingSettings;
    int appliedResolution = static_cast<int> (shared::numBands);
    float appliedSpeed = 1.0f;

    float mainSmoothing = 0.0f;
    shared::BandArray smoothedMainBands;
    SpreadingKernel kernel;
    tarn::dsp::Ballistics ballistics;
};
} // namespace processor
