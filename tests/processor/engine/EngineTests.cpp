/*
 * Drives the whole processor through Instance and checks learning, the choice of output, saved
 * state, the editor's stream and threading by what can be seen from outside: parameters,
 * resources, samples and saved bytes. The usual path is to switch learning on, play seven seconds
 * of sidechain and read what was derived. A live instance derives in a job on the shared learning
 * thread, so tests wait for the jobs or hold them back to look in between; an offline one has its
 * results when the audio has been processed. Signals are repeatable, so renders can be compared
 * exactly.
 */
#include "shared/StreamData.h"
#include "tarn/core/notifications/NotificationHub.h"
#include "tests/processor/HeldLearningThread.h"
#include "tests/processor/engine/Instance.h"
#include "tests/support/AllocationCounter.h"
#include "vexa/links/memory/MemoryEndpoints.h"
#include "vexa/proto/vexa_PluginState.pb.h"

#include <gmock/gmock.h>

#include <thread>

using namespace test;
using namespace vexa::auto_generated::parameters;
using namespace vexa::auto_generated::resources;

namespace
{
constexpr std::size_t second = 48000;
// Indices into the list of profiles, in which 0 is Universal.
constexpr int speech = 1, kick = 5;

/** Two tones that swell and fade, over a little noise. */
Stereo makeSidechain (std::size_t length)
{
    auto side = stereoNoise (length, 0.002f, 10);
    const auto low = sine (length, 300.0, 48000.0, 0.3f), high = sine (length, 2500.0, 48000.0, 0.1f);
    const auto swell = sine (length, 3.0, 48000.0);

    for (std::size_t i = 0; i < length; ++i)
    {
        // The low tone sounds on the left in the positive half of the 3 Hz swell and the high one
        // on the right in the negative half, so the two take turns and a learner has to follow
        // both channels.
        side[0][i] += low[i] * std::max (swell[i], 0.0f);
        side[1][i] += high[i] * std::max (-swell[i], 0.0f);
    }

    return side;
}

void playSidechain (Instance& instance, std::size_t length)
{
    instance.process ({ Signal (length), Signal (length) }, makeSidechain (length));
}

// Plays exactly as much as one pass collects. Offline, the result can be read on return; live, the
// derivation may still be waiting in the queue, so call waitForLearningJobs first.
void learn (Instance& instance)
{
    instance.set (learnerLearningEnabled, true);
    playSidechain (instance, 7 * second);
}

// Plays the same quarter of a second at each call, so two outputs may be compared for equality.
// Prepare the instance beforehand, or audio it played earlier may still show in the result.
Stereo render (Instance& instance, std::size_t blockSize = 512)
{
    return instance.process (stereoNoise (second / 4, 0.3f, 1), makeSidechain (second / 4), blockSize);
}

/** Reads the analysis stream as an editor does. */
struct Watcher
{
    // Builds a second entity with an identity of its own, links it to the processor in memory and
    // subscribes to the plot stream. The callbacks do nothing, because readNewestFrame polls
    // instead.
    explicit Watcher (Instance& instance)
    {
        auto& processor = instance.plugin->getEntity();
        vexa::EntityBuilder builder (processor.withIdentity (vexa::Identity::createRandom()));
        builder->addEndpoint<vexa::MemoryPluginViewEndpoint>();

        entity = std::move (builder).build();
        link = entity->linkTo (processor, { vexa::EndpointType::inMemory });
        subscription = dynamic_cast<vexa::ViewToProcessorEndpointLink&> (*link).getStreamConsumer().subscribe (
            vexa::auto_generated::streams::plotStream, [] (auto, auto) {}, [] {});
    }

    // Empties the queue and keeps the last packet. If none has arrived, the result is a default
    // frame.
    shared::StreamData readNewestFrame()
    {
        shared::StreamData frame;

        while (const auto packet = subscription->readPackets())
            frame = shared::StreamData::fromPacket (
                { reinterpret_cast<const float*> (packet->data), packet->size / sizeof (float) });

        return frame;
    }

    // The order matters: members are destroyed from the last to the first, so the subscription
    // goes before the link that it came from, and the link before its entity.
    std::unique_ptr<vexa::Entity> entity;
    std::unique_ptr<vexa::EndpointLink> link;
    std::unique_ptr<vexa::stream::Consumer::Subscription> subscription;
};
} // namespace

TEST (Engine, LearnsFromSevenSecondsOfAudibleSidechain)
{
    Instance instance (Instance::live);
    instance.set (ducking, 10.0f);
    instance.set (learnerLearningEnabled, true);
    // A second of silent sidechain must not count, however loud the main input is. If it did, the
    // next call would complete the pass instead of leaving it one sample short.
    instance.process (stereoNoise (second, 0.5f, 1), { Signal (second), Signal (second) });
    playSidechain (instance, 7 * second - 1);
    EXPECT_TRUE (instance.get (isCollectingObservation));
    EXPECT_GT (instance.get (learningProgress), 0.99f);

    {
        // With the queue held, the state between the end of the pass and its result stays visible:
        // the switch has turned itself off, but nothing has been derived yet.
        const HeldLearningThread held;
        playSidechain (instance, 100);
        EXPECT_TRUE (instance.get (isDeriving));
        EXPECT_FALSE (instance.get (isCollectingObservation) || instance.get (learnerLearningEnabled)
                      || instance.get (observationAvailable));
    }

    waitForLearningJobs();
    EXPECT_TRUE (instance.get (observationAvailable));
    EXPECT_FALSE (instance.get (isDeriving));
    EXPECT_EQ (instance.get (ducking), 50.0f);
    EXPECT_EQ (instance.get (resolution), 2);
    EXPECT_EQ (instance.get (speed), 68.0f);
    // The tones lie at 300 and 2500 Hz, and the learned range reaches about 50 Hz past them on
    // either side.
    EXPECT_NEAR (instance.get (lowerFrequency), 250.0f, 50.0f);
    EXPECT_NEAR (instance.get (upperFrequency), 2550.0f, 50.0f);
    EXPECT_NEAR (instance.get (derivedParameters).at (2), instance.get (upperFrequency), 0.5f);

    // A new profile derives again, in the middle of a second pass, and neither touches the depth.
    instance.set (ducking, 80.0f);
    instance.set (learnerLearningEnabled, true);
    playSidechain (instance, 3 * second);
    // No second observation exists yet, so this derives from the first one, and the pass that is
    // three seconds in goes on undisturbed.
    instance.set (learnerProfile, kick);
    waitForLearningJobs();
    EXPECT_EQ (instance.get (speed), 100.0f);

    // 3 + 4 = 7 seconds complete the second pass. Only a first pass sets the depth to 50, so the
    // 80 from above has to survive.
    playSidechain (instance, 4 * second);
    waitForLearningJobs();
    EXPECT_FALSE (instance.get (learnerLearningEnabled));
    EXPECT_EQ (instance.get (ducking), 80.0f);
}

TEST (Engine, ChoosesItsOutputWithoutTheMessageLoop)
{
    Instance instance (Instance::offline);
    const auto main = stereoNoise (5000, 0.3f, 1), side = stereoNoise (5000, 0.3f, 3);

    const auto getOutput = [&] (bool isBypassed, bool isMonitoring)
    {
        instance.set (generalBypass, isBypassed);
        instance.set (sidechainMonitoringEnabled, isMonitoring);
        // Preparing again starts from a clean state, so the whole output comes from one path and
        // can be compared from the first sample.
        instance.prepare (Instance::offline);

        const auto output = instance.process (main, side)[1];
        // Dry and sidechain are exact copies, late by the latency of 2048 samples. Whatever equals
        // neither counts as ducked.
        return output == delayed (main[1], 2048) ? "dry" : output == delayed (side[1], 2048) ? "sidechain" : "ducked";
    };

    EXPECT_STREQ (getOutput (false, false), "dry");
    // With both switches on, monitoring wins as long as nothing has been learned. After learning
    // the same settings give the dry signal, as bypass wins then.
    EXPECT_STREQ (getOutput (true, true), "sidechain");

    learn (instance);
    EXPECT_STREQ (getOutput (true, true), "dry");
    EXPECT_STREQ (getOutput (false, true), "sidechain");
    EXPECT_STREQ (getOutput (false, false), "ducked");
}

TEST (Engine, ARestoredProjectKeepsItsEditsAndSoundsTheSameFromTheFirstBlock)
{
    Instance original (Instance::offline);
    original.set (learnerProfile, speech);
    learn (original);
    // These edits replace learned values, such as a resolution of 2, so a restore that derived
    // them anew would sound different.
    original.set (speed, 12.0f);
    original.set (resolution, 0);
    original.set (lowerFrequency, 20.0f);
    original.set (upperFrequency, 20000.0f);
    original.prepare (Instance::offline);
    const auto expected = render (original);

    for (const auto mode : { Instance::unprepared, Instance::live, Instance::offline })
    {
        Instance restored (mode);
        restored.restore (original.save());

        if (mode == Instance::unprepared)
            restored.prepare (Instance::live);

        // The expected output was made in blocks of 512, so neither 61 nor 4096 samples at a time
        // may change a sample. This runs before the wait below, so a live instance has to sound
        // right without its jobs having finished.
        EXPECT_EQ (render (restored, mode == Instance::live ? 61 : Instance::maximumBlockSize), expected) << mode;

        // Once the jobs are through, the edited speed has to be there still: a restore may bring
        // the observation back, but must not put derived values over the edits.
        waitForLearningJobs();
        EXPECT_EQ (restored.get (speed), 12.0f);
        EXPECT_TRUE (restored.get (observationAvailable));

        restored.set (learnerProfile, kick);
        waitForLearningJobs();
        EXPECT_EQ (restored.get (speed), 100.0f) << "the observation came along";
    }
}

TEST (Engine, BoundsThatLieTooCloseAreRestoredWithTheSameOnePushing)
{
    Instance original (Instance::offline), reused (Instance::offline);
    const auto tone = sine (7 * second, 1000.0, 48000.0, 0.3f);
    original.set (learnerLearningEnabled, true);
    original.process ({ tone, tone }, { tone, tone });
    // A single tone gives bounds less than an octave apart, which is the case this test is about.
    ASSERT_LT (original.get (upperFrequency), 2.0f * original.get (lowerFrequency));

    // Compares a new instance with one that has been through the earlier restores, so that
    // anything left over from those would show. The original is prepared first, to start from the
    // same clean state as the two.
    const auto expectRestoresAlike = [&] (const char* situation)
    {
        original.prepare (Instance::offline);
        const auto expected = render (original);
        Instance fresh (Instance::offline);

        for (auto* restored : { &fresh, &reused })
        {
            restored->restore (original.save());
            restored->prepare (Instance::offline);
            EXPECT_TRUE (render (*restored) == expected) << situation << (restored == &fresh ? ", fresh" : ", reused");
        }

        return expected;
    };

    expectRestoresAlike ("as learned");

    original.set (upperFrequency, 1200.0f);
    // 1200 / 700 is about 1.7, again less than an octave, so the sound depends on which bound was
    // moved last.
    original.set (lowerFrequency, 700.0f);
    const auto lowerPushing = expectRestoresAlike ("lower moved last");

    // The same two values, so this restore changes no parameter of the reused instance.
    original.set (upperFrequency, 1300.0f);
    // Going to 1300 and back leaves both values as they were but makes upper the last one moved.
    // The saved state therefore has to hold more than the two values, and a restore has to apply
    // it even where no parameter changes.
    original.set (upperFrequency, 1200.0f);
    EXPECT_FALSE (expectRestoresAlike ("upper moved last") == lowerPushing);
}

// Saved projects find each controller and what it learned by these names and keys, so none of them may change.
TEST (Engine, SavesEachControllerAndWhatItLearnedUnderNamesThatProjectsHold)
{
    Instance instance (Instance::offline);
    learn (instance);
    waitForLearningJobs();

    const auto bytes = instance.save();
    vexa::proto::state::PluginState state;
    ASSERT_TRUE (state.ParseFromArray (bytes.getData(), static_cast<int> (bytes.getSize())));

    const auto& root = state.processor_state();
    EXPECT_TRUE (root.attributes().empty());

    std::vector<std::string> names;

    for (const auto& [name, tree] : root.child_trees())
        names.push_back (name);

    EXPECT_THAT (names, testing::UnorderedElementsAre ("TopLevelController_NotificationSender", "ProfilesController",
                                                       "LearningController", "SpectralDuckerController",
                                                       "MonitorOutputController"));
    EXPECT_TRUE (root.child_trees().at ("TopLevelController_NotificationSender").attributes().empty());

    const auto read = [&root] (const std::string& controller, const std::string& key)
    { return vexa::StateTreeAccessor (root.child_trees().at (controller)).getProperty (key); };

    // One entry per profile: its number, an identifier and its name.
    const auto profiles = read ("ProfilesController", "availableProfiles");
    ASSERT_EQ (profiles.size(), 7);
    EXPECT_TRUE (profiles[0][0].isInt() && profiles[0][1].isString() && profiles[0][2].isString());
    EXPECT_EQ (profiles[0][2].toString(), "Universal");

    // Every number is a double; each spectrum follows its length.
    const auto observation = read ("LearningController", "observation_v1");
    ASSERT_TRUE (observation.isArray() && observation[0].isDouble());
    const auto numBins = static_cast<int> (observation[2]);
    // Five numbers come first, the third being the number of bins, then three spectra, each led by
    // its length. With 4 bins that makes 5 + 3 * 5 = 20 numbers, with the lengths at 5, 10 and 15.
    EXPECT_EQ (observation.size(), 5 + 3 * (1 + numBins));
    EXPECT_EQ (static_cast<int> (observation[5]), numBins);

    const auto learned = read ("SpectralDuckerController", "derivedParametersId");
    // The saved order is speed as a fraction, upper, lower, so 0.68 stands for a speed of 68. The
    // derivedParameters resource is laid out differently and has the upper bound at index 2.
    ASSERT_TRUE (learned.isArray() && learned[0].isDouble());
    // The parameters took these, snapped to their steps.
    EXPECT_NEAR (static_cast<float> (learned[0]) * 100.0f, instance.get (speed), 0.5f);
    EXPECT_NEAR (static_cast<float> (learned[1]), instance.get (upperFrequency), 0.5f);
    EXPECT_NEAR (static_cast<float> (learned[2]), instance.get (lowerFrequency), 0.5f);
}

TEST (Engine, JobsFromBeforeARestoreAreVoid)
{
    Instance instance (Instance::live);
    instance.set (speed, 12.0f);
    const auto unlearned = instance.save();

    {
        // The job of this pass is still queued when the restore arrives, so it runs afterwards and
        // has to drop its result. The lock must be released before the wait below, which could not
        // end otherwise.
        const HeldLearningThread held;
        learn (instance);
        instance.restore (unlearned);
        EXPECT_FALSE (instance.get (isDeriving));
    }

    waitForLearningJobs();
    EXPECT_EQ (instance.get (speed), 12.0f);
    EXPECT_FALSE (instance.get (observationAvailable));

    learn (instance);
    waitForLearningJobs();
    ASSERT_TRUE (instance.get (observationAvailable));
    instance.set (speed, 34.0f);
    const auto learned = instance.save();

    {
        const HeldLearningThread held;
        instance.set (learnerProfile, kick);
        // If the queued job for the kick profile still took effect, it would set the speed to 100
        // and overwrite the restored 34.
        instance.restore (learned);
    }

    waitForLearningJobs();
    EXPECT_EQ (instance.get (speed), 34.0f);
}

TEST (Engine, ASwitchThatIsOnAfterAPrepareOrARestoreCollects)
{
    Instance instance (Instance::unprepared);
    instance.set (learnerLearningEnabled, true);
    instance.prepare (Instance::offline, 96000.0);
    // The second prepare changes the rate, so the seven seconds have to be counted at 48 kHz.
    // Counted at 96 kHz, the pass would want twice the samples and still be running.
    instance.prepare (Instance::offline);
    playSidechain (instance, 7 * second);
    EXPECT_TRUE (instance.get (observationAvailable));

    instance.set (learnerLearningEnabled, true);
    playSidechain (instance, second);
    instance.restore (instance.save());
    playSidechain (instance, second / 2);
    EXPECT_TRUE (instance.get (isCollectingObservation));
    // The restore starts the pass over: half a second out of seven is 0.071, while carrying on
    // after the first second would give 1.5 / 7 = 0.214.
    EXPECT_NEAR (instance.get (learningProgress), 0.5f / 7.0f, 0.002f);
}

TEST (Engine, AStateWithoutAnObservationEndsAPassUnderWayAndFollowsItsOwnSwitch)
{
    for (const bool isSwitchOn : { false, true })
    {
        SCOPED_TRACE (isSwitchOn ? "switched on" : "switched off");
        Instance instance (Instance::offline), unlearned (Instance::offline);
        unlearned.set (learnerLearningEnabled, isSwitchOn);

        learn (instance);
        instance.set (learnerLearningEnabled, true);
        playSidechain (instance, 3 * second);
        instance.restore (unlearned.save());
        EXPECT_FALSE (instance.get (observationAvailable));
        EXPECT_EQ (instance.get (isCollectingObservation), isSwitchOn);
        EXPECT_EQ (instance.get (learningProgress), 0.0f);

        instance.set (ducking, 10.0f);
        instance.set (learnerLearningEnabled, true);
        // A full pass is needed again, to the sample, so the three seconds collected before the
        // restore must not count.
        playSidechain (instance, 7 * second - 1);
        EXPECT_TRUE (instance.get (isCollectingObservation));
        playSidechain (instance, 1);
        EXPECT_TRUE (instance.get (observationAvailable));
        EXPECT_EQ (instance.get (ducking), 50.0f) << "as after a first pass";
    }
}

TEST (Engine, APassThatARestoreEndsWhileAudioPlaysShowsNoProgress)
{
    Instance instance (Instance::live);
    const auto unlearned = Instance (Instance::unprepared).save();
    std::atomic<int> numBlocks { 0 };

    // Declared after instance, so it is stopped and joined first, even when an assertion leaves
    // the test early.
    std::jthread audio (
        [&] (const std::stop_token& stop)
        {
            const auto side = stereoNoise (512, 0.3f, 1);

            while (! stop.stop_requested())
            {
                auto main = stereoNoise (512, 0.3f, 2), sidechain = side;
                instance.processInPlace (main, sidechain);
                ++numBlocks;
            }
        });

    const auto playOn = [&] (int blocks)
    {
        // A block may be under way when the count is read, and it is the first to raise it.
        // Waiting for two therefore guarantees one block that began after the call.
        const auto target = numBlocks + blocks;
        return waitUntil ([&] { return numBlocks >= target; }, std::chrono::minutes (1));
    };

    // The restore has to land while the audio thread is halfway through a block, which it does now and then.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    int numTrials = 0, numShowingProgress = 0;

    for (; numTrials < 600 && std::chrono::steady_clock::now() < deadline; ++numTrials)
    {
        instance.set (learnerLearningEnabled, true);
        // Varying the wait from 2 to 6 blocks shifts the moment at which the restore lands.
        ASSERT_TRUE (playOn (2 + numTrials % 5));
        instance.restore (unlearned);
        ASSERT_TRUE (playOn (2));

        if (instance.get (learningProgress) != 0.0f)
            ++numShowingProgress;
    }

    EXPECT_EQ (numShowingProgress, 0) << "of " << numTrials << " restores";
    EXPECT_FALSE (instance.get (isCollectingObservation));
}

TEST (Engine, WarnsOfProfilesThatHaveChangedSinceTheProjectWasSaved)
{
    Instance instance (Instance::unprepared);
    auto& hub = *tarn::NotificationHub::getInstance();
    instance.restore (instance.save());
    EXPECT_FALSE (hub.isBusy());

    // Entry 3 keeps its identifier under a new name, 4 keeps its name under another identifier,
    // and 5 matches in neither. The flute, the entry with a number for its identifier and the bare
    // string have to be passed over without a line in the message.
    const auto descriptors = juce::JSON::parse (R"([[3, "EC7D5144-54D9-4B33-9180-49B0DDBD9506", "Guitars"],
        [4, "other", "Bass"], [5, "other", "Cajon"], [9, "other", "Flute"], [6, 1, "Drums"], "abc"])");

    vexa::proto::state::PluginState state;
    vexa::StateTreeAccessor (*state.mutable_processor_state())
        .getOrCreateChild ("ProfilesController")
        .setProperties ({ { "availableProfiles", descriptors } });
    const auto bytes = state.SerializeAsString();
    instance.restore ({ bytes.data(), bytes.size() });

    std::string body;
    juce::Component editor;
    hub.registerDialogFactory (tarn::NotificationType::error,
                               [&] (const auto& notification, auto&)
                               {
                                   body = notification.body;
                                   return std::make_unique<juce::Component>();
                               });

    hub.addParentComponent (&editor);
    EXPECT_TRUE (waitUntil ([&] { return hub.isShowingNotification(); }));
    // The factory refers to body and the hub was given editor, both locals of this test, so the
    // hub has to go before they do.
    tarn::NotificationHub::deleteInstance();

    EXPECT_EQ (body, "Your session was created using a mismatching set of profiles and therefore might produce "
                     "different results:\n\n"
                     "'Guitars' changed its name to 'Guitar'.\n"
                     "'Bass' changed and may behave differently.\n"
                     "'Cajon' is not available anymore.\n\n"
                     "This warning will not show anymore after saving the session again.");
}

TEST (Engine, StreamsWhatItDoesToTheEditor)
{
    Instance instance (Instance::offline);
    learn (instance);
    instance.set (speed, 100.0f);

    Watcher watcher (instance);
    const auto tone = sine (second / 4, shared::bandFrequencies[45], 48000.0, 0.5f);
    const auto output = instance.process ({ tone, tone }, { tone, tone });
    const auto frame = watcher.readNewestFrame();

    // The end of the output is measured, well past the 2048 samples of latency, and so is
    // comparable with the newest frame.
    const auto level = toDecibels (rms (std::span (output[0]).last (4096)));
    EXPECT_NEAR (frame.outputLevel, level, 0.1);
    EXPECT_NEAR (frame.gainReduction, toDecibels (rms (tone)) - level, 0.1);
    EXPECT_GT (frame.gainReduction, 2.0f);

    EXPECT_EQ (std::ranges::max_element (frame.inputBands) - frame.inputBands.begin(), 45);
    EXPECT_EQ (frame.sidechainBands, frame.inputBands);
    // The bands move half as far as the level: a gain reduction of 6 shows as a difference of 3.
    EXPECT_NEAR (frame.inputBands[45] - frame.outputBands[45], frame.gainReduction / 2.0f, 0.1f);
}

TEST (Engine, NeverAllocatesOnTheAudioThread)
{
    Instance instance (Instance::live);
    Watcher watcher (instance);
    auto main = stereoNoise (second / 4, 0.3f, 1), side = makeSidechain (second / 4);
    std::atomic<bool> isDone { false };
    // Starts at 1, so the 0 expected at the end can only come from the counter.
    std::size_t numAllocations = 1;

    std::jthread audioThread (
        [&]
        {
            const AllocationCounter counter;
            instance.set (learnerLearningEnabled, true);

            // Learning ends on another thread, so audio keeps running until the result arrives.
            // The limit of 2000 rounds keeps a failure from looping forever.
            for (int i = 0; i < 2000 && ! instance.get (observationAvailable); ++i)
                instance.processInPlace (main, side, 500);

            for (int i = 0; i < 6; ++i)
            {
                instance.set (learnerProfile, i);
                instance.set (resolution, i % 3);
                instance.set (generalBypass, i % 2 == 0);
                instance.set (learnerLearningEnabled, i % 2 == 0);

                for (const auto* parameter : { &ducking, &speed, &lowerFrequency, &upperFrequency })
                    instance.set (*parameter, 25.0f + static_cast<float> (i));

                instance.processInPlace (main, side, 500);
            }

            numAllocations = counter.count();
            isDone = true;
        });

    // The comma drains the stream on each poll, as an open editor would, and then tests the flag.
    // The count is read after the join.
    EXPECT_TRUE (waitUntil ([&] { return watcher.readNewestFrame(), isDone.load(); }, std::chrono::minutes (5)));
    audioThread.join();
    EXPECT_TRUE (instance.get (observationAvailable));
    EXPECT_EQ (numAllocations, 0u);
}

TEST (Engine, StaysSoundWhileEveryThreadDoesItsWorst)
{
    Instance instance (Instance::offline);
    learn (instance);
    const auto learned = instance.save();
    instance.prepare (Instance::live);
    const auto expected = render (instance);

    std::atomic<int> numBlocks { 0 };

    {
        // Returns a thread that calls step with 0, 1, 2 and so on until it is destroyed. The steps
        // refer to locals, which are declared earlier and so outlive the threads.
        const auto repeatedly = [] (auto step)
        {
            return std::jthread (
                [step] (std::stop_token stop)
                {
                    for (int i = 0; ! stop.stop_requested(); ++i)
                        step (i);
                });
        };

        const auto automate = [&] (int i)
        {
            instance.set (learnerProfile, i % 7);
            instance.set (learnerLearningEnabled, i % 4 != 0);
            instance.set (generalBypass, i % 3 == 0);
            instance.set (speed, static_cast<float> (i % 100));
            instance.set (i % 2 == 0 ? lowerFrequency : upperFrequency, static_cast<float> (20 + i % 9000));
        };

        // This runs automate too, so the audio and editor threads set the same parameters at once
        // while the host thread restores.
        const auto audio = repeatedly (
            [&] (int i)
            {
                automate (i);
                // Noise of amplitude 0.3 goes in, so a level of 0.4 or more means that something
                // has run away. NaN fails the comparison as well.
                EXPECT_LT (rms (instance.process (stereoNoise (2048, 0.3f, i), makeSidechain (2048))[0]), 0.4);
                ++numBlocks;
            });

        const auto editor = repeatedly (automate);
        const auto host = repeatedly ([&] (int i) { instance.restore (i % 2 == 0 ? learned : instance.save()); });

        EXPECT_TRUE (waitUntil ([&] { return numBlocks > 100; }, std::chrono::minutes (5)));
    }

    // Two threads that set one parameter at once may tell its listeners in either order, so each is moved once more.
    for (const auto* parameter : { &speed, &lowerFrequency, &upperFrequency })
        instance.set (*parameter, 99.0f);

    // Bypass is left on so that the restore has to turn it off. Preparing then clears what the
    // threads played, and the render must equal the one from before.
    instance.set (generalBypass, true);
    instance.restore (learned);
    instance.prepare (Instance::live);
    EXPECT_EQ (render (instance), expected);
}
