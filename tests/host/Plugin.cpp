/*
 * Loads a built plug-in through JUCE's hosting classes and drives it as a DAW would. The
 * constructor scans the file and creates the instance, prepare() settles layout and block size,
 * and rendering then cuts signals into blocks for process(). The parameter and state functions
 * hide where VST3 and VST2 differ, with the help of the functions in JuceHosting. Parameter
 * changes generally need a process call to reach the processor, which is why learn() and
 * idleUntil() render audio.
 */
#include "tests/host/Plugin.h"

#include "tests/host/JuceHosting.h"
#include "tests/support/MessageLoop.h"

namespace host
{
namespace
{
// The limit that is passed for names and value texts. A longer name would come back cut and not
// match in getParameter().
constexpr int longestText = 128;

std::unique_ptr<juce::AudioPluginFormat> makeFormat (Format format)
{
    if (format == Format::vst3)
        return std::make_unique<juce::VST3PluginFormat>();

    return std::make_unique<juce::VSTPluginFormat>();
}

/** Scanning makes an instance of its own, so a DAW does it once for each file, and so do we. */
juce::PluginDescription scan (juce::AudioPluginFormat& format, const juce::File& file)
{
    // Lives as long as the process and is shared by all instances. An empty entry means not
    // scanned yet, so a file in which nothing was found is scanned again next time.
    static std::map<std::string, std::string> descriptionsByPath;
    auto& xml = descriptionsByPath[file.getFullPathName().toStdString()];

    if (xml.empty())
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, file.getFullPathName());

        if (found.isEmpty())
            throw std::runtime_error ("No plug-in in " + file.getFullPathName().toStdString());

        xml = found.getFirst()->createXml()->toString().toStdString();
    }

    juce::PluginDescription description;
    description.loadFromXml (*juce::parseXML (xml));
    return description;
}

bool setLayout (juce::AudioPluginInstance& instance, const Setup& setup)
{
    // In VST3 a bus that is switched off still has an arrangement, which has to be one that the plug-in accepts.
    const auto main = juce::AudioChannelSet::canonicalChannelSet (setup.mainChannels);
    // With 0 sidechain channels the bus is given a mono arrangement here and switched off below.
    const auto sidechain = juce::AudioChannelSet::canonicalChannelSet (std::max (1, setup.sidechainChannels));

    // The bus is switched off only once the arrangement has been accepted.
    return instance.setBusesLayout ({ { main, sidechain }, { main } })
           && (setup.sidechainChannels > 0 || instance.getBus (true, 1)->enable (false));
}

/** Copies what the source has of a stretch into some channels of a block. A mono source feeds them all. */
void fillChannels (Audio& block, juce::Range<int> channels, const Audio& source, int start)
{
    // How much of the block the source still covers. For 700 samples in blocks of 512 that is 512
    // at start 0, 188 at 512, and 0 at 1024.
    const auto available = std::clamp (source.getNumSamples() - start, 0, block.getNumSamples());

    for (int i = 0; i < channels.getLength(); ++i)
    {
        auto* destination = block.getWritePointer (channels.getStart() + i);
        // Cleared in full first, so whatever lies past the end of the source is silence.
        std::fill_n (destination, block.getNumSamples(), 0.0f);

        if (available > 0)
            std::copy_n (source.getReadPointer (i % source.getNumChannels(), start), available, destination);
    }
}
} // namespace

std::ostream& operator<< (std::ostream& stream, Format format)
{
    return stream << (format == Format::vst3 ? "VST3" : "VST2");
}

juce::File builtPlugin (Format format)
{
    return juce::File (DIST_FOLDER).getChildFile (format == Format::vst3 ? "vellmirel.vst3" : "vellmirel.so");
}

Plugin::Plugin (Format formatToLoad, const juce::File& file) : format (formatToLoad)
{
    const auto loader = makeFormat (format);
    juce::String error;
    // Created with the defaults of Setup. The instance still needs prepare() before it can
    // process.
    instance = loader->createInstanceFromDescription (scan (*loader, file), setup.sampleRate, setup.blockSize, error);

    if (instance == nullptr)
        throw std::runtime_error (error.toStdString());
}

void Plugin::prepare (const Setup& newSetup)
{
    // The layout is changed while the instance is inactive.
    instance->releaseResources();

    // VST2 has no buses, and the plug-in runs there with its default of stereo everywhere.
    const auto accepted = format == Format::vst3 ? setLayout (*instance, newSetup)
                                                 : newSetup.mainChannels == 2 && newSetup.sidechainChannels == 2;

    if (! accepted)
        throw std::runtime_error ("The layout was refused");

    // Replaced only after acceptance: when the layout is refused, getSetup() still gives the
    // previous one, but the instance has been released.
    setup = newSetup;
    // Set before preparing, so that the plug-in is activated in the right mode.
    instance->setNonRealtime (setup.offline);
    instance->prepareToPlay (setup.sampleRate, setup.blockSize);
}

int Plugin::getLatency() const
{
    return format == Format::vst3 ? vst3::currentLatency (*instance) : instance->getLatencySamples();
}

void Plugin::process (Audio& block)
{
    instance->processBlock (block, noMidi);
}

Audio Plugin::render (const Audio& main, const Audio& sidechain, int blockSize)
{
    if (blockSize == 0)
        blockSize = setup.blockSize;

    const auto numChannels = setup.mainChannels + setup.sidechainChannels;
    // The output is as long as the main signal and is not shifted by the latency.
    Audio output (setup.mainChannels, main.getNumSamples()), block (numChannels, blockSize);

    for (int start = 0; start < main.getNumSamples(); start += blockSize)
    {
        // The last block may be shorter: 1000 samples in blocks of 512 make one of 512 and one of
        // 488. The memory is kept.
        block.setSize (numChannels, std::min (blockSize, main.getNumSamples() - start), false, false, true);
        fillChannels (block, { 0, setup.mainChannels }, main, start);
        fillChannels (block, { setup.mainChannels, numChannels }, sidechain, start);

        process (block);

        for (int channel = 0; channel < setup.mainChannels; ++channel)
            output.copyFrom (channel, start, block, channel, 0, block.getNumSamples());
    }

    return output;
}

bool Plugin::learn (const Audio& sidechain)
{
    // The last thing that a first pass does is to raise the ducking to 50, which a host can watch for.
    setText (parameter::ducking, "0");
    setText (parameter::learning, "On");
    // One block longer than the sidechain, so the plug-in is called once more after the signal has
    // ended. The mono silence feeds all main channels.
    render (silence (1, sidechain.getNumSamples() + setup.blockSize), sidechain);

    // The switch is checked first, so a pass that is still running fails at once instead of
    // waiting for the deadline.
    return getText (parameter::learning) == "Off" && idleUntil ([&] { return getText (parameter::ducking) == "50"; });
}

bool Plugin::idleUntil (const std::function<bool()>& condition)
{
    const auto nothing = silence (1, setup.blockSize);

    return test::waitUntil (
        [&]
        {
            // Each look at the condition follows a block of audio, so pending changes have been
            // through the processor.
            render (nothing, nothing);
            return condition();
        });
}

juce::AudioProcessorParameter& Plugin::getParameter (const juce::String& name) const
{
    for (auto* candidate : instance->getParameters())
        if (candidate->getName (longestText) == name)
            return *candidate;

    throw std::out_of_range ("No parameter is called " + name.toStdString());
}

float Plugin::getValue (const juce::String& name) const
{
    const auto& found = getParameter (name);
    return format == Format::vst3 ? vst3::currentValue (*instance, found) : found.getValue();
}

std::string Plugin::getText (const juce::String& name) const
{
    const auto& found = getParameter (name);

    // VST2 can only give the text of the current value.
    return (format == Format::vst3 ? found.getText (getValue (name), longestText) : found.getCurrentValueAsText())
        .toStdString();
}

void Plugin::setText (const juce::String& name, const juce::String& text)
{
    auto& found = getParameter (name);

    // In VST3 the text is first turned into a value from 0 to 1 and then set, while VST2 hands the
    // text itself to the plug-in.
    if (format == Format::vst3)
        found.setValue (found.getValueForText (text));
    else
        vst2::setParameterFromText (*instance, found, text);
}

std::map<std::string, std::string> Plugin::getAllTexts() const
{
    std::map<std::string, std::string> texts;

    for (const auto* each : instance->getParameters())
    {
        const auto name = each->getName (longestText);
        // Looked up by name again, so if two parameters had the same name, they would share one
        // entry with the first one's text.
        texts[name.toStdString()] = getText (name);
    }

    return texts;
}

juce::MemoryBlock Plugin::save() const
{
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    return state;
}

void Plugin::restore (const juce::MemoryBlock& state)
{
    instance->setStateInformation (state.getData(), (int) state.getSize());
}

juce::MemoryBlock Plugin::saveChunk() const
{
    juce::MemoryBlock chunk;

    if (format == Format::vst2)
    {
        // The last argument asks for the whole bank instead of a single program.
        juce::VSTPluginFormat::getChunkData (instance.get(), chunk, false);
        return chunk;
    }

    // JUCE's VST3 client appends two 64-bit numbers and a marker.
    constexpr auto trailerSize = 2 * sizeof (juce::int64) + std::string_view ("JUCEPrivateData").size();
    chunk = vst3::getComponentState (*instance);
    // Cuts off 2 * 8 + 15 = 31 bytes. The state has to be at least that long, as the sizes are
    // unsigned.
    chunk.setSize (chunk.getSize() - trailerSize);
    return chunk;
}

void Plugin::restoreChunk (const juce::MemoryBlock& chunk)
{
    if (format == Format::vst3)
        vst3::setComponentState (*instance, chunk);
    else
        juce::VSTPluginFormat::setChunkData (instance.get(), chunk.getData(), (int) chunk.getSize(), false);
}
} // namespace host
