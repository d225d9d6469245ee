#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <concepts>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vexa
{
/** The name of a kind of channel, such as "Left". It always views constant text. */
using ChannelType = std::string_view;

/** "unknown" for ambisonic and discrete channels. */
ChannelType channelTypeName (juce::AudioChannelSet::ChannelType type) noexcept;

/** juce::AudioChannelSet::unknown unless the name is exactly one that channelTypeName() gives. */
juce::AudioChannelSet::ChannelType channelTypeFromName (ChannelType name) noexcept;

/** The channels of a bus, in their order. An empty set stands for a disabled or missing bus. */
class AudioBusChannelSet
{
public:
    virtual ~AudioBusChannelSet() = default;

    virtual std::span<const ChannelType> getChannelTypes() const noexcept = 0;

    std::size_t size() const noexcept { return getChannelTypes().size(); }
    ChannelType getChannelType (std::size_t index) const noexcept { return getChannelTypes()[index]; }
    std::optional<std::size_t> indexOf (ChannelType type) const noexcept;

    /** True for the same channels in the same order. */
    bool isEqualTo (const AudioBusChannelSet& other) const noexcept;

    /** True for the same channels in any order. */
    bool hasSameChannelTypes (const AudioBusChannelSet& other) const noexcept;

    /** JUCE's sets know neither order nor repeats. */
    juce::AudioChannelSet toJuceChannelSet() const;

protected:
    static void throwIfAnyIsRepeated (std::span<const ChannelType> types);
};

template <std::size_t NumChannels>
class StaticAudioBusChannelSet final : public AudioBusChannelSet
{
public:
    /** Throws std::runtime_error if a name is repeated. */
    template <std::convertible_to<ChannelType>... Names>
    requires (sizeof...(Names) == NumChannels) explicit StaticAudioBusChannelSet (Names... names)
        : channelTypes { ChannelType (names)... }
    {
        throwIfAnyIsRepeated (channelTypes);
    }

    std::span<const ChannelType> getChannelTypes() const noexcept override { return channelTypes; }

private:
    std::array<ChannelType, NumChannels> channelTypes;
};

class DynamicAudioBusChannelSet final : public AudioBusChannelSet
{
public:
    DynamicAudioBusChannelSet() = default;
    explicit DynamicAudioBusChannelSet (std::span<const ChannelType> types);
    DynamicAudioBusChannelSet (const AudioBusChannelSet& other) : DynamicAudioBusChannelSet (other.getChannelTypes()) {}

    static DynamicAudioBusChannelSet fromChannelTypes (const juce::Array<juce::AudioChannelSet::ChannelType>& types);
    static DynamicAudioBusChannelSet fromJuceChannelSet (const juce::AudioChannelSet& set);

    /** Appends the channel and returns its index. */
    std::size_t addChannelType (ChannelType type);

    /** Removes the first channel of this type, if there is one. */
    void removeChannelType (ChannelType type);

    std::span<const ChannelType> getChannelTypes() const noexcept override { return channelTypes; }

private:
    std::vector<ChannelType> channelTypes;
};
} // namespace vexa
