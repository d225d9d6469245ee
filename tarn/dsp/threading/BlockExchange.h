#pragma once

#include <atomic>
#include <cstddef>
#include <shared_mutex>
#include <span>
#include <vector>

namespace tarn::dsp
{
/** Passes blocks of a fixed length from the audio thread to one reader, who trails by a set number of blocks.
    The writer never waits, and the reader always gets a whole block.
*/
class BlockExchange
{
public:
    /** Any thread but the audio thread. A delay of 1 reads the newest block, and one of numSlots the oldest. */
    void prepare (std::size_t numSlots, std::size_t newSlotLength, std::size_t readDelay, float initialValue);

    /** Any thread but the audio thread. Overwrites every block. */
    void fill (float value);

    /** Audio thread. The block is dropped if it is too short, before prepare, and while prepare or fill is running. */
    void write (std::span<const float> values) noexcept;
    void write (const float* values) noexcept;

    /** The result lasts until the next read or prepare. */
    const std::vector<float>& read();

    /** Gives the vector the length of a block. */
    void read (std::vector<float>& destination) const;
    void read (float* destination) const;

private:
    /** The writer may lap a slow reader, who can tell from the version and then tries again. */
    struct Slot
    {
        std::atomic<unsigned> version { 0 }; ///< Odd while the slot is being written.
        std::vector<std::atomic<float>> values;
    };

    // The caller holds the lock.
    void fillSlots (float value) noexcept;
    void copyIn (const float* values) noexcept;
    void copyOut (float* destination) const noexcept;

    // Not a juce::ReadWriteLock, whose readers spin, take a mutex and may allocate.
    mutable std::shared_mutex lock;
    std::vector<Slot> slots;
    std::vector<float> latest;
    std::size_t slotLength = 0, writeIndex = 0;
    std::atomic<std::size_t> readIndex { 0 };
};
} // namespace tarn::dsp
