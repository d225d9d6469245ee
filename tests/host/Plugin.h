#pragma once

#include "tests/host/Audio.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace host
{
enum class Format
{
    vst3,
    vst2
};

std::ostream& operator<< (std::ostream&, Format);

/** Where the build put the plug-in of a format. */
juce::File builtPlugin (Format);

/** The parameters, by the names that a host shows. */
namespace parameter
{
inline constexpr auto ducking = "Mireling";
inline constexpr auto bypass = "Bypass On/Off";
inline constexpr auto learning = "Learning On/Off";
inline constexpr auto profile = "Sidechain Profile";
inline constexpr auto lowerFrequency = "Lower Frequency";
inline constexpr auto resolution = "Resolution";
inline constexpr auto speed = "Speed";
inline constexpr auto upperFrequency = "Upper Frequency";
} // namespace parameter

struct Setup
{
    double sampleRate = 48'000.0;
    int blockSize = 512;
    int mainChannels = 2;
    int sidechainChannels = 2; ///< 0 disables the bus.
    bool offline = false;
};

/** One loaded instance of the plug-in. Use it on the message thread, except where a function says otherwise. */
class Plugin
{
public:
    /** Throws std::runtime_error if the file does not load. */
    Plugin (Format, const juce::File&);
    explicit Plugin (Format formatToLoad) : Plugin (formatToLoad, builtPlugin (formatToLoad)) {}

    Format getFormat() const noexcept { return format; }
    juce::AudioPluginInstance& getInstance() const noexcept { return *instance; }

    /** Throws std::runtime_error if the plug-in refuses the layout. */
    void prepare (const Setup& = {});
    const Setup& getSetup() const noexcept { return setup; }
    int getLatency() const;

    /** Audio thread. The block holds the main channels, then the sidechain's; the output replaces the former. */
    void process (Audio& block);

    /** Audio thread. Plays both signals in blocks, of the prepared size unless one is given, and returns the output.
        A sidechain that is shorter than the main signal goes on as silence. */
    Audio render (const Audio& main, const Audio& sidechain, int blockSize = 0);

    /** Takes an instance through its first learning pass. Returns false if the sidechain was not enough for that. */
    [[nodiscard]] bool learn (const Audio& sidechain);

    /** Keeps audio (silence) and messages running, as a DAW does, until the condition holds or a deadline passes. */
    [[nodiscard]] bool idleUntil (const std::function<bool()>& condition);

    /** Throws std::out_of_range for an unknown name. */
    juce::AudioProcessorParameter& getParameter (const juce::String& name) const;

    /** From 0 to 1. */
    float getValue (const juce::String& name) const;
    std::string getText (const juce::String& name) const;

    /** Enters a value as a user would type it, such as "75", "2 kHz" or "On". */
    void setText (const juce::String& name, const juce::String& text);

    /** The text of every parameter, by name. */
    std::map<std::string, std::string> getAllTexts() const;

    /** What a project file would hold. */
    juce::MemoryBlock save() const;
    void restore (const juce::MemoryBlock&);

    /** Any thread. The plug-in's own bytes, without what the format wraps around them. */
    juce::MemoryBlock saveChunk() const;
    void restoreChunk (const juce::MemoryBlock&);

private:
    Format format;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    Setup setup;
    juce::MidiBuffer noMidi;
};
} // namespace host
