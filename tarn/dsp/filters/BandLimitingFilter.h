#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cstddef>
#include <utility>

namespace tarn::dsp
{
/** A second-order Butterworth high-pass followed by a low-pass, for one channel. Rates and frequencies are in Hz.

    The setters take effect at once and keep the filters' state. Only the constructor allocates. One thread at a time.
*/
class BandLimitingFilter
{
public:
    /** Passes from 40 Hz to 0.35 times the sample rate. */
    explicit BandLimitingFilter (float sampleRate);

    /** At least 30 Hz. */
    void setHighPassFrequency (float frequency) noexcept;

    /** At most 0.45 times the sample rate. */
    void setLowPassFrequency (float frequency) noexcept;

    /** High-pass and low-pass, stored as given. The filters still stay between 20 Hz and 0.49 times the rate. */
    void setFrequencies (std::pair<float, float> frequencies) noexcept;

    void setSampleRate (float newSampleRate) noexcept;

    float getHighPassFrequency() const noexcept { return highPassFrequency; }
    float getLowPassFrequency() const noexcept { return lowPassFrequency; }

    void process (float* samples, std::size_t numSamples) noexcept;
    void reset() noexcept;

private:
    void design() noexcept;

    float sampleRate, highPassFrequency, lowPassFrequency;
    juce::dsp::IIR::Filter<float> highPass, lowPass;
};
} // namespace tarn::dsp
