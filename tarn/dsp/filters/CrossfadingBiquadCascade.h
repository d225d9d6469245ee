#pragma once

#include "tarn/dsp/filters/DoubleBiquad.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <cstddef>
#include <span>
#include <vector>

namespace tarn::dsp
{
/** Biquads in series on each channel, whose coefficients another thread can replace without a click: the audio thread
    fades from the running filters to the new ones. Until the first coefficients arrive it leaves the audio alone.
*/
class CrossfadingBiquadCascade
{
public:
    /** Allocates. A new channel count starts again from identities; with the same count the filters run on. */
    void prepare (int numChannels, int numStages);

    /** In samples; with 0, new coefficients take over at once. Starts the fade anew. Not while process runs. */
    void setCrossfadeLength (int numSamples) noexcept;

    /** Any thread but the audio thread. One set for each stage; those beyond the prepared stages are ignored.
        Takes effect with the first block that starts outside a fade.
    */
    void setCoefficients (const std::vector<BiquadCoefficients>&);

    /** Audio thread. */
    void process (const juce::dsp::AudioBlock<float>&) noexcept;

private:
    using Bank = std::vector<std::vector<DoubleBiquad>>;

    void takeOverPendingFilters() noexcept;
    void finishCrossfade() noexcept;
    void crossfadeChannel (std::size_t channel, std::span<float> samples) noexcept;

    Bank filters;         // fading in
    Bank previousFilters; // running, or fading out
    std::size_t activeStageCount = 0, pendingStageCount = 0;

    bool crossfading = false;
    std::size_t crossfadePosition = 0, crossfadeLength = 0;

    juce::CriticalSection lock;
    std::vector<DoubleBiquad> pendingFilters;
    std::atomic<bool> coefficientsPending { false };
};
} // namespace tarn::dsp
