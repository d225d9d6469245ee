/*
 * Keeps a ring of slots that one writer fills and a reader copies out. prepare and fill take the
 * lock exclusively, but write and read share it, so the slot versions are what reveals a block
 * overwritten during a copy. Each write moves both indices on by one, which keeps their distance
 * constant.
 */
#include "tarn/dsp/threading/BlockExchange.h"

#include <algorithm>
#include <mutex>
#include <thread>

namespace tarn::dsp
{
void BlockExchange::prepare (std::size_t numSlots, std::size_t newSlotLength, std::size_t readDelay, float initialValue)
{
    // Built before the lock is taken, and the old slots swapped in here are freed after its
    // release, which shortens the time in which writes are dropped.
    std::vector<Slot> newSlots (numSlots);

    for (auto& slot : newSlots)
        slot.values = std::vector<std::atomic<float>> (newSlotLength);

    const std::scoped_lock exclusive (lock);

    latest.assign (newSlotLength, initialValue);
    slots.swap (newSlots);
    slotLength = newSlotLength;
    // With 4 slots and a delay of 1, the first block goes to slot 1 and readIndex then moves to 1,
    // the newest. A delay of 4 starts both at 0.
    writeIndex = readDelay < numSlots ? readDelay : 0;
    readIndex = 0;
    fillSlots (initialValue);
}

void BlockExchange::fill (float value)
{
    const std::scoped_lock exclusive (lock);
    fillSlots (value);
}

void BlockExchange::write (std::span<const float> values) noexcept
{
    if (const std::shared_lock shared (lock, std::try_to_lock); shared && values.size() >= slotLength)
        copyIn (values.data());
}

void BlockExchange::write (const float* values) noexcept
{
    if (const std::shared_lock shared (lock, std::try_to_lock); shared)
        copyIn (values);
}

const std::vector<float>& BlockExchange::read()
{
    read (latest);
    return latest;
}

void BlockExchange::read (std::vector<float>& destination) const
{
    const std::shared_lock shared (lock);
    destination.resize (slotLength);
    copyOut (destination.data());
}

void BlockExchange::read (float* destination) const
{
    const std::shared_lock shared (lock);
    copyOut (destination);
}

void BlockExchange::fillSlots (float value) noexcept
{
    for (auto& slot : slots)
        std::fill (slot.values.begin(), slot.values.end(), value);
}

void BlockExchange::copyIn (const float* values) noexcept
{
    if (slots.empty())
        return;

    auto& slot = slots[writeIndex];
    ++slot.version;

    // A reader whose acquire load sees one of these values also sees the odd version set before
    // it, and so tries again.
    for (std::size_t i = 0; i < slotLength; ++i)
        slot.values[i].store (values[i], std::memory_order_release);

    ++slot.version;
    writeIndex = (writeIndex + 1) % slots.size();
    readIndex = (readIndex + 1) % slots.size();
}

void BlockExchange::copyOut (float* destination) const noexcept
{
    if (slots.empty())
        return;

    // readIndex is loaded anew on each try, so a lapped reader moves on to the current slot.
    for (;; std::this_thread::yield())
    {
        const auto& slot = slots[readIndex];
        const auto version = slot.version.load();

        for (std::size_t i = 0; i < slotLength; ++i)
            destination[i] = slot.values[i].load (std::memory_order_acquire);

        if (version % 2 == 0 && version == slot.version.load())
            return;
    }
}
} // namespace tarn::dsp
