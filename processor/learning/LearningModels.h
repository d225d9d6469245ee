#pragma once

#include "tarn/dsp/core/ExtendedProcessSpec.h"

#include <juce_dsp/juce_dsp.h>

#include <cstdint>
#include <limits>

/*  The two halves that a product supplies to a learning controller. */
namespace tarn
{
/** The part of an ObserverModel that does not depend on what it observes. Its controller never lets two of its
    calls overlap, except for the const ones, which may come from any thread.
*/
class ObserverModelBase
{
public:
    static constexpr float noSignalThreshold = std::numeric_limits<float>::lowest();

    virtual ~ObserverModelBase() = default;

    virtual void prepare (const dsp::ExtendedProcessSpec& spec) = 0;

    /** Forgets what has been heard. May run on the audio thread. */
    virtual void reset() noexcept = 0;

    /** Audio thread. Returns how many of the block's samples count towards the observation. */
    virtual std::size_t observe (juce::dsp::AudioBlock<const float>) noexcept { return 0; }

    /** How many samples make an observation; 0 if that is not known yet. */
    virtual std::uint64_t getRequiredNumSamples() const noexcept = 0;

    /** A one-shot observation goes on when the audio graph is reset; any other starts again. */
    virtual bool isOneShot() const noexcept { return true; }

    /** In dB. Blocks with a lower RMS level are not offered to observe. */
    virtual float getSignalThreshold() const noexcept { return noSignalThreshold; }
};

/** Listens to audio and sums it up in an Observation. */
template <typename Observation>
class ObserverModel : public ObserverModelBase
{
public:
    /** A copy of what has been heard since the last reset. Never called on a real-time thread. */
    virtual Observation getObservation() = 0;
};

/** Draws conclusions from an Observation. Never runs on a real-time thread, and may throw. */
template <typename Observation, typename Derived>
class DeriverModel
{
public:
    virtual ~DeriverModel() = default;

    virtual Derived derive (const Observation& observation) = 0;
};
} // namespace tarn
