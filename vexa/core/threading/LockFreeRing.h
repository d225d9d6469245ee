#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>

namespace vexa
{
/** A first-in first-out ring for any number of producers and one consumer. Nobody ever waits or allocates. */
template <typename T, std::size_t Capacity>
requires (std::is_trivially_copyable_v<T>&& std::has_single_bit (Capacity) && Capacity >= 64) class LockFreeRing
{
public:
    /** The counters wrap around, and where they start makes no difference. */
    explicit LockFreeRing (std::uint32_t firstNumber = 0) noexcept
        : writeCounter (firstNumber),
          readCounter (firstNumber)
    {
        for (std::uint32_t i = 0; i < Capacity; ++i)
            slotFor (firstNumber + i).turn = firstNumber + i;
    }

    /** Any thread. Returns false if the ring is full. */
    bool tryPush (T item) noexcept
    {
        for (auto number = writeCounter.load();;)
        {
            auto& slot = slotFor (number);

            if (static_cast<std::int32_t> (slot.turn - number) < 0)
                return false;

            if (writeCounter.compare_exchange_weak (number, number + 1))
            {
                slot.item = item;
                slot.turn = number + 1;
                return true;
            }
        }
    }

    /** Consumer only. */
    bool canPop() noexcept { return slotFor (readCounter).turn == readCounter + 1; }

    /** Consumer only. */
    std::optional<T> tryPop() noexcept
    {
        if (! canPop())
            return std::nullopt;

        auto& slot = slotFor (readCounter);
        const auto item = slot.item;
        slot.turn = readCounter++ + static_cast<std::uint32_t> (Capacity);
        return item;
    }

private:
    static constexpr std::size_t cacheLineSize = 64;

    struct Slot
    {
        std::atomic<std::uint32_t> turn; // n while it waits for item number n, and n + 1 while it holds that item
        T item {};
    };

    // Swapping bits 0-2 with bits 3-5 keeps producers of neighbouring items off each other's cache line.
    Slot& slotFor (std::uint32_t number) noexcept
    {
        const auto mix = (number ^ (number >> 3)) & 7;
        return slots[(number % Capacity) ^ mix ^ (mix << 3)];
    }

    alignas (cacheLineSize) std::atomic<std::uint32_t> writeCounter;
    alignas (cacheLineSize) std::uint32_t readCounter;
    alignas (cacheLineSize) std::array<Slot, Capacity> slots;
};
} // namespace vexa
