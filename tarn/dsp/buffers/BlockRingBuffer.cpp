/*
 * Stores incoming samples in a ring for two readers, each with its own index and counter. The
 * write methods differ in the lambda that fills a contiguous run; writeRuns() applies it, moves
 * the write index on and credits both readers. readBlock() hands out pointers into the ring, while
 * read() copies samples out. Neither checks its counter, so the caller must first go by the
 * returned block count or hasSamples().
 */
#include "tarn/dsp/buffers/BlockRingBuffer.h"

#include "tarn/dsp/buffers/RingRuns.h"

#include <algorithm>
#include <limits>

namespace tarn::dsp
{
// Writing starts one block in while readIndex starts at 0, so read() first gets a block of cleared
// samples: that is its delay. The block reader starts where the writer does and has no delay.
BlockRingBuffer::BlockRingBuffer (int numChannels, int samplesPerBlock, int capacityInSamples)
    : blockSize (std::max (samplesPerBlock, 1)),
      capacity (std::max (capacityInSamples, blockSize)),
      writeIndex (blockSize % capacity),
      blockReadIndex (writeIndex),
      channels (std::max (numChannels, 1), capacity),
      blockPointers (static_cast<std::size_t> (channels.getNumChannels()))
{
    channels.clear();
}

template <typename WriteRun>
int BlockRingBuffer::writeRuns (int numSamples, WriteRun&& writeRun) noexcept
{
    writeIndex = forEachRingRun (capacity, writeIndex, numSamples, writeRun);
    samplesReadable += numSamples;
    blockSamplesReadable += numSamples;

    // With blocks of 64, 150 unread samples make 2 whole blocks. The limit keeps the cast in range
    // when nobody calls readBlock().
    return static_cast<int> (std::min<juce::int64> (blockSamplesReadable / blockSize, std::numeric_limits<int>::max()));
}

int BlockRingBuffer::write (const float* const* source, int numChannels, int numSamples) noexcept
{
    const auto copyRun = [&] (int index, int offset, int length)
    {
        for (int channel = 0; channel < std::min (numChannels, channels.getNumChannels()); ++channel)
            channels.copyFrom (channel, index, source[channel] + offset, length);
    };

    return writeRuns (numSamples, copyRun);
}

int BlockRingBuffer::writeSum (const float* const* source, int numChannels, int numSamples) noexcept
{
    const auto sumRun = [&] (int index, int offset, int length)
    {
        // Clearing removes the old audio in this part of the ring, and makes a sum of zero
        // channels silence.
        auto* sum = channels.getWritePointer (0, index);
        juce::FloatVectorOperations::clear (sum, length);

        for (int channel = 0; channel < numChannels; ++channel)
            juce::FloatVectorOperations::add (sum, source[channel] + offset, length);
    };

    return writeRuns (numSamples, sumRun);
}

int BlockRingBuffer::writeStereoAverage (const float* left, const float* right, int numSamples) noexcept
{
    const auto averageRun = [&] (int index, int offset, int length)
    {
        auto* average = channels.getWritePointer (0, index);
        juce::FloatVectorOperations::add (average, left + offset, right + offset, length);
        juce::FloatVectorOperations::multiply (average, 0.5f, length);
    };

    return writeRuns (numSamples, averageRun);
}

float* const* BlockRingBuffer::readBlock() noexcept
{
    // A block must be contiguous to be handed out by pointer. If the capacity is a multiple of the
    // block size, this never happens; otherwise it moves the whole ring.
    if (capacity - blockReadIndex < blockSize)
        moveNextBlockToFront();

    for (int channel = 0; channel < channels.getNumChannels(); ++channel)
        blockPointers[static_cast<std::size_t> (channel)] = channels.getWritePointer (channel, blockReadIndex);

    blockReadIndex = (blockReadIndex + blockSize) % capacity;
    blockSamplesReadable -= blockSize;
    return blockPointers.data();
}

void BlockRingBuffer::moveNextBlockToFront() noexcept
{
    for (int channel = 0; channel < channels.getNumChannels(); ++channel)
    {
        auto* samples = channels.getWritePointer (channel);
        std::rotate (samples, samples + blockReadIndex, samples + capacity);
    }

    // Moving back by blockReadIndex equals moving forward by this shift, without going negative.
    // With a capacity of 100 and blockReadIndex at 96, the shift is 4: a writeIndex of 20 becomes
    // 24, and blockReadIndex becomes 0.
    const auto shift = capacity - blockReadIndex;

    for (auto* index : { &writeIndex, &readIndex, &blockReadIndex })
        *index = (*index + shift) % capacity;
}

void BlockRingBuffer::read (float* const* destination, int numChannels, int numSamples) noexcept
{
    const auto copyRun = [&] (int index, int offset, int length)
    {
        for (int channel = 0; channel < std::min (numChannels, channels.getNumChannels()); ++channel)
            std::copy_n (channels.getReadPointer (channel, index), length, destination[channel] + offset);
    };

    forEachRingRun (capacity, readIndex, numSamples, copyRun);
    skip (numSamples);
}

void BlockRingBuffer::skip (int numSamples) noexcept
{
    // A negative count moves the reader back: from 10, skipping -30 in a ring of 100 leads to 80
    // and makes 30 more samples readable.
    readIndex = juce::negativeAwareModulo (readIndex + numSamples, capacity);
    samplesReadable -= numSamples;
}
} // namespace tarn::dsp
