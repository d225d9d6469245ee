#pragma once

#include "tarn/dsp/core/ProcessSpecIds.h"

#include <juce_dsp/juce_dsp.h>

#include <cstddef>
#include <string_view>

namespace tarn::dsp
{
/** JUCE's ProcessSpec plus named values (see ProcessSpecIds), of which each stage reads those it knows.
    Looking a name up takes a lock, so keep it off the audio thread.
*/
class ExtendedProcessSpec : public juce::dsp::ProcessSpec
{
public:
    ExtendedProcessSpec (double rate = 0.0, juce::uint32 maximumBlockLength = 0, juce::uint32 channels = 0) noexcept
        : ProcessSpec { rate, maximumBlockLength, channels }
    {}

    ExtendedProcessSpec (const juce::dsp::ProcessSpec& spec) noexcept : ProcessSpec (spec) {}

    void set (const juce::Identifier& id, juce::var value) { namedValues.set (id, std::move (value)); }
    bool contains (const juce::Identifier& id) const noexcept { return namedValues.contains (id); }

    /** An absent value is void, which converts to 0 and false. */
    const juce::var& get (const juce::Identifier& id) const noexcept { return namedValues[id]; }

    template <typename T>
    T getValueOr (std::string_view id, T fallback) const
    {
        const auto* value = find (id);
        return value != nullptr ? static_cast<T> (*value) : fallback;
    }

    /** Sets the frame to the power of two nearest to that many seconds at the current sample rate. */
    void setSTFTParameters (float blockLengthInSeconds, float hopFactor, int zeroPaddingFactor);

    /** The frame length of short-time processing in samples, or 0 if nothing sets one. */
    std::size_t getBlockSize() const;

    /** In samples. */
    std::size_t getHopSize() const;

    /** Unless it is set outright, the power of two nearest to the zero-padded frame length. */
    int getFFTSize() const;

    /** ProcessSpecIds::scalarNumChannels if that is set, otherwise numChannels. */
    std::size_t getNumScalarChannels() const;

    ExtendedProcessSpec withResamplingFactor (int factor) const;

private:
    const juce::var* find (std::string_view id) const;

    juce::NamedValueSet namedValues;
};
} // namespace tarn::dsp
