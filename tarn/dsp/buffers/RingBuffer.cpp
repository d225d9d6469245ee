/*
 * Delays one channel through a ring whose write index marks the oldest value: writes move it on,
 * reads count back from it.
 */
#include "tarn/dsp/buffers/RingBuffer.h"

#include "tarn/dsp/buffers/RingRuns.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace tarn::dsp
{
RingBuffer::RingBuffer (int numSamples) : size (std::max (numSamples, 1)), data (static_cast<std::size_t> (size)) {}

float RingBuffer::pushAndRead (float value, int delay) noexcept
{
    push (value);
    return readAt (delay);
}

void RingBuffer::write (const float* source, int count) noexcept
{
    writeIndex = forEachRingRun (size, writeIndex, count,
                                 [&] (int index, int offset, int length)
                                 { std::copy_n (source + offset, length, data.data() + index); });
}

void RingBuffer::read (float* destination, int delay, int count) const noexcept
{
    // With size 8, write index 2, delay 0 and count 4, this reads 6, 7, 0 and 1.
    forEachRingRun (size, indexBefore (delay + count), count,
                    [&] (int index, int offset, int length)
                    { std::copy_n (data.data() + index, length, destination + offset); });
}

void RingBuffer::writeAndRead (const float* source, float* destination, int count, int delay) noexcept
{
    // Writing first lets a delay shorter than the block reach into it, and lets both pointers be
    // the same array.
    write (source, count);
    read (destination, delay, count);
}

int RingBuffer::indexBefore (int distance) const noexcept
{
    return juce::negativeAwareModulo (writeIndex - distance, size);
}
} // namespace tarn::dsp
