#pragma once

#include <cstddef>

namespace tarn::dsp
{
/** A one-pole low-pass, and the emphasis that complements it. Set a cutoff or a time constant before the first sample:
    until then both read -1. Belongs to one thread, and never allocates.
*/
class OnePoleFilter
{
public:
    /** The cutoff is in cycles per sample. */
    void setCutoff (float normalisedFrequency, float sampleRate) noexcept;
    float getCutoff() const noexcept { return cutoff; }

    void setTimeConstant (float seconds, float sampleRate) noexcept;
    float getTimeConstant() const noexcept { return timeConstant; }

    void reset() noexcept { state = 0.0f; }

    /** A NaN or an infinity stays in the state until a reset. The forms that take many samples call this when they
        are done; whoever filters sample by sample calls it after each block.
    */
    void resetIfNotFinite() noexcept;

    float lowPass (float sample) noexcept { return state = gain * sample + feedback * state; }

    /** The input may be the output. */
    void lowPass (const float* input, float* output, std::size_t count) noexcept;

    /** Pushes each sample further away from the last output. */
    void emphasis (float* samples, std::size_t count = 1) noexcept;

private:
    static constexpr float notSet = -1.0f;

    void setPole (float pole) noexcept;

    float timeConstant = notSet, cutoff = notSet;
    float feedback = notSet, gain = notSet;
    float state = 0.0f;
};
} // namespace tarn::dsp
