#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace tarn::dsp
{
/** Collects audio that arrives in chunks of any length, for two independent readers: one gets blocks of a fixed length
    without a copy, and the other gets any number of samples, delayed by one block.

    A writer that gets further ahead of a reader than the capacity overwrites what is unread. Belongs to one thread at
    a time, and only the constructor allocates.
*/
class BlockRingBuffer
{
public:
    /** The capacity is in samples for each channel, and at least one block. */
    BlockRingBuffer (int numChannels, int samplesPerBlock, int capacityInSamples);

    /** All three return the number of whole blocks that are ready. The last two write only to channel 0. */
    int write (const float* const* source, int numChannels, int numSamples) noexcept;
    int writeSum (const float* const* source, int numChannels, int numSamples) noexcept;
    int writeStereoAverage (const float* left, const float* right, int numSamples) noexcept;

    /** One pointer for each channel, good until the next write or readBlock. */
    float* const* readBlock() noexcept;

    /** Whether a block's worth has been written that read and skip have not yet made up for. */
    bool hasSamples() const noexcept { return samplesReadable >= blockSize; }

    void read (float* const* destination, int numChannels, int numSamples) noexcept;
    void skip (int numSamples) noexcept;

private:
    template <typename WriteRun>
    int writeRuns (int numSamples, WriteRun&&) noexcept;

    void moveNextBlockToFront() noexcept;

    int blockSize, capacity;
    int writeIndex, readIndex = 0, blockReadIndex;

    // Wide enough to count on for ever for a reader that is never used.
    juce::int64 samplesReadable = 0, blockSamplesReadable = 0;

    juce::AudioBuffer<float> channels;
    std::vector<float*> blockPointers;
};
} // namespace tarn::dsp
