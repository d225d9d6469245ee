/*
 * Tests how frame sizes are derived from a process spec, how a circular buffer orders and overlaps
 * samples, and how block helpers fade, shift and compare. The ring tests turn on one write
 * position: pushing moves it on, while adding a frame sums into the stored samples and leaves it
 * where it is.
 */
#include "tarn/dsp/buffers/BlockUtilities.h"
#include "tarn/dsp/buffers/CircularAudioBuffer.h"
#include "tarn/dsp/core/ExtendedProcessSpec.h"

#include "tests/support/Blocks.h"

#include <gmock/gmock.h>

namespace tarn::dsp
{
namespace
{
using test::Channels;
using testing::ElementsAre;

TEST (ExtendedProcessSpec, RoundsTheFrameToAPowerOfTwo)
{
    // 0.05 s at 32000 Hz is 1600 samples, rounded up to 2048, while 2400 at 48000 Hz is rounded
    // down to it. A zero or negative rate gives sizes of 0.
    const std::pair<double, std::size_t> frameByRate[] { { 22050, 1024 }, { 32000, 2048 },  { 48000, 2048 },
                                                         { 88200, 4096 }, { 192000, 8192 }, { 0, 0 },
                                                         { -1, 0 } };

    for (const auto& [rate, frame] : frameByRate)
    {
        ExtendedProcessSpec spec { rate, 512, 2 };
        spec.setSTFTParameters (0.05f, 0.25f, 4);

        EXPECT_EQ (spec.getBlockSize(), frame) << rate;
        EXPECT_EQ (spec.getHopSize(), frame / 4) << rate;
        EXPECT_EQ (spec.getFFTSize(), static_cast<int> (frame * 4)) << rate;
    }
}

TEST (ExtendedProcessSpec, DerivesSizesFromWhicheverValuesItHas)
{
    ExtendedProcessSpec spec { 48000.0 };
    EXPECT_EQ (spec.getFFTSize(), 0);
    EXPECT_EQ (spec.getValueOr ("", 1.5f), 1.5f);

    spec.set (ProcessSpecIds::hopLengthInSeconds, 0.01);
    spec.set (ProcessSpecIds::hopFactor, 0.5);
    EXPECT_EQ (spec.getHopSize(), 480u);
    // A hop of 480 at a hop factor of 0.5 makes the block 480 / 0.5 = 960.
    EXPECT_EQ (spec.getBlockSize(), 960u);

    spec.set (ProcessSpecIds::blockLengthInSeconds, 0.0625);
    // The block length now wins over the hop length: 0.0625 s is 3000 samples, the hop is half of
    // that, and the FFT takes the next power of two.
    EXPECT_EQ (spec.getHopSize(), 1500u);
    EXPECT_EQ (spec.getFFTSize(), 4096);

    spec.set (ProcessSpecIds::fftSize, 100);
    // A size set directly is used as it is, though it is shorter than the block and no power of
    // two.
    EXPECT_EQ (spec.getFFTSize(), 100);

    EXPECT_EQ (spec.withResamplingFactor (4).getValueOr (ProcessSpecIds::resamplingFactor, 0), 4);
    EXPECT_FALSE (spec.contains (ProcessSpecIds::resamplingFactor));
}

TEST (CircularAudioBuffer, HoldsTheLatestSamplesInOrder)
{
    CircularAudioBuffer ring;
    ring.prepare (2, 5);
    // The third input channel has no counterpart in the two-channel ring and is left out.
    Channels input { { 1, 2, 3 }, { -1, -2, -3 }, { 9, 9, 9 } }, latest (2, 5);

    ring.push (input.block());
    ring.readLatest (latest.block());
    EXPECT_THAT (latest[0], ElementsAre (0, 0, 1, 2, 3));

    ring.push (input.block());
    ring.pushZeros (1);
    ring.readLatest (latest.block());
    EXPECT_THAT (latest[1], ElementsAre (-3, -1, -2, -3, 0));

    const auto ordered = ring.getOrderedBlock();
    EXPECT_TRUE (blocksEqual (ordered, latest.block()));
    EXPECT_TRUE (channelOf (ordered, 1).isAligned());
    // Ordering turns the storage so that the oldest sample comes first, which moves the write
    // position from 2 to 0.
    EXPECT_EQ (ring.getWritePosition(), 0u);
}

TEST (CircularAudioBuffer, OverlapAddsFramesAcrossItsEnd)
{
    CircularAudioBuffer ring;
    ring.prepare (1, 4);
    Channels frame { { 1, 2, 3, 4 } }, output (1, 3);

    ring.addFrame (frame.block());
    ring.pushZeros (2);
    // Starts at index 2 and wraps: the stored 3, 4, 0, 0 become 4, 6, 3, 4, and the peek skips the
    // first of them.
    ring.addFrame (frame.block());
    ring.peek (output.block(), 1);
    EXPECT_THAT (output[0], ElementsAre (4 + 2, 3, 4));
}

TEST (CircularAudioBuffer, CarriesFourLaneSamples)
{
    using Lanes = juce::dsp::SIMDRegister<float>;

    BasicMultiChannelBuffer<Lanes> frame;
    BasicCircularAudioBuffer<Lanes> ring;
    frame.prepare (1, 3);
    ring.prepare (1, 3);
    frame.getChannel (0)[2].set (3, 5.0f);

    // Moves the start off 0 so that the frame wraps. Its 5 lands in the same place when pushed and
    // when added, hence 10.
    ring.pushZeros (1);
    ring.push (frame.getBlock());
    ring.addFrame (frame.getBlock());
    ring.readLatest (frame.getBlock());
    EXPECT_EQ (frame.getChannel (0)[2].get (3), 10.0f);
}

TEST (BlockUtilities, FadeShiftAndCompare)
{
    Channels first { { 1, 1, 1, 1 } }, second { { 8, 8, 8, 8 } }, newest { { 9 } };

    crossfadeBlocks (first.pointers(), second.pointers(), 1, 4);
    EXPECT_THAT (first[0], ElementsAre (1, 2.75, 4.5, 6.25));
    // The second block is left holding its own faded-in share, 8 * i / 4.
    EXPECT_THAT (second[0], ElementsAre (0, 2, 4, 6));

    shiftIn (second.block(), newest.block());
    EXPECT_THAT (second[0], ElementsAre (2, 4, 6, 9));
    shiftLeft (second.block(), 2);
    EXPECT_THAT (second[0], ElementsAre (6, 9, 6, 9));

    juce::AudioBuffer<float> buffer (second.pointers(), 1, 4);
    EXPECT_TRUE (blocksEqual (headBlock (buffer, 2), tailBlock (buffer, 2)));
    EXPECT_FALSE (blocksEqual (headBlock (buffer, 2), tailBlock (buffer, 2, 3)));
    EXPECT_FALSE (blocksEqual (headBlock (buffer, 2), headBlock (buffer, 3)));

    buffer.clear();
    // Taking a writable view has to drop the cleared flag, or JUCE would go on treating the buffer
    // as silent after samples are written.
    headBlock (buffer, 1);
    EXPECT_FALSE (buffer.hasBeenCleared());
}
} // namespace
} // namespace tarn::dsp
