/*
 * Translates channel kinds between JUCE's enum and names, and builds the operations on channel
 * sets upon that. One table serves both directions of the lookup. The base class works only
 * through getChannelTypes(), so its comparisons accept a static and a dynamic set alike.
 * Conversion to a JUCE set goes name by name through the table, and conversion from one appends
 * the names in the order in which JUCE lists the channels.
 */
#include "vexa/core/audio/AudioBusChannelSet.h"

#include <algorithm>
#include <stdexcept>

namespace vexa
{
namespace
{
using JuceSet = juce::AudioChannelSet;

struct NamedChannelType
{
    JuceSet::ChannelType type;
    ChannelType name;
};

// Searched by type and by name, so both columns must stay free of repeats for a channel to survive
// the round trip. The names are literals, which lets the views returned from here outlive any set.
constexpr NamedChannelType namedChannelTypes[] {
    { JuceSet::left, "Left" },
    { JuceSet::right, "Right" },
    { JuceSet::centre, "Centre" },
    { JuceSet::LFE, "LFE" },
    { JuceSet::leftSurround, "Left Surround" },
    { JuceSet::rightSurround, "Right Surround" },
    { JuceSet::leftCentre, "Left Centre" },
    { JuceSet::rightCentre, "Right Centre" },
    { JuceSet::centreSurround, "Centre Surround" },
    { JuceSet::leftSurroundSide, "Left Surround Side" },
    { JuceSet::rightSurroundSide, "Right Surround Side" },
    { JuceSet::topMiddle, "Top Middle" },
    { JuceSet::topFrontLeft, "Top Front Left" },
    { JuceSet::topFrontCentre, "Top Front Centre" },
    { JuceSet::topFrontRight, "Top Front Right" },
    { JuceSet::topRearLeft, "Top Rear Left" },
    { JuceSet::topRearCentre, "Top Rear Centre" },
    { JuceSet::topRearRight, "Top Rear Right" },
    { JuceSet::LFE2, "LFE 2" },
    { JuceSet::leftSurroundRear, "Left Surround Rear" },
    { JuceSet::rightSurroundRear, "Right Surround Rear" },
    { JuceSet::wideLeft, "Wide Left" },
    { JuceSet::wideRight, "Wide Right" },
    { JuceSet::topSideLeft, "Top Side Left" },
    { JuceSet::topSideRight, "Top Side Right" },
    { JuceSet::bottomFrontLeft, "Bottom Front Left" },
    { JuceSet::bottomFrontCentre, "Bottom Front Centre" },
    { JuceSet::bottomFrontRight, "Bottom Front Right" },
    { JuceSet::proximityLeft, "Proximity Left" },
    { JuceSet::proximityRight, "Proximity Right" },
    { JuceSet::bottomSideLeft, "Bottom Side Left" },
    { JuceSet::bottomSideRight, "Bottom Side Right" },
    { JuceSet::bottomRearLeft, "Bottom Rear Left" },
    { JuceSet::bottomRearCentre, "Bottom Rear Centre" },
    { JuceSet::bottomRearRight, "Bottom Rear Right" },
};
} // namespace

ChannelType channelTypeName (juce::AudioChannelSet::ChannelType type) noexcept
{
    const auto found = std::ranges::find (namedChannelTypes, type, &NamedChannelType::type);
    return found != std::end (namedChannelTypes) ? found->name : "unknown";
}

juce::AudioChannelSet::ChannelType channelTypeFromName (ChannelType name) noexcept
{
    const auto found = std::ranges::find (namedChannelTypes, name, &NamedChannelType::name);
    return found != std::end (namedChannelTypes) ? found->type : JuceSet::unknown;
}

std::optional<std::size_t> AudioBusChannelSet::indexOf (ChannelType type) const noexcept
{
    const auto types = getChannelTypes();
    // A failed search ends at types.end(), which makes the index equal to the size: looking for
    // "Centre" in { "Left", "Right" } gives 2, hence no result.
    const auto index = static_cast<std::size_t> (std::ranges::find (types, type) - types.begin());
    return index < types.size() ? std::optional (index) : std::nullopt;
}

bool AudioBusChannelSet::isEqualTo (const AudioBusChannelSet& other) const noexcept
{
    return std::ranges::equal (getChannelTypes(), other.getChannelTypes());
}

bool AudioBusChannelSet::hasSameChannelTypes (const AudioBusChannelSet& other) const noexcept
{
    // With equal sizes, looking in one direction is enough as long as neither set repeats a
    // channel.
    return size() == other.size()
           && std::ranges::all_of (other.getChannelTypes(), [this] (auto type) { return indexOf (type).has_value(); });
}

juce::AudioChannelSet AudioBusChannelSet::toJuceChannelSet() const
{
    JuceSet set;

    // Names missing from the table all turn into JuceSet::unknown, so two channels called
    // "unknown" end up as one.
    for (const auto type : getChannelTypes())
        set.addChannel (channelTypeFromName (type));

    return set;
}

void AudioBusChannelSet::throwIfAnyIsRepeated (std::span<const ChannelType> types)
{
    for (const auto type : types)
        if (std::ranges::count (types, type) > 1)
            throw std::runtime_error ("Duplicate channel type in channel set");
}

// Copies the views but not their characters, which must outlive the set. Repeats are accepted
// here, unlike in StaticAudioBusChannelSet.
DynamicAudioBusChannelSet::DynamicAudioBusChannelSet (std::span<const ChannelType> types)
    : channelTypes (types.begin(), types.end())
{}

DynamicAudioBusChannelSet
DynamicAudioBusChannelSet::fromChannelTypes (const juce::Array<juce::AudioChannelSet::ChannelType>& types)
{
    DynamicAudioBusChannelSet set;

    // Channels without a name of their own are still appended, as "unknown", so positions in the
    // set match those in the array.
    for (const auto type : types)
        set.addChannelType (channelTypeName (type));

    return set;
}

DynamicAudioBusChannelSet DynamicAudioBusChannelSet::fromJuceChannelSet (const juce::AudioChannelSet& set)
{
    return fromChannelTypes (set.getChannelTypes());
}

std::size_t DynamicAudioBusChannelSet::addChannelType (ChannelType type)
{
    channelTypes.push_back (type);
    return channelTypes.size() - 1;
}

void DynamicAudioBusChannelSet::removeChannelType (ChannelType type)
{
    // Later channels move down by one, which outdates indices from addChannelType(): removing
    // "Left" from { "Left", "Right" } takes "Right" from 1 to 0.
    if (const auto found = std::ranges::find (channelTypes, type); found != channelTypes.end())
        channelTypes.erase (found);
}
} // namespace vexa
