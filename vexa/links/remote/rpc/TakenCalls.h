#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace vexa::network
{
/** Tells a server which of the calls that reach it it has taken before, by their marks (see callMarkKey). One thread at
    a time. */
class TakenCalls
{
public:
    /** Takes note of a call, unless a call of the same line and key that was made no earlier has been taken already.

        @param key  what the call sets, such as a parameter's id
        @returns    false for a call taken before, or made before one that was; true for any other, and for a call that
                    carries no mark
    */
    bool take (std::string_view mark, std::string_view key);

private:
    struct Line
    {
        std::map<std::string, std::uint64_t, std::less<>> newestTakenByKey;
        std::uint64_t lastHeardFrom = 0;
    };

    // Lines come with links, and a view that is linked again starts a new one.
    static constexpr std::size_t maxLines = 64;

    void forgetTheLineHeardFromLongestAgo();

    std::map<std::string, Line, std::less<>> lines;
    std::uint64_t numTaken = 0;
};
} // namespace vexa::network
