#pragma once

#include "lumio/Expression.h"

#include <algorithm>
#include <cstdint>
#include <ranges>
#include <span>

namespace lumio
{
/** A std::span that can take part in expressions: `Span<const float>` to read, `Span<float>` to write with
    evaluate() or a compound assignment. Kernels never touch anything outside it.
*/
template <typename T>
class Span : public std::span<T>
{
public:
    static constexpr bool ownsWholeBlocks = false;

    using std::span<T>::span;
    constexpr Span (std::span<T> other) noexcept : std::span<T> (other) {}

    bool isAligned() const noexcept { return reinterpret_cast<std::uintptr_t> (this->data()) % blockSizeInBytes == 0; }
    constexpr bool isWholeBlocks() const noexcept { return this->size_bytes() % blockSizeInBytes == 0; }

    constexpr Span subspan (std::size_t offset, std::size_t count = std::dynamic_extent) const noexcept
    {
        return std::span<T>::subspan (offset, count);
    }

    constexpr Span first (std::size_t count) const noexcept { return subspan (0, count); }

    void fill (const std::remove_const_t<T>& value) const { std::fill (this->begin(), this->end(), value); }
};

template <typename T>
Span (T*, std::size_t) -> Span<T>;

template <std::ranges::contiguous_range Range>
Span (Range&&) -> Span<std::remove_reference_t<std::ranges::range_reference_t<Range>>>;
} // namespace lumio

template <typename T>
inline constexpr bool std::ranges::enable_borrowed_range<lumio::Span<T>> = true;
