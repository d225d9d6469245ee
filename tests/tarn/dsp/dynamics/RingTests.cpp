/*
 * Checks the buffers that carry samples between blocks of different sizes, between readers and
 * between threads. Known input is written in pieces that do not line up with the buffer's end, and
 * what comes out is compared with the same input delayed, summed or shifted. The last test runs a
 * writer and a reader at once and looks for blocks that mix two writes.
 */
#include "tarn/dsp/buffers/BlockRingBuffer.h"
#include "tarn/dsp/buffers/RingBuffer.h"
#include "tarn/dsp/buffers/ValueHistory.h"
#include "tarn/dsp/threading/BlockExchange.h"

#include "tests/support/AllocationCounter.h"
#include "tests/support/Blocks.h"

#include <gmock/gmock.h>

#include <thread>

namespace tarn::dsp
{
namespace
{
using test::Channels, test::Signal;
using testing::ElementsAre, testing::IsEmpty;

TEST (RingBuffer, DelaysSamplesAndBlocksAcrossItsEnd)
{
    RingBuffer ring (4);

    for (const auto value : { 1.0f, 2.0f, 3.0f })
        ring.push (value);

    // Positions count back from the newest sample, which is 1, and the push comes before the read:
    // 5, 3, 2 makes 2 the third.
    EXPECT_EQ (ring.pushAndRead (5.0f, 3), 2.0f);
    EXPECT_EQ (ring.readAt (1), 5.0f);
    EXPECT_EQ (ring.readAt (4), 1.0f);

    const auto input = test::noise (200);

    // With blocks of 7, a delay of 9 uses all 16 places of the line.
    for (const int delay : { 0, 3, 9 })
    {
        RingBuffer line (16);
        Channels audio { input };

        audio.inBlocksOf (7, [&] (auto block)
                          { line.writeAndRead (block.getChannelPointer (0), (int) block.getNumSamples(), delay); });

        EXPECT_EQ (audio[0], test::delayed (input, static_cast<std::size_t> (delay)));
    }
}

TEST (BlockRingBuffer, GivesOneReaderWholeBlocksAndTheOtherTheStreamOneBlockLate)
{
    constexpr int blockSize = 4, chunk = 3, length = 120;
    const auto input = test::noise (length);
    const Signal other (length);

    for (const int capacity : { 7, 8, 10 })
    {
        BlockRingBuffer ring (2, blockSize, capacity);
        Signal blocks, late (length), ignored (length);
        // Reserved up front, or the appending below would show up in the allocation count.
        blocks.reserve (length);

        const test::AllocationCounter allocations;

        for (int start = 0; start < length; start += chunk)
        {
            const float* source[] { other.data() + start, input.data() + start };
            float* destination[] { ignored.data() + start, late.data() + start };

            // Chunks of 3 against blocks of 4 complete 0, 1, 1 and 1 blocks in turn. Each has to
            // be contiguous even where the capacity is no multiple of 4 and the block crosses the
            // end.
            for (auto ready = ring.write (source, 2, chunk); ready > 0; --ready)
                std::copy_n (ring.readBlock()[1], blockSize, std::back_inserter (blocks));

            ring.read (destination, 2, chunk);
        }

        EXPECT_EQ (allocations.count(), 0u);
        EXPECT_EQ (blocks, input) << capacity;
        EXPECT_EQ (late, test::delayed (input, blockSize)) << capacity;
    }
}

TEST (BlockRingBuffer, MixesDownIntoItsFirstChannel)
{
    BlockRingBuffer ring (1, 4, 5);
    Channels source { { 1, 2 }, { 3, 6 }, { 10, 20 } };

    // The sums are 1 + 3 + 10 = 14 and 2 + 6 + 20 = 28. Two samples do not fill a block of 4, so
    // nothing is ready until the averages 2 and 4 follow.
    EXPECT_EQ (ring.writeSum (source.pointers(), 3, 2), 0);
    EXPECT_FALSE (ring.hasSamples());
    EXPECT_EQ (ring.writeStereoAverage (source[0].data(), source[1].data(), 2), 1);
    EXPECT_TRUE (ring.hasSamples());
    EXPECT_THAT (std::span (ring.readBlock()[0], 4), ElementsAre (14, 28, 2, 4));

    ring.skip (1);
    EXPECT_FALSE (ring.hasSamples());
}

TEST (ValueHistory, GrowsToItsCapacityAndThenShifts)
{
    ValueHistory history (3, true, 0.0f);
    history.pushRotated (9.0f, 1);

    const test::AllocationCounter allocations;

    for (const auto value : { 1.0f, 2.0f, 3.0f, 4.0f })
        history.push (value);

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_THAT (history.getValues(), ElementsAre (2, 3, 4));

    // The second argument is how far the values rotate to the left before the last one is
    // overwritten: 2, 3, 4 becomes 4, 2, 3 and then 4, 2, 5. A rotation by 3 leaves the order as
    // it is.
    history.push (5.0f, 2);
    EXPECT_THAT (history.getValues(), ElementsAre (4, 2, 5));

    history.push (6.0f, 3);
    EXPECT_THAT (history.getValues(), ElementsAre (4, 2, 6));

    history.setStartEmpty (false, 7.0f);
    history.push (8.0f);
    EXPECT_THAT (history.getValues(), ElementsAre (7, 7, 8));

    history.setCapacity (0, 0.0f);
    history.push (1.0f);
    EXPECT_THAT (history.getValues(), IsEmpty());
}

TEST (BlockExchange, TheReaderTrailsByItsDelay)
{
    BlockExchange exchange;
    const Signal blocks[] { { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4 } };

    exchange.write (blocks[0]);
    EXPECT_THAT (exchange.read(), IsEmpty());

    // The last block has one sample instead of two and is not taken, so a delay of 1 finds the 3.
    // A delay of 4 reaches back past the first write to the initial -1.
    for (const auto& [delay, expected] : { std::pair { 1u, 3.0f }, { 2u, 2.0f }, { 3u, 1.0f }, { 4u, -1.0f } })
    {
        exchange.prepare (4, 2, delay, -1.0f);

        const test::AllocationCounter allocations;

        for (const auto& block : blocks)
            exchange.write (block);

        EXPECT_EQ (allocations.count(), 0u);
        EXPECT_THAT (exchange.read(), ElementsAre (expected, expected)) << delay;
    }

    exchange.fill (7.0f);
    EXPECT_THAT (exchange.read(), ElementsAre (7, 7));
}

TEST (BlockExchange, AReaderThatIsLappedStillGetsWholeBlocks)
{
    constexpr std::size_t length = 64;

    BlockExchange exchange;
    exchange.prepare (2, length, 1, 0.0f);

    std::atomic<bool> done { false };

    // Declared after the exchange and the flag, so that its destructor joins the thread before
    // they go, even when the assertion below returns early.
    const std::jthread writer (
        [&]
        {
            // All samples of a block are equal, so a block pieced together from two writes would
            // differ between its ends.
            for (int i = 0; i < 20'000; ++i)
                exchange.write (Signal (length, static_cast<float> (i)));

            done = true;
        });

    for (std::size_t i = 0; ! done; ++i)
    {
        // Changes the capacity between 2, 3 and 4 while the writer is running. The length stays
        // the same, so the writer's blocks still fit.
        if (i % 100 == 0)
            exchange.prepare (2 + i % 3, length, 2, 0.0f);

        const auto& block = exchange.read();
        ASSERT_EQ (block.front(), block.back());
    }
}
} // namespace
} // namespace tarn::dsp
