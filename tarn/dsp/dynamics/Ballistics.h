#pragma once

#include "tarn/dsp/dynamics/TimeConstant.h"

#include <cstddef>
#include <span>
#include <vector>

namespace tarn::dsp
{
/** One channel of a Ballistics stage. It starts at unity gain. */
struct BallisticsState
{
    float value = 1.0f;
    int fallCounter = 0, riseCounter = 0;
    bool falling = true;
};

/** Smooths values with one time constant on the way down and another on the way up. It keeps a state for each
    channel, band or other index, and there must be as many states as the caller uses.

    Only construction, prepare and resizeStates allocate. The owner keeps setters and processing apart.

    A NaN or an infinity would spoil a state for good. The forms that take many values start each spoilt state afresh
    once they are done; whoever steps one value at a time calls resetIfNotFinite after each block.
*/
class Ballistics
{
public:
    /** Times are in seconds. */
    struct Parameters
    {
        float fallTime = 0.0f, fallHoldTime = 0.0f, fallCurve = 0.0f;
        float riseTime = 0.0f, riseHoldTime = 0.0f, riseCurve = 0.0f;
    };

    /** With one state, and times of 0: the output follows the input at once. */
    explicit Ballistics (float sampleRate = 44100.0f);

    /** Gives each of the spec's channels a fresh state. */
    void prepare (const ExtendedProcessSpec&);

    void setFallTime (float seconds) noexcept { fallingTimeConstant.setTime (seconds); }
    void setFallHoldTime (float seconds) noexcept { fallingTimeConstant.setHoldTime (seconds); }
    void setFallCurve (float curve) noexcept { fallingTimeConstant.setCurve (curve); }
    void setRiseTime (float seconds) noexcept { risingTimeConstant.setTime (seconds); }
    void setRiseHoldTime (float seconds) noexcept { risingTimeConstant.setHoldTime (seconds); }
    void setRiseCurve (float curve) noexcept { risingTimeConstant.setCurve (curve); }
    void setParameters (const Parameters&) noexcept;

    void process (float& sample, std::size_t channel) noexcept;

    /** These use the first state, and do nothing if there is none. */
    void process (float& sample) noexcept;
    void process (float* samples, std::size_t count) noexcept { process (std::span (samples, count)); }
    void process (std::span<float> samples) noexcept;

    void process (std::span<float> samples, BallisticsState&) const noexcept;

    /** Channel c uses state c. */
    void process (const juce::dsp::AudioBlock<float>&) noexcept;

    /** Element i uses state i. */
    void processPerElement (std::span<float> values) noexcept;

    void fillStates (BallisticsState) noexcept;

    /** Starts each state that a NaN or an infinity has reached afresh. */
    void resetIfNotFinite() noexcept;

    /** Keeps the states that remain. */
    void resizeStates (std::size_t count) { states.resize (count); }

    /** Sets all of the states. */
    void resizeStates (std::size_t count, BallisticsState state) { states.assign (count, state); }

    std::vector<BallisticsState> states;
    TimeConstant fallingTimeConstant, risingTimeConstant;
};

/** One smoothing step: replaces the sample with the output, which the state remembers. */
void applyBallistics (const Ballistics&, float& sample, BallisticsState&) noexcept;
} // namespace tarn::dsp
