#pragma once

#include <vector>

namespace tarn::dsp
{
/** A delay line for one channel, which starts out silent. A delay, plus the count where there is one, must not exceed
    the size. Belongs to one thread at a time, and only the constructor allocates.
*/
class RingBuffer
{
public:
    explicit RingBuffer (int numSamples);

    void push (float value) noexcept { write (&value, 1); }

    /** A delay of 1 is the newest value. */
    float readAt (int delay) const noexcept { return data[static_cast<std::size_t> (indexBefore (delay))]; }

    /** Pushes and then reads, so a delay of 1 gives the value itself. */
    float pushAndRead (float value, int delay) noexcept;
    void pushAndReadInPlace (float& value, int delay) noexcept { value = pushAndRead (value, delay); }

    void write (const float* source, int count) noexcept;

    /** Here a delay of 0 ends with the newest value. */
    void read (float* destination, int delay, int count) const noexcept;

    /** Delays a block. */
    void writeAndRead (const float* source, float* destination, int count, int delay) noexcept;
    void writeAndRead (float* samples, int count, int delay) noexcept { writeAndRead (samples, samples, count, delay); }

private:
    int indexBefore (int distance) const noexcept;

    int size;
    std::vector<float> data;
    int writeIndex = 0;
};
} // namespace tarn::dsp
