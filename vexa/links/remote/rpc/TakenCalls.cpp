/*
 * Splits a mark at its last colon into a line and a number, and keeps the highest number taken for
 * each line and key, for a bounded set of lines.
 */
#include "vexa/links/remote/rpc/TakenCalls.h"

#include <algorithm>
#include <charconv>

namespace vexa::network
{
bool TakenCalls::take (std::string_view mark, std::string_view key)
{
    const auto colon = mark.rfind (':');
    std::uint64_t number = 0;

    if (colon == mark.npos
        || std::from_chars (mark.data() + colon + 1, mark.data() + mark.size(), number).ec != std::errc())
        return true;

    auto line = lines.find (mark.substr (0, colon));

    if (line == lines.end())
    {
        if (lines.size() >= maxLines)
            forgetTheLineHeardFromLongestAgo();

        line = lines.emplace (std::string (mark.substr (0, colon)), Line {}).first;
    }

    line->second.lastHeardFrom = ++numTaken;
    auto& newestTaken = line->second.newestTakenByKey;

    if (const auto taken = newestTaken.find (key); taken != newestTaken.end())
    {
        // With 7 as the newest, 7 and 5 are turned away, while 9 passes and takes its place.
        if (number <= taken->second)
            return false;

        taken->second = number;
        return true;
    }

    newestTaken.emplace (std::string (key), number);
    return true;
}

void TakenCalls::forgetTheLineHeardFromLongestAgo()
{
    // Needs at least one line, since erasing end() is undefined; take() calls it only when the map
    // is full.
    lines.erase (std::ranges::min_element (lines, {}, [] (const auto& entry) { return entry.second.lastHeardFrom; }));
}
} // namespace vexa::network
