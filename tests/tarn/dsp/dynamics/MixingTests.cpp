/*
 * Checks how gains and dry/wet mixes move from one setting to the next, using signals such as ones
 * and silence whose output can be worked out by hand. Fades advance with the samples processed and
 * go on across calls, so the tests request a change and then read the output block by block.
 * Allocation counters start after the set-up and cover the processing alone.
 */
#include "tarn/dsp/mixing/BypassMixer.h"
#include "tarn/dsp/mixing/MidSideGain.h"
#include "tarn/dsp/mixing/RampedGain.h"

#include "tests/support/AllocationCounter.h"
#include "tests/support/Blocks.h"

#include <gmock/gmock.h>

namespace tarn::dsp
{
namespace
{
using test::Channels, test::Signal;
using testing::Each, testing::ElementsAre;

/** With a fade of four samples. */
class MixerTest : public testing::Test
{
protected:
    MixerTest()
    {
        // At 1000 Hz, 4 ms make four samples, so a fade from 0 to 1 moves in steps of 0.25.
        mixer.setFadeTime (4.0f);
        mixer.prepare (2, 16, 1000.0f);
    }

    /** Mixes ones into silence, which lays the weights bare. */
    Signal nextWeights (int numSamples)
    {
        const Signal ones (static_cast<std::size_t> (numSamples), 1.0f);
        Channels dry (2, ones.size()), wet { ones, ones };

        mixer.process (dry.pointers(), wet.pointers(), numSamples, 2);
        EXPECT_EQ (wet[0], wet[1]);
        return wet[0];
    }

    Mixer mixer;
};

TEST_F (MixerTest, TakesUpTheLastRequestOnceNoFadeIsRunning)
{
    mixer.setBypassed (false);
    // A request is taken up at the end of a block, so this sample still has weight 0 and the fade
    // begins with the next block.
    EXPECT_THAT (nextWeights (1), ElementsAre (0));
    EXPECT_THAT (nextWeights (2), ElementsAre (0, 0.25));

    mixer.setMix (0.3f);
    EXPECT_THAT (nextWeights (1), ElementsAre (0.5));

    // Replaces 0.3 before that was taken up, so 0.3 never shows. The fade to 1 ends inside the
    // next block, and the block after it sets off towards 2.
    mixer.setMix (2.0f);
    EXPECT_THAT (nextWeights (3), ElementsAre (0.75, 1, 1));
    EXPECT_THAT (nextWeights (6), ElementsAre (1, 1.25, 1.5, 1.75, 2, 2));

    mixer.setFadeTime (0.0f);
    mixer.setBypassed (true);
    EXPECT_THAT (nextWeights (1), ElementsAre (2));
    EXPECT_THAT (nextWeights (3), ElementsAre (2, 0, 0));
}

TEST_F (MixerTest, OnlyARunningFadeIsStretchedOrRestarted)
{
    const auto processNoChannels = [this] { mixer.process ({}, {}); };

    mixer.setMix (1.0f);
    nextWeights (1);
    nextWeights (2);
    // A call without channels puts the running fade back to its start, so the weights begin again
    // at 0 instead of going on with 0.5.
    processNoChannels();
    EXPECT_THAT (nextWeights (2), ElementsAre (0, 0.25));

    // The fade keeps its position in samples while its length doubles to 8, so it goes on from 2 /
    // 8 = 0.25.
    mixer.setSampleRate (2000.0f);
    EXPECT_THAT (nextWeights (7), ElementsAre (0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1));

    mixer.setFadeTime (100.0f);
    EXPECT_THAT (nextWeights (2), Each (1));

    mixer.prepare (2, 16, 48000.0f);
    processNoChannels();
    EXPECT_THAT (nextWeights (2), Each (1));
}

TEST (BypassMixer, ReturnsTheDelayedInputWhileBypassedWithoutAllocating)
{
    const auto input = test::noise (1000);

    // The request for 500 is limited to the 100 given to the constructor.
    for (const auto& [requested, delay] : { std::pair { 0.0f, 0u }, { 37.0f, 37u }, { 500.0f, 100u } })
    {
        BypassMixer mixer (100, 10.0f);
        mixer.prepare (2, 64, 48000.0f);
        mixer.setDryDelay (requested);

        Channels audio { input, input };

        const auto silenceAndMix = [&] (auto block)
        {
            // Has to come before the clearing, which turns this same block into the silent wet
            // signal.
            mixer.pushDrySamples (block);

            if (block.getNumSamples() > 0)
                block.clear();

            mixer.process (block);
        };

        const test::AllocationCounter allocations;

        for (const auto& [start, length] : { std::pair { 0u, 1u }, { 1u, 64u }, { 65u, 0u }, { 65u, 35u } })
            silenceAndMix (audio.block().getSubBlock (start, length));

        for (std::size_t start = 100; start < input.size(); start += 60)
            silenceAndMix (audio.block().getSubBlock (start, 60));

        EXPECT_EQ (allocations.count(), 0u);
        EXPECT_EQ (audio[1], test::delayed (input, delay));
    }
}

TEST (BypassMixer, MixesOnlyWhatBothSidesHaveAndForgetsTheDelayedInputOnReset)
{
    BypassMixer mixer (8, 0.0f);
    mixer.prepare (1, 4, 48000.0f);
    mixer.setDryDelay (1.0f);

    Channels dry { { 1, 2 }, { 3, 4 } }, wet { { 9, 9, 9 }, { 9, 9, 9 }, { 9, 9, 9 } };
    mixer.pushDrySamples (dry.pointers(), 2, 2);
    mixer.reset();
    // Had the first push survived the reset, the delay of one sample would bring out its last
    // value, 2, where 0 is expected.
    mixer.pushDrySamples (dry.pointers(), 2, 2);
    mixer.process (wet.pointers(), 3, 3);

    EXPECT_THAT (wet[0], ElementsAre (0, 1, 9));
    EXPECT_THAT (wet[2], Each (9));
}

TEST (RampedGain, FinishesOneFadeBeforeItStartsTheNext)
{
    RampedGain gain;
    gain.setSampleRate (48000.0f);

    constexpr int numChannels = 40;
    Channels audio (numChannels, 512);

    const auto nextGains = [&]
    {
        audio.block().fill (1.0f);

        const test::AllocationCounter allocations;
        gain.process (audio.pointers(), 512, numChannels);
        EXPECT_EQ (allocations.count(), 0u);

        return audio[numChannels - 1];
    };

    EXPECT_THAT (nextGains(), Each (1));

    gain.setMuted (true);
    EXPECT_NEAR (nextGains()[480], 0.5, 1e-4);

    // Comes 512 samples into a fade-out of 960, which still runs to its end at sample 448 of the
    // next block. The fade back in waits for the block after that.
    gain.setMuted (false);
    const auto endOfFade = nextGains();
    EXPECT_NEAR (endOfFade[0], 1.0 - 512.0 / 960.0, 1e-6);
    EXPECT_GT (endOfFade[447], 0.0f);
    EXPECT_THAT (std::span (endOfFade).subspan (448), Each (0));

    juce::AudioBuffer<float> silence (2, 480);
    silence.clear();
    // Silence moves the fade on by 480 of its 960 samples, hence the 0.5 below, but leaves the
    // buffer marked as cleared.
    gain.process (silence);
    EXPECT_TRUE (silence.hasBeenCleared());
    EXPECT_NEAR (nextGains()[0], 0.5, 1e-6);

    gain.setFadeTime (0.0f);
    gain.setMuted (true);
    EXPECT_THAT (nextGains(), testing::Contains (0).Times (511));
}

TEST (MidSideGain, StartsAtUnityAndNarrowsToMonoOverFiftyMilliseconds)
{
    MidSideGain stage;
    stage.prepare ({ 48000.0, 64, 2 });

    const auto process = [&] (auto block) { stage.process (juce::dsp::ProcessContextReplacing (block)); };

    Channels unity { { 1.0f }, { 0.25f } }, audio { Signal (2500, 1.0f), Signal (2500) }, mono { { 1.0f } };
    process (unity.block());
    EXPECT_THAT (unity[0], ElementsAre (1));
    EXPECT_THAT (unity[1], ElementsAre (0.25));

    stage.setSideGain (0.0f);

    const test::AllocationCounter allocations;
    process (mono.block());
    audio.inBlocksOf (100, process);
    EXPECT_EQ (allocations.count(), 0u);

    EXPECT_THAT (mono[0], ElementsAre (1));
    // Left 1 and right 0 make mid 0.5 and side 0.5. Halfway through the 2400 samples the side gain
    // is 0.5, which gives 0.5 + 0.25 and 0.5 - 0.25.
    EXPECT_NEAR (audio[0][1199], 0.75, 1e-4);
    EXPECT_NEAR (audio[1][1199], 0.25, 1e-4);
    EXPECT_EQ (audio[1][2399], 0.5f);

    stage.setGains (0.0f, 2.0f);
    // Preparing again jumps to the requested gains. Inputs 1 and 0.25 have a side of 0.375, which
    // doubled and without its mid gives 0.75 and -0.75.
    stage.prepare ({ 48000.0, 64, 2 });

    Channels output (2, 2);
    auto outputBlock = output.block();
    stage.process ({ unity.block(), outputBlock });
    EXPECT_THAT (output[0], ElementsAre (0.75, 0));
    EXPECT_THAT (output[1], ElementsAre (-0.75, 0));
}
} // namespace
} // namespace tarn::dsp
