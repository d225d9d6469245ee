#pragma once

#include "tarn/dsp/dynamics/Ballistics.h"
#include "tarn/dsp/dynamics/FrameLayout.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <span>
#include <vector>

namespace tarn::dsp
{
/** The base of dynamics processors that give each channel of a frame one gain. A FrameHost cuts the frames for them.

    "Fall" and "rise" speak of the gain. Except for setLinkAmount, the owner keeps setters and processing apart.
*/
class FrameDynamics
{
public:
    virtual ~FrameDynamics() = default;

    /** Allocates. */
    virtual FrameLayout prepare (const ExtendedProcessSpec&);

    /** Returns to unity gain. */
    virtual void reset() noexcept { ballistics.fillStates ({}); }

    /** Audio thread, one frame at each hop. What lies beyond the prepared channels and length stays as it is. */
    void process (const juce::dsp::ProcessContextReplacing<float>&) noexcept;

    void setEnabled (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }

    /** From 0 (dry) to 1 (wet). */
    void setMix (float newMix) noexcept;

    /** Any thread. From 0 (each channel has its own gain) to 1 (all have the same). */
    void setLinkAmount (float amount) noexcept { linkAmount.store (amount); }

    void setFallTime (float seconds) noexcept { ballistics.setFallTime (seconds); }
    void setFallHoldTime (float seconds) noexcept { ballistics.setFallHoldTime (seconds); }
    void setFallCurve (float curve) noexcept { ballistics.setFallCurve (curve); }
    void setRiseTime (float seconds) noexcept { ballistics.setRiseTime (seconds); }
    void setRiseHoldTime (float seconds) noexcept { ballistics.setRiseHoldTime (seconds); }
    void setRiseCurve (float curve) noexcept { ballistics.setRiseCurve (curve); }

protected:
    using Frame = juce::dsp::AudioBlock<const float>;

    /** The frame length is the power of two nearest to that time. */
    explicit FrameDynamics (float frameSeconds) : frameTime (frameSeconds) {}

    /** Frames per second. */
    float getFrameRate() const noexcept { return frameRate; }

private:
    virtual float levelOf (std::span<const float> channel) const noexcept = 0;
    virtual float linkedLevelOf (std::span<const float> levels) const noexcept = 0;
    virtual float gainFor (float level) const noexcept = 0;

    /** A last say on the gains, after they have been smoothed. */
    virtual void adjustGains (const Frame&, std::span<float>) noexcept {}

    std::span<const float> computeGains (const Frame&) noexcept;
    void link (std::span<float> channelLevels) const noexcept;

    const float frameTime;
    std::size_t frameLength = 0;
    float frameRate = 0.0f;
    float mix = 1.0f;
    std::atomic<float> linkAmount { 0.0f };
    bool enabled = true;
    std::vector<float> levels, gains;
    Ballistics ballistics;
    juce::dsp::DryWetMixer<float> dryWet;
};
} // namespace tarn::dsp
