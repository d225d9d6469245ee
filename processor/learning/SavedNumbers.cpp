/*
 * Packs numbers into a flat array and reads them back in order, checking each one. A failure
 * sticks, so a caller may read a whole record before asking about it.
 */
#include "processor/learning/SavedNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace processor
{
void SavedNumbersWriter::addTable (std::span<const float> table)
{
    add (static_cast<float> (table.size()));

    for (const auto number : table)
        add (number);
}

SavedNumbersReader::SavedNumbersReader (const juce::var& saved)
{
    // Anything but an array leaves nothing to read, so the first read fails.
    if (const auto* array = saved.getArray())
        remaining = { array->begin(), array->end() };
}

float SavedNumbersReader::read() noexcept
{
    if (! failed && ! remaining.empty())
    {
        const auto& element = remaining.front();
        remaining = remaining.subspan (1);

        // NaN fails the comparison below, as infinity does.
        if (element.isDouble() || element.isInt() || element.isInt64())
            if (const auto number = static_cast<double> (element);
                std::abs (number) <= std::numeric_limits<float>::max())
                return static_cast<float> (number);
    }

    failed = true;
    return 0.0f;
}

int SavedNumbersReader::readCount() noexcept
{
    // As a float, the int maximum would round up to 2147483648 and let that value through.
    const auto number = static_cast<double> (read());
    failed |= number < 0.0 || number > std::numeric_limits<int>::max();
    return failed ? 0 : static_cast<int> (number);
}

bool isPowerSpectrum (std::span<const float> powers) noexcept
{
    // all_of is true for an empty range, hence the separate check.
    return ! powers.empty() && std::ranges::all_of (powers, [] (float p) { return p >= 0.0f && std::isfinite (p); });
}
} // namespace processor
