#pragma once

#include "lumio/Expression.h"

#include <algorithm>
#include <array>

namespace lumio
{
/** N values held inline, aligned and padded to S values for the kernels. All S start at zero.
    Arithmetic may write to the padding; nothing reads it as a value.
*/
template <typename T, std::size_t N, std::size_t S = paddedSize<T> (N)>
class Array
{
public:
    static_assert (S >= N);

    using value_type = T;
    static constexpr bool ownsWholeBlocks = S >= paddedSize<T> (N);

    constexpr Array() = default;

    /** From exactly N values. */
    template <std::convertible_to<T>... Values>
    requires (sizeof...(Values) == N && N > 1) constexpr Array (Values... values)
        : storage { static_cast<T> (values)... }
    {}

    template <Term Source>
    Array (const Source& expression) noexcept
    {
        evaluate (*this, expression);
    }

    template <Term Source>
    Array& operator= (const Source& expression) noexcept
    {
        evaluate (*this, expression);
        return *this;
    }

    /** Becomes a - b, with zeros in the padding. */
    Array& assignDifference (const Array& a, const Array& b) noexcept
    {
        *this = a - b;
        std::fill (storage.begin() + N, storage.end(), T {});
        return *this;
    }

    /** Sets the padding too. */
    constexpr void fill (const T& value) { storage.fill (value); }

    static constexpr std::size_t size() noexcept { return N; }

    constexpr T& operator[] (std::size_t index) noexcept { return storage[index]; }
    constexpr const T& operator[] (std::size_t index) const noexcept { return storage[index]; }

    constexpr T* data() noexcept { return storage.data(); }
    constexpr const T* data() const noexcept { return storage.data(); }
    constexpr T* begin() noexcept { return data(); }
    constexpr const T* begin() const noexcept { return data(); }
    constexpr T* end() noexcept { return data() + N; }
    constexpr const T* end() const noexcept { return data() + N; }

    constexpr const T& front() const noexcept { return storage[0]; }
    constexpr const T& back() const noexcept { return storage[N - 1]; }

    constexpr bool operator== (const Array& other) const { return std::equal (begin(), end(), other.begin()); }

private:
    alignas (blockSizeInBytes) std::array<T, S> storage {};
};
} // namespace lumio
