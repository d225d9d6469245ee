#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace tarn::dsp
{
/** The latest values in one unbroken row, oldest first. It grows up to its capacity, and then shifts.
    Belongs to one thread at a time. Pushing never allocates.
*/
class ValueHistory
{
public:
    static constexpr std::size_t defaultCapacity = 16384;

    ValueHistory() : ValueHistory (defaultCapacity, true, 0.0f) {}
    ValueHistory (std::size_t initialCapacity, bool shouldStartEmpty, float value);

    /** Starts again: empty, or full of that value. So do the two setters. */
    void refill (float value);
    void setCapacity (std::size_t newCapacity, float value);
    void setStartEmpty (bool shouldStartEmpty, float value);

    /** Appends while there is room, and after that does what pushRotated does. */
    void push (float value, std::size_t rotation = 1) noexcept;

    /** Moves that many of the first values to the end, and overwrites the last. */
    void pushRotated (float value, std::size_t rotation) noexcept;

    /** Overwrites the values that are there. */
    void fill (float value) noexcept;

    std::span<const float> getValues() const noexcept { return values; }

private:
    std::vector<float> values;
    std::size_t capacity;
    bool startEmpty;
};
} // namespace tarn::dsp
