#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>

namespace vexa
{
struct BusDescription
{
    juce::AudioChannelSet getDefaultLayout() const;
    bool isActiveByDefault() const noexcept { return defaultChannels != 0; }

    std::uint64_t minimumChannels, maximumChannels, defaultChannels;
    const char* name;
};

inline constexpr int mainBusIndex = 0;
inline constexpr int sideChainBusIndex = 1;

inline constexpr std::array inputBusDescriptions { BusDescription { 1, 2, 2, "Input" },
                                                   BusDescription { 1, 2, 2, "Side Chain" } };
inline constexpr std::array outputBusDescriptions { BusDescription { 1, 2, 2, "Output" } };

/** True for mono or stereo throughout the main path, with a side chain that is off or no wider than that.

    Throws std::out_of_range for a layout with more buses than the processor has.
*/
bool isAcceptedLayout (const juce::AudioProcessor::BusesLayout& layout);
} // namespace vexa
