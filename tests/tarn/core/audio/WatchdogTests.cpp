/*
 * Checks a timer-driven watchdog that adds up the time without audio blocks, and the message built
 * for an allocation on the audio thread. The watchdog's own ticks drive the first test: one
 * listener records readings and feeds in a block on the second tick, another leaves during its
 * first call.
 */
#include "tarn/core/audio/AudioThreadAllocationReport.h"
#include "tarn/core/audio/ProcessorWatchdog.h"

#include "tests/support/AllocationCounter.h"
#include "tests/support/MessageLoop.h"

#include <gmock/gmock.h>

#include <thread>

namespace tarn
{
namespace
{
struct OnTick : ProcessorWatchdog::Listener
{
    explicit OnTick (std::function<void()> toCall) : callback (std::move (toCall)) {}
    void watchdogTicked (ProcessorWatchdog&) override { callback(); }

    std::function<void()> callback;
};

TEST (ProcessorWatchdog, CountsStalledTimeUntilABlockArrives)
{
    ProcessorWatchdog watchdog (5);
    watchdog.prepare (1000.0f);

    const auto processTwoAndAHalfSeconds = [&]
    {
        // 2500 samples at 1000 Hz are 2.5 s, which is read back as 2 whole seconds.
        const juce::AudioBuffer<float> block (1, 2500);
        const test::AllocationCounter allocations;
        watchdog.blockProcessed (block);
        EXPECT_EQ (allocations.count(), 0u);
    };

    using Reading = std::tuple<bool, int, int>;
    std::vector<Reading> readings;

    OnTick recorder (
        [&]
        {
            readings.emplace_back (watchdog.isProcessing(), watchdog.getStalledMs(), watchdog.getSecondsProcessed());

            // The jthread joins as it goes out of scope, so the block has been taken before this
            // tick ends, and the third reading is the first to show it.
            if (readings.size() == 2)
                std::jthread audioThread (processTwoAndAHalfSeconds);
        });

    std::vector<std::size_t> readingsSeenByLeaver;

    OnTick leaver (
        [&]
        {
            readingsSeenByLeaver.push_back (readings.size());
            watchdog.removeListener (&leaver);
        });

    watchdog.addListener (&recorder);
    watchdog.addListener (&leaver);
    ASSERT_TRUE (test::waitUntil ([&] { return readings.size() >= 4; }));

    EXPECT_THAT (std::span (readings).first (4),
                 testing::ElementsAre (Reading { false, 5, 0 }, Reading { false, 10, 0 }, Reading { true, 0, 2 },
                                       Reading { false, 5, 0 }));
    // A single 0 means that the leaver, though added last, ran ahead of the recorder on the first
    // tick and was not called again.
    EXPECT_THAT (readingsSeenByLeaver, testing::ElementsAre (0u));
    EXPECT_EQ (watchdog.getBlockCount(), 1);
}

TEST (AudioThreadAllocationReport, NamesTheSizeAndListsTheStack)
{
    // The size does not fit in 32 bits, so a narrower count would print another number.
    const auto lines = juce::StringArray::fromLines (AudioThreadAllocationReport::makeMessage (5'000'000'000));

    EXPECT_EQ (lines[0], "vellmirel: Allocation of 5000000000 bytes on the audio thread occured. Stacktrace: ");
    EXPECT_GT (lines.size(), 3);
}
} // namespace
} // namespace tarn
