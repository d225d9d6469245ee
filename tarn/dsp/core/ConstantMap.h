/*
 * Keeps its pairs in a plain array in the order given and looks keys up by linear search, so that
 * contains and at both rest on find and the whole can run at compile time.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <utility>

namespace tarn
{
/** A small compile-time table, searched from its first pair to its last. */
template <typename Key, typename Value, std::size_t size>
class ConstantMap
{
public:
    using Pairs = std::array<std::pair<Key, Value>, size>;
    using Iterator = typename Pairs::const_iterator;

    struct KeyNotFoundError : std::range_error
    {
        KeyNotFoundError() : std::range_error ("Key not found") {}
    };

    constexpr explicit ConstantMap (const Pairs& content) : pairs (content) {}

    constexpr Iterator begin() const noexcept { return pairs.begin(); }
    constexpr Iterator end() const noexcept { return pairs.end(); }
    // The index is not checked; one equal to size gives end().
    constexpr Iterator iteratorAt (std::size_t index) const noexcept { return begin() + index; }

    // Returns end() if the key is absent. Of duplicate keys, the first pair wins.
    constexpr Iterator find (const Key& key) const
    {
        return std::ranges::find (pairs, key, &std::pair<Key, Value>::first);
    }

    constexpr bool contains (const Key& key) const { return find (key) != end(); }

    /** @throws KeyNotFoundError */
    constexpr const Value& at (const Key& key) const
    {
        if (const auto found = find (key); found != end())
            return found->second;

        // In a constant expression, getting here is a compile error instead of an exception.
        throw KeyNotFoundError();
    }

private:
    Pairs pairs;
};
} // namespace tarn
