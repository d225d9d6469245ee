#pragma once

#include <algorithm>

namespace tarn::dsp
{
/** Cuts an access to a ring where it wraps, and calls `onRun (indexInRing, offsetInAccess, length)` for each unbroken
    run. Returns the index that follows the last one.
*/
template <typename OnRun>
int forEachRingRun (int ringSize, int startIndex, int count, OnRun&& onRun)
{
    auto index = startIndex;

    for (auto offset = 0; offset < count;)
    {
        const auto length = std::min (count - offset, ringSize - index);

        onRun (index, offset, length);
        offset += length;
        index = (index + length) % ringSize;
    }

    return index;
}
} // namespace tarn::dsp
