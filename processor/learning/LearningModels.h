#pragma once

#include "tarn/dsp/core/ExtendedProcessSpec.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cstdint>
#include <limits>

/*  The two halves that a product supplies to a learning controller. */
namespace tarn
{
/** A source of one observation at a time. */
template <typename Observation>
class OneShotObservationProvider
{
public:
    virtual ~OneShotObservationProvider() = default;

    /** Forgets what has been heard. May run on the audio thread. */
    virtual void reset() noexcept = 0;

    /** A copy of what has been heard since the last reset. Never called on a real-time thread. */
    virtual Observation getObservation() = 0;
};

namespace detail
{
/** A provider that has to hear a certain amount of audio first. */
template <typename Observation>
class ObservationProvider : public OneShotObservationProvider<Observation>
{
public:
    /** How many samples make an observation; 0 if that is not known yet. */
    virtual std::uint64_t getRequiredNumSamples() const noexcept = 0;
};
} // namespace detail

/** The samples that an observation still needs. */
struct ObservationCounter
{
    /** Does nothing to a counter that is not active. */
    void countDown (std::uint64_t numSamples) const noexcept
    {
        if (active)
            *remainingSamples -= std::min (numSamples, *remainingSamples);
    }

    bool active = false;
    std::uint64_t* remainingSamples = nullptr;
};

/** An ObserverModel as the state machine sees it, which does not care what it observes. The controller never lets two
    of its calls overlap, except for the const ones, which may come from any thread.
*/
class ObserverModelBase
{
public:
    static constexpr float noSignalThreshold = std::numeric_limits<float>::lowest();

    virtual ~ObserverModelBase() = default;

    virtual void prepare (const dsp::ExtendedProcessSpec& spec) = 0;
    virtual void reset() noexcept = 0;
    virtual std::uint64_t getRequiredNumSamples() const noexcept = 0;

    /** Audio thread. Counts down the samples that it accepts. The block is no longer than any active count. */
    virtual void
    observe (juce::dsp::AudioBlock<const float>, ObservationCounter /*main*/, ObservationCounter /*secondary*/) noexcept
    {}

    /** A one-shot observation goes on when the audio graph is reset; any other starts again. */
    virtual bool isOneShot() const noexcept { return true; }

    /** In dB. Blocks with a lower RMS level are not offered to observe. */
    virtual float getSignalThreshold() const noexcept { return noSignalThreshold; }
};

/** Listens to audio and sums it up in an Observation. */
template <typename Observation>
class ObserverModel : public detail::ObservationProvider<Observation>, public ObserverModelBase
{
public:
    // One override serves both bases.
    void reset() noexcept override = 0;
    std::uint64_t getRequiredNumSamples() const noexcept override = 0;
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
