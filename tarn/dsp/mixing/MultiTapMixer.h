#pragma once

#include "tarn/dsp/mixing/MixerPath.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace tarn::dsp
{
/** An output stage that crossfades between the signal it is given and delayed recordings from earlier stages. */
template <std::size_t numTaps, std::size_t maxDelay>
class MultiTapMixer
{
public:
    using TapProcessor = MixerTapProcessor;

    /** Makes the next prepare allow for a delay of more than maxDelay samples. */
    void reserveDelay (std::size_t samples) noexcept { maximumDelay = std::max (maxDelay, samples); }

    void prepare (const ExtendedProcessSpec& spec)
    {
        processedGain.prepare (spec.sampleRate);

        for (auto& tap : taps)
            tap.prepare (spec, maximumDelay);

        hasPlayed = false;
    }

    void reset() noexcept
    {
        for (auto& tap : taps)
            tap.reset();

        hasPlayed = false;
    }

    TapProcessor& getTap (std::size_t index) noexcept { return taps[index]; }

    /** In samples. Only while audio is stopped. */
    void setTapDelay (std::size_t index, float samples) noexcept { taps[index].setDelay (samples); }

    /** Any thread. */
    void setProcessedGain (float target) noexcept { processedGain.setTarget (target); }

    /** Sets every gain so that their ramps start on the same sample. Any thread, but only one at a time. */
    void setGains (float processed, const std::array<float, numTaps>& tapGains) noexcept
    {
        ++numChangeEdges;
        setProcessedGain (processed);

        for (std::size_t i = 0; i < numTaps; ++i)
            taps[i].setGain (tapGains[i]);

        ++numChangeEdges;
    }

    /** Audio thread. */
    void process (juce::dsp::AudioBlock<float> block) noexcept
    {
        if (block.getNumSamples() == 0)
            return;

        takeTargets();
        hasPlayed = true;
        processedGain.applyTo (block);

        for (auto tap = taps.rbegin(); tap != taps.rend(); ++tap)
            tap->process (block);
    }

private:
    MixerGain& getGain (std::size_t path) noexcept { return path < numTaps ? taps[path].getGain() : processedGain; }

    void takeTargets() noexcept
    {
        const auto edgesBefore = numChangeEdges.load();
        std::array<float, numTaps + 1> targets;

        for (std::size_t path = 0; path < targets.size(); ++path)
            targets[path] = getGain (path).getTarget();

        // A change that is under way is left for the next block.
        if (edgesBefore % 2 != 0 || edgesBefore != numChangeEdges.load())
            return;

        // The first block has nothing to fade from.
        for (std::size_t path = 0; path < targets.size(); ++path)
            hasPlayed ? getGain (path).rampTo (targets[path]) : getGain (path).jumpTo (targets[path]);
    }

    std::array<TapProcessor, numTaps> taps;
    MixerGain processedGain;
    std::size_t maximumDelay = maxDelay;
    bool hasPlayed = false;

    /** Odd while setGains is writing. */
    std::atomic<unsigned> numChangeEdges { 0 };
};
} // namespace tarn::dsp
