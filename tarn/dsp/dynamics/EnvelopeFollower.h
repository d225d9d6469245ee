#pragma once

#include <cstddef>

namespace tarn::dsp
{
/** Follows the magnitude of a signal, with one time constant on the way up and another on the way down.
    Times are in seconds, and one of 0 or less makes the envelope jump. Belongs to one thread, and never allocates.

    After a NaN or an infinity the forms that take many samples start again from 0 once they are done; whoever
    processes one sample at a time calls resetIfNotFinite after each block.
*/
class EnvelopeFollower
{
public:
    EnvelopeFollower (float initialSampleRate, float attackSeconds, float releaseSeconds) noexcept;

    void setTimes (float attackSeconds, float releaseSeconds) noexcept;
    void setSampleRate (float newSampleRate) noexcept;

    void setEnvelope (float newEnvelope) noexcept { envelope = newEnvelope; }
    float getEnvelope() const noexcept { return envelope; }
    void reset() noexcept { envelope = 0.0f; }
    void resetIfNotFinite() noexcept;

    /** Returns the new envelope. */
    float process (float sample) noexcept;
    void processInPlace (float* sample) noexcept { *sample = process (*sample); }

    /** The input may be the output. */
    void process (const float* input, float* output, std::size_t count) noexcept;

    void advance (const float* input, std::size_t count) noexcept { processAndGetMaximum (input, count); }

    /** The highest that the envelope gets on these samples, or 0 if there are none. */
    float processAndGetMaximum (const float* input, std::size_t count) noexcept;

private:
    float sampleRate;
    float attackTime = 0.0f, releaseTime = 0.0f;
    float attackCoefficient = 0.0f, releaseCoefficient = 0.0f;
    float envelope = 0.0f;
};
} // namespace tarn::dsp
