/*
 * Accepts or refuses a proposed bus layout by comparing it with a fixed table of input and output
 * combinations. A proposal passes when a single row has the same channel set at each of its bus
 * indices. A bus's default layout is worked out apart from the table, from its channel counts.
 */
#include "vexa/processor/BusLayouts.h"

#include "vexa/core/audio/AudioBusChannelSet.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>

namespace vexa
{
namespace
{
struct AcceptedLayout
{
    std::array<DynamicAudioBusChannelSet, inputBusDescriptions.size()> inputs;
    std::array<DynamicAudioBusChannelSet, outputBusDescriptions.size()> outputs;
};

std::span<const AcceptedLayout> getAcceptedLayouts()
{
    static const DynamicAudioBusChannelSet off;
    static const StaticAudioBusChannelSet<1> mono { "Centre" };
    static const StaticAudioBusChannelSet<2> stereo { "Left", "Right" };

    static const AcceptedLayout layouts[] {
        { { mono, off }, { mono } },      { { mono, mono }, { mono } },       { { stereo, off }, { stereo } },
        { { stereo, mono }, { stereo } }, { { stereo, stereo }, { stereo } },
    };

    return layouts;
}

bool matches (const juce::Array<juce::AudioChannelSet>& buses, std::span<const DynamicAudioBusChannelSet> allowed)
{
    // std::equal below gets no end for the row, so surplus buses would be read past it. With
    // fewer, just those present are compared: a lone mono input matches { mono, off }.
    if (buses.size() > std::ssize (allowed))
        throw std::out_of_range ("Bux index " + std::to_string (allowed.size()) + " is out of range");

    return std::equal (buses.begin(), buses.end(), allowed.begin(),
                       [] (const auto& bus, const auto& set) { return bus == set.toJuceChannelSet(); });
}
} // namespace

juce::AudioChannelSet BusDescription::getDefaultLayout() const
{
    // Defaults of 2 over a minimum of 1 give stereo. A bus with a default of 0 gets its minimum,
    // not an empty set.
    return juce::AudioChannelSet::canonicalChannelSet (static_cast<int> (std::max (defaultChannels, minimumChannels)));
}

bool isAcceptedLayout (const juce::AudioProcessor::BusesLayout& layout)
{
    return std::ranges::any_of (
        getAcceptedLayouts(), [&] (const auto& row)
        { return matches (layout.inputBuses, row.inputs) && matches (layout.outputBuses, row.outputs); });
}
} // namespace vexa
