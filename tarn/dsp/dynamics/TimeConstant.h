#pragma once

#include "tarn/dsp/core/ExtendedProcessSpec.h"

namespace tarn::dsp
{
/** How a smoother moves in one direction: it holds for a while, then covers `targetRatio` of a step in `time`.
    Whoever writes a setting directly calls update() afterwards.
*/
struct TimeConstant
{
    struct Parameters
    {
        float time = 0.0f, holdTime = 0.0f, curve = 0.0f;
    };

    /** The ratio lies below 1. */
    TimeConstant (float initialSampleRate, float ratio) noexcept;

    void prepare (const ExtendedProcessSpec&) noexcept;

    void setTime (float seconds) noexcept { setParameters ({ seconds, holdTime, curve }); }
    void setHoldTime (float seconds) noexcept { setParameters ({ time, seconds, curve }); }
    void setCurve (float newCurve) noexcept { setParameters ({ time, holdTime, newCurve }); }
    void setParameters (const Parameters&) noexcept;

    /** Recomputes the derived fields. */
    void update() noexcept;

    float curveExponentFor (float someCurve) const noexcept;

    /** One smoothing step, `count` samples after the last change of direction. */
    float apply (float input, float previous, int count) const noexcept;

    // Settings.
    float sampleRate;
    float time = 0.0f;     ///< Seconds. 0 means no smoothing.
    float holdTime = 0.0f; ///< Seconds.
    float curve = 0.0f;    ///< From -1 (a slow start) over 0 (exponential) to 1 (a fast start).
    float maxCurve = 1.7f; ///< The exponent at curve 1.
    float targetRatio;

    // Derived.
    int holdSamples = 0;
    float timeSamples = 0.0f;
    float curveExponent = 1.0f;
    float coefficientOffset = 0.0f; ///< The log of the smoothing coefficient right after the hold.
    float coefficientSlope = 0.0f;  ///< Its change with each sample.
};
} // namespace tarn::dsp
