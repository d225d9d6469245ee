// Plays a main signal and a sidechain through the built VST3: learns, ducks, and writes the result.

#include "tests/host/Plugin.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

namespace
{
using host::Audio;

struct Recording
{
    Audio audio;
    double sampleRate;
};

Recording generate (Audio (*makeSound) (int, double))
{
    constexpr int sampleRate = 48'000, seconds = 12;
    return { makeSound (sampleRate * seconds, sampleRate), sampleRate };
}

Recording read (const std::string& path)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (path.c_str()));

    if (! file.existsAsFile())
        throw std::runtime_error ("There is no file " + path);

    // Releasing hands the stream to createReaderFor, and true makes that delete it if no reader
    // can be made.
    const std::unique_ptr<juce::AudioFormatReader> reader (
        juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));

    // The null test must come first. Halving the limit keeps the length within an int and leaves
    // room for the latency that renderAligned adds.
    if (reader == nullptr || reader->numChannels > 2 || reader->lengthInSamples > std::numeric_limits<int>::max() / 2)
        throw std::runtime_error (path + " cannot be read as a mono or stereo WAV file");

    Audio audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return { std::move (audio), reader->sampleRate };
}

// Writes 24-bit WAV to a temporary file and replaces the destination only once the samples are
// written, so a failed write leaves an existing file as it was.
void write (const Recording& recording, const juce::File& file)
{
    const juce::TemporaryFile temporary (file);
    auto stream = temporary.getFile().createOutputStream();
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        stream.release(), recording.sampleRate, (unsigned) recording.audio.getNumChannels(), 24, {}, 0));

    const auto written =
        writer != nullptr && writer->writeFromAudioSampleBuffer (recording.audio, 0, recording.audio.getNumSamples());
    // Destroying the writer completes the WAV header and closes the file, which must happen before
    // the file is moved into place.
    writer.reset();

    if (! written || ! temporary.overwriteTargetFileWithTemporary())
        throw std::runtime_error (file.getFullPathName().toStdString() + " cannot be written");
}

/** Renders on past the end by the latency and drops as much from the start, as a DAW does. */
Audio renderAligned (host::Plugin& plugin, Audio main, const Audio& sidechain)
{
    const auto length = main.getNumSamples(), latency = plugin.getLatency();
    // Keeps the audio and fills the added samples with silence. With a length of 1000 and a
    // latency of 100, 1100 samples are rendered and samples 100 to 1099 are kept.
    main.setSize (main.getNumChannels(), length + latency, true, true);

    const auto late = plugin.render (main, sidechain);
    Audio aligned (late.getNumChannels(), length);

    for (int channel = 0; channel < late.getNumChannels(); ++channel)
        aligned.copyFrom (channel, 0, late, channel, latency, length);

    return aligned;
}

// Compares the first channel only. Both recordings need the same length, which renderAligned
// ensures.
void printReduction (const Recording& before, const Audio& after)
{
    const auto reductionDb = [&] (int start, int length)
    {
        // Keeps the ratio finite where the output is silent; silence in both gives a ratio of 1,
        // or 0 dB.
        constexpr auto floor = 1e-6f;
        return test::toDecibels ((before.audio.getRMSLevel (0, start, length) + floor)
                                 / (after.getRMSLevel (0, start, length) + floor));
    };

    const auto window = juce::roundToInt (before.sampleRate / 10.0);
    auto deepest = 0.0;

    // A remainder shorter than a window is left out. Twelve seconds at 48 kHz make 120 windows of
    // 4800 samples.
    for (int start = 0; start + window <= after.getNumSamples(); start += window)
        deepest = std::max (deepest, reductionDb (start, window));

    std::printf ("Ducked by %.1f dB overall, and by %.1f dB in the deepest tenth of a second.\n",
                 reductionDb (0, after.getNumSamples()), deepest);
}

void run (const Recording& main, const Recording& sidechain, const juce::File& destination)
{
    // One setup serves both signals, and nothing here resamples.
    if (main.sampleRate != sidechain.sampleRate)
        throw std::runtime_error ("The two files need the same sample rate");

    const host::Setup setup { .sampleRate = main.sampleRate, .offline = true };
    host::Plugin plugin (host::Format::vst3);
    plugin.prepare (setup);

    if (! plugin.learn (sidechain.audio))
        throw std::runtime_error ("The sidechain has less than the 7 seconds of signal that learning takes");

    std::cout << "Learned from the sidechain:\n";

    using namespace host::parameter;

    for (const auto* name : { profile, lowerFrequency, upperFrequency, speed, resolution, ducking })
        std::printf ("  %-18s %s\n", name, plugin.getText (name).c_str());

    plugin.prepare (setup);
    // renderAligned lengthens its own copy of the main audio, so printReduction can still compare
    // the result with the original.
    const Recording ducked { renderAligned (plugin, main.audio, sidechain.audio), main.sampleRate };
    printReduction (main, ducked.audio);

    write (ducked, destination);
    std::cout << "Wrote " << destination.getFullPathName() << '\n';
}
} // namespace

int main (int argc, char** argv)
{
    // The first argument names the destination; the other two, given together, name the main
    // signal and the sidechain.
    if (argc != 2 && argc != 4)
    {
        std::cerr << "Give either no files or two: MAIN.wav SIDECHAIN.wav\n";
        return 2;
    }

    try
    {
        // Lives until run has returned, so JUCE stays set up for as long as the plug-in exists.
        const juce::ScopedJuceInitialiser_GUI juce;
        const auto destination =
            juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));

        run (argc == 4 ? read (argv[2]) : generate (host::musicBed),
             argc == 4 ? read (argv[3]) : generate (host::voice), destination);
        return 0;
    }
    catch (const std::exception& error)
    {
        // Adds the full stop that the messages thrown above leave out.
        std::cerr << error.what() << ".\n";
        return 1;
    }
}
