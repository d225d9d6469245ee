/*
 * Keeps a row of values that grows to a capacity and then drops old ones by rotating in place;
 * each change of settings refills it.
 */
#include "tarn/dsp/buffers/ValueHistory.h"

#include <algorithm>

namespace tarn::dsp
{
ValueHistory::ValueHistory (std::size_t initialCapacity, bool shouldStartEmpty, float value)
    : capacity (initialCapacity),
      startEmpty (shouldStartEmpty)
{
    refill (value);
}

void ValueHistory::refill (float value)
{
    // Reserving the full capacity here is what lets push append without allocating.
    values.reserve (capacity);
    values.assign (startEmpty ? 0 : capacity, value);
}

void ValueHistory::setCapacity (std::size_t newCapacity, float value)
{
    capacity = newCapacity;
    refill (value);
}

void ValueHistory::setStartEmpty (bool shouldStartEmpty, float value)
{
    startEmpty = shouldStartEmpty;
    refill (value);
}

void ValueHistory::push (float value, std::size_t rotation) noexcept
{
    if (values.size() < capacity)
        values.push_back (value);
    else
        pushRotated (value, rotation);
}

void ValueHistory::pushRotated (float value, std::size_t rotation) noexcept
{
    if (values.empty())
        return;

    // From 1, 2, 3, 4, pushing 5 gives 2, 3, 4, 5 with a rotation of 1, but 3, 4, 1, 5 with 2.
    std::rotate (values.begin(), values.begin() + static_cast<std::ptrdiff_t> (rotation % values.size()), values.end());
    values.back() = value;
}

void ValueHistory::fill (float value) noexcept
{
    std::fill (values.begin(), values.end(), value);
}
} // namespace tarn::dsp
