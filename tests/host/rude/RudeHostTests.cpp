/*
 * Runs up to three instances of the plug-in at once while the test deletes, re-prepares and opens
 * editors on them at random. A Track owns one instance plus two threads: one automates parameters
 * and plays blocks, the other saves states and now and then restores one. Tracks meet only in the
 * shared Project, where they count their work and pool saved chunks, so one instance may receive
 * another's state. The test ends once enough passes and restores have been counted, then loads the
 * pooled chunks into a new instance and checks its sound.
 */
#include "tests/host/EachFormat.h"
#include "tests/host/EditorWindow.h"
#include "tests/host/JuceHosting.h"
#include "tests/support/MessageLoop.h"

#include <gmock/gmock.h>

#include <mutex>
#include <thread>

namespace
{
using namespace host;
using namespace std::chrono_literals;

// Picks by index, so a repeated choice is a weight: 8000.0 listed three times among six comes up
// half the time. The list must not be empty.
template <typename Value>
Value oneOf (juce::Random& random, std::initializer_list<Value> choices)
{
    return choices.begin()[random.nextInt ((int) choices.size())];
}

bool isFinite (const Audio& audio, int numChannels)
{
    for (int channel = 0; channel < numChannels; ++channel)
        if (! std::ranges::all_of (channelOf (audio, channel), [] (float sample) { return std::isfinite (sample); }))
            return false;

    return true;
}

/** What the tracks of one scenario have done, and the states they pass around. */
struct Project
{
    // Atomic because the threads of several tracks increment them while the test reads them.
    std::atomic<int> blocks { 0 }, restores { 0 }, learningPasses { 0 };

    // Guards the chunks while tracks run; the test reads them without it after the tracks are
    // gone.
    std::mutex chunksLock;
    std::vector<juce::MemoryBlock> chunks;
};

/** An instance with an audio thread and a thread that saves and restores. The only courtesy that it gets is that
    preparing and processing never overlap. */
class Track
{
public:
    Track (Format format, Project& projectToJoin, int seed) : project (projectToJoin), plugin (format), random (seed)
    {
        // Sends four channels of 64 samples to the instance before this track has prepared it.
        if (format == Format::vst3)
        {
            auto block = noise (4, 64, 0.5f, seed);
            vst3::processRegardless (plugin.getInstance(), block);
        }

        // Learning is left out because automate() switches it with odds of its own; uniform random
        // values would keep cutting passes short.
        for (const auto* each : plugin.getInstance().getParameters())
            if (each->getName (100) != parameter::learning)
                automated.push_back (&plugin.getParameter (each->getName (100)));

        // Must precede the threads, since playBlock() takes its channel count and block size from
        // the setup.
        prepareAnew();
        audioThread =
            std::jthread ([this, seed] (const std::stop_token& stop) { play (stop, juce::Random (seed + 1)); });
        stateThread = std::jthread ([this, seed] (const std::stop_token& stop)
                                    { saveAndRestore (stop, juce::Random (seed + 2)); });
    }

    ~Track()
    {
        // Either thread may be waiting for the message thread.
        audioThread.request_stop();
        // Both stops are requested before the wait, so the threads wind down together. Joining
        // here at once could deadlock with a thread that needs the message thread; the members'
        // destructors join only after both loops have ended.
        stateThread.request_stop();
        EXPECT_TRUE (test::waitUntil ([this] { return numThreadsRunning == 0; }));
    }

    void prepareAnew()
    {
        // The weights favour much audio per block: 4096 samples at 8000 Hz last 0.512 s, while a
        // turn of the audio thread sleeps only 0.5 ms.
        Setup setup { .sampleRate = oneOf (random, { 8000.0, 8000.0, 8000.0, 11'025.0, 44'100.0, 192'000.0 }),
                      .blockSize = oneOf (random, { 1, 64, 500, 1024, 4096, 4096 }),
                      .offline = random.nextInt (4) == 0 };

        if (plugin.getFormat() == Format::vst3)
        {
            setup.mainChannels = 1 + random.nextInt (2);
            // One time in six there is no sidechain; otherwise it has at most as many channels as
            // the main bus, so a mono main never meets a stereo sidechain.
            setup.sidechainChannels = random.nextInt (6) == 0 ? 0 : 1 + random.nextInt (setup.mainChannels);
        }

        // Makes the audio thread skip its turns instead of competing for the lock, which
        // guarantees no fairness. The lock still has to be taken, as a block may be under way.
        wantsToPrepare = true;
        const std::scoped_lock lock (processLock);
        plugin.prepare (setup);
        wantsToPrepare = false;
    }

    void toggleEditor()
    {
        if (editor.has_value())
            editor.reset();
        else
            editor.emplace (plugin);
    }

private:
    void play (const std::stop_token& stop, juce::Random audioRandom)
    {
        while (! stop.stop_requested())
        {
            std::this_thread::sleep_for (500us);

            if (wantsToPrepare)
                continue;

            const std::scoped_lock lock (processLock);
            automate (audioRandom);
            playBlock (audioRandom);
            // Counted after the block is processed, because the test takes a rising count as proof
            // that audio still runs.
            ++project.blocks;
        }

        --numThreadsRunning;
    }

    void automate (juce::Random& audioRandom)
    {
        // On average 7 blocks in 64 switch learning on and 1 in 64 switches it off.
        automated[(size_t) audioRandom.nextInt ((int) automated.size())]->setValue (audioRandom.nextFloat());

        // Mostly on, so that passes get to their end.
        if (audioRandom.nextInt (8) == 0)
            learningSwitch.setValue (audioRandom.nextInt (8) == 0 ? 0.0f : 1.0f);
    }

    void playBlock (juce::Random& audioRandom)
    {
        const auto& setup = plugin.getSetup();
        // Half of the blocks are full; the rest are empty or of random length below the maximum.
        // With a block size of 1 that random length is 0 too.
        const auto length =
            oneOf (audioRandom, { 0, audioRandom.nextInt (setup.blockSize), setup.blockSize, setup.blockSize });
        auto block = noise (setup.mainChannels + setup.sidechainChannels, length, 0.5f, audioRandom.nextInt (1000));

        // About one filled block in sixteen carries a single NaN or infinity, in a main or a
        // sidechain channel.
        if (length > 0 && audioRandom.nextInt (16) == 0)
            block.setSample (audioRandom.nextInt (block.getNumChannels()), audioRandom.nextInt (length),
                             oneOf (audioRandom, { std::numeric_limits<float>::quiet_NaN(),
                                                   std::numeric_limits<float>::infinity() }));

        plugin.process (block);
    }

    void saveAndRestore (const std::stop_token& stop, juce::Random stateRandom)
    {
        while (! stop.stop_requested())
        {
            std::this_thread::sleep_for (20ms);
            // Runs without the process lock, so saving and restoring may coincide with processing
            // or preparing.
            auto chunk = plugin.saveChunk();
            EXPECT_FALSE (chunk.isEmpty());

            // A chunk holding this key has a learned result. It counts as a pass only if the track
            // was never restored, since the result could otherwise have come from another
            // instance. A track counts at most once, so two passes take two tracks.
            if (! hasLearned
                && std::string_view (chunk.begin(), chunk.end()).find ("observation_v1") != std::string_view::npos)
            {
                hasLearned = true;
                project.learningPasses += wasRestored ? 0 : 1;
            }

            // Before a result is seen, restores come about once in 60 turns, which leaves a pass
            // time to finish; afterwards once in 4.
            if (stateRandom.nextInt (hasLearned ? 4 : 60) == 0)
            {
                plugin.restoreChunk (swapWithProject (std::move (chunk), stateRandom));
                wasRestored = true;
                ++project.restores;
            }
        }

        --numThreadsRunning;
    }

    /** Returns the state of any instance, living or deleted, from any time. */
    juce::MemoryBlock swapWithProject (juce::MemoryBlock chunk, juce::Random& stateRandom)
    {
        // The own chunk goes in first, so there is always one to pick. The result is copied under
        // the lock because another track's push may reallocate the vector.
        const std::scoped_lock lock (project.chunksLock);
        project.chunks.push_back (std::move (chunk));
        return project.chunks[(size_t) stateRandom.nextInt ((int) project.chunks.size())];
    }

    Project& project;
    // Declaration order matters: learningSwitch is initialised from the plugin, the editor is
    // destroyed before it, and the threads come last so that they are joined before anything they
    // use goes away.
    Plugin plugin;
    juce::Random random;
    juce::AudioProcessorParameter& learningSwitch = plugin.getParameter (parameter::learning);
    std::vector<juce::AudioProcessorParameter*> automated;
    std::optional<EditorWindow> editor;

    bool hasLearned = false, wasRestored = false;
    std::mutex processLock;
    std::atomic<bool> wantsToPrepare { false };
    std::atomic<int> numThreadsRunning { 2 };
    std::jthread audioThread, stateThread;
};

SUITE_FOR_EACH_FORMAT (RudeHost);

TEST_P (RudeHost, InstancesSurviveEverythingAtOnce)
{
    constexpr int leastSteps = 80, mostSteps = 3000;
    juce::Random random (20'240'611);
    Project project;

    {
        // Declared after the project and in an inner scope, so the threads have ended before the
        // project's chunks are read below.
        std::array<std::optional<Track>, 3> tracks;
        const auto hasDoneEnough = [&] { return project.learningPasses >= 2 && project.restores >= 20; };

        for (int step = 0; step < mostSteps && (step < leastSteps || ! hasDoneEnough()); ++step)
        {
            auto& track = tracks[(size_t) random.nextInt ((int) tracks.size())];
            // An empty slot is filled whatever the action. For a living track, 0 deletes, 1 to 3
            // prepare, 4 to 6 toggle the editor, and 7 to 9 let it play on. Seeds step by three
            // because a track uses seed, seed + 1 and seed + 2.
            const auto action = random.nextInt (10);

            if (! track.has_value())
                track.emplace (GetParam(), project, 3 * step);
            else if (action == 0)
                track.reset();
            else if (action <= 3)
                track->prepareAnew();
            else if (action <= 6)
                track->toggleEditor();

            // The living tracks together must play 20 more blocks before the next step; with no
            // track alive there is nothing to wait for.
            const auto target = project.blocks + 20;
            const auto isEmpty = std::ranges::none_of (tracks, [] (const auto& each) { return each.has_value(); });
            ASSERT_TRUE (isEmpty || test::waitUntil ([&] { return project.blocks >= target; })) << "Audio has stalled";
        }

        EXPECT_TRUE (hasDoneEnough());
    }

    // Whatever was saved in the middle of all that is a sound project.
    Plugin plugin (GetParam());
    const auto input = noise (2, 4096, 0.5f, 1);

    for (const auto& chunk : project.chunks)
    {
        // One instance takes the chunks in turn, so a state must also load properly over the one
        // before it. The output has to be finite and not silent.
        plugin.restoreChunk (chunk);
        plugin.prepare();
        const auto output = plugin.render (input, input);
        ASSERT_TRUE (isFinite (output, 2));
        ASSERT_GT (output.getMagnitude (0, output.getNumSamples()), 0.0f);
    }
}
} // namespace
