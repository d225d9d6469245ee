#pragma once

#include "tarn/dsp/dynamics/OnePoleFilter.h"

#include <cstddef>

namespace tarn::dsp
{
/** The p-th root of a running average of |x| to the power p: an RMS detector if p is 2.
    Belongs to one thread, and never allocates. After a NaN or an infinity the forms that take many samples start the
    average again from 0 once they are done.
*/
class PowerMeanDetector
{
public:
    struct Parameters
    {
        float time = 0.0f; ///< Seconds.
        float power = 2.0f;
    };

    PowerMeanDetector (float initialSampleRate, float seconds, float initialPower) noexcept;

    /** These two don't keep the rate: setParameters goes back to the constructor's. */
    void setTime (float seconds, float rate) noexcept { average.setTimeConstant (seconds, rate); }
    void updateSampleRate (float rate) noexcept { setTime (average.getTimeConstant(), rate); }

    void setPower (float newPower) noexcept { power = newPower; }
    void setParameters (const Parameters&) noexcept;

    void reset() noexcept { average.reset(); }

    /** Replaces the sample with the level, and returns that. */
    float process (float* sample) noexcept { return *sample = levelAfter (*sample); }

    /** The input may be the output. */
    void process (const float* input, float* output, std::size_t count) noexcept;

    /** Also notes the highest level, for getBlockPeak. */
    void processInPlace (float* samples, std::size_t count) noexcept;
    float getBlockPeak() const noexcept { return blockPeak; }

    /** The highest level on these samples, or 0 if there are none. */
    float processAndGetMaximum (const float* input, std::size_t count) noexcept;

private:
    float levelAfter (float sample) noexcept;

    float sampleRate, power;
    float blockPeak = 0.0f;
    OnePoleFilter average;
};
} // namespace tarn::dsp
