/*
 * Runs the demo program as a process of its own and judges it by its exit code, its output and the
 * file it writes. Inputs are WAV files of noise, made just before each run. All files have fixed
 * names in the home directory and the tests share ducked.wav, so they must not run at the same
 * time.
 */
#include "tests/support/Signals.h"

#include <gmock/gmock.h>
#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
using testing::ContainsRegex;
using testing::HasSubstr;

juce::File fileNamed (const juce::String& name)
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
}

void writeNoise (const juce::String& name, int sampleRate, int seconds)
{
    // The length in seconds is also the seed, so files of different lengths hold different noise.
    const auto signal = test::noise ((size_t) (sampleRate * seconds), 0.25f, seconds);
    const auto* samples = signal.data();
    // The writer takes over the stream, hence the release(). Its destruction at the end of this
    // function completes the file before the demo reads it.
    const std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        fileNamed (name).createOutputStream().release(), sampleRate, 1, 16, {}, 0));

    ASSERT_TRUE (writer->writeFromFloatArrays (&samples, 1, (int) signal.size()));
}

/** Returns the exit code and the output. */
std::pair<int, std::string> runDemo (const juce::StringArray& inputs)
{
    // The output file comes first, then the inputs in the order given.
    juce::StringArray command { DEMO_PROGRAM, fileNamed ("ducked.wav").getFullPathName() };

    for (const auto& input : inputs)
        command.add (fileNamed (input).getFullPathName());

    juce::ChildProcess demo;
    EXPECT_TRUE (demo.start (command));
    // Reading comes before waiting, or a demo with much to say could block on a full pipe until
    // the timeout.
    const auto output = demo.readAllProcessOutput().toStdString();
    EXPECT_TRUE (demo.waitForProcessToFinish (60'000));
    return { (int) demo.getExitCode(), output };
}

TEST (Demo, DucksTheFilesItIsGiven)
{
    writeNoise ("main.wav", 44'100, 2);
    writeNoise ("sidechain.wav", 44'100, 8);

    const auto [exitCode, output] = runDemo ({ "main.wav", "sidechain.wav" });
    EXPECT_EQ (exitCode, 0);
    // The plus repeats the space before it. The digit from 1 to 9 rules out a reduction that
    // starts with 0.
    EXPECT_THAT (output, ContainsRegex ("Speed +68.*Ducked by [1-9]"));

    const std::unique_ptr<juce::AudioFormatReader> reader (
        juce::WavAudioFormat().createReaderFor (fileNamed ("ducked.wav").createInputStream().release(), true));

    ASSERT_NE (reader, nullptr);
    // The output is as long as the first input, 88,200 samples, and not the 8 seconds of the
    // second.
    EXPECT_EQ (reader->lengthInSamples, 2 * 44'100);
}

TEST (Demo, DucksItsOwnSignalsWhenGivenNone)
{
    EXPECT_THAT (runDemo ({}), testing::Pair (0, ContainsRegex ("Ducked by [1-9]")));
}

TEST (Demo, SaysWhatIsWrongWithItsInput)
{
    // Removes what an earlier test may have left, or the last check would prove nothing.
    fileNamed ("ducked.wav").deleteFile();
    writeNoise ("short.wav", 44'100, 6);
    // Long enough at 8 seconds, so that only its sample rate is at fault.
    writeNoise ("fast.wav", 48'000, 8);
    fileNamed ("text.wav").replaceWithText ("No audio here");

    for (const auto& [sidechain, message] : { std::pair ("missing.wav", "There is no file"),
                                              { "text.wav", "cannot be read" },
                                              { "fast.wav", "the same sample rate" },
                                              { "short.wav", "less than the 7 seconds" } })
        EXPECT_THAT (runDemo ({ "short.wav", sidechain }), testing::Pair (1, HasSubstr (message)));

    // None of the four failed runs may have left an output file.
    EXPECT_FALSE (fileNamed ("ducked.wav").exists());
}
} // namespace
