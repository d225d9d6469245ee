/*
 * Keeps elements in a std::vector whose allocator aligns the storage to at least 32 bytes and
 * rounds it up to whole 32-byte blocks, so that a kernel can work in full registers up to and over
 * the last element. Assigning an expression first sets the size and then lets evaluate() fill the
 * elements. Growth by resize() and push_back() is decided in growToHold(), which reserves the room
 * before the std::vector needs it.
 */
#pragma once

#include "lumio/Expression.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <new>
#include <vector>

namespace lumio
{
/** Hands out aligned storage in whole blocks, so that element-wise kernels need no scalar tail. */
template <typename T>
struct DefaultVectorAllocator
{
    using value_type = T;

    DefaultVectorAllocator() = default;

    template <typename Other>
    DefaultVectorAllocator (const DefaultVectorAllocator<Other>&) noexcept
    {}

    T* allocate (std::size_t count)
    {
        // Five floats take 20 bytes, which become one block of 32, and the last 12 bytes are the
        // padding that is zeroed below.
        const auto numBytes = roundUp (count * sizeof (T), blockSizeInBytes);
        auto* block = static_cast<std::byte*> (::operator new (numBytes, alignment()));

        // Kernels compute on the padding, where a stray denormal would slow them down.
        std::fill (block + count * sizeof (T), block + numBytes, std::byte {});
        return reinterpret_cast<T*> (block);
    }

    // Memory from the aligned operator new has to go back with the same alignment, so both calls
    // use alignment().
    void deallocate (T* block, std::size_t) noexcept { ::operator delete (block, alignment()); }

    // Staying one block below PTRDIFF_MAX means that rounding a permitted size up to whole blocks
    // cannot overflow.
    static constexpr std::size_t max_size() noexcept { return (PTRDIFF_MAX - blockSizeInBytes) / sizeof (T); }

    // The allocator has no state, so any two are equal and storage can move between vectors
    // without copying elements.
    bool operator== (const DefaultVectorAllocator&) const = default;

private:
    static constexpr std::align_val_t alignment()
    {
        // An element type with a stricter alignment than a block keeps its own.
        return std::align_val_t (std::max (blockSizeInBytes, alignof (T)));
    }
};

namespace detail
{
[[noreturn]] void throwVectorTooLong();
[[noreturn]] void throwOutOfRange (std::size_t size, std::size_t index);
} // namespace detail

/** A dynamic vector whose storage is aligned and padded for the kernels. New elements are zero, and the capacity
    grows by half. Whatever would make it too long throws std::length_error and leaves it as it was.
*/
template <typename T, template <typename> typename Allocator = DefaultVectorAllocator>
class Vector
{
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;
    // This holds for whatever Allocator is chosen, so a replacement must also hand out aligned
    // storage in whole blocks.
    static constexpr bool ownsWholeBlocks = true;

    Vector() = default;
    // Parentheses and braces differ: Vector<float> (3) holds three zeros, whereas Vector<float>
    // {3} holds the single element 3.
    explicit Vector (std::size_t size) : storage (checked (size)) {}
    Vector (std::size_t size, const T& value) : storage (checked (size), value) {}
    Vector (std::initializer_list<T> values) : storage (values) {}

    template <std::input_iterator Iterator>
    Vector (Iterator first, Iterator last) : storage (first, last)
    {}

    template <Term Source>
    Vector (const Source& expression)
    {
        *this = expression;
    }

    /** Takes the expression's size, and so allocates only if the capacity is smaller than that. */
    template <Term Source>
    Vector& operator= (const Source& expression)
    {
        // The size has to be right before evaluate() writes through the vector. Elements added
        // here are zeroed first.
        resize (expression.size());
        evaluate (*this, expression);
        return *this;
    }

    template <std::input_iterator Iterator>
    void assign (Iterator first, Iterator last)
    {
        storage.assign (first, last);
    }

    void assign (std::size_t newSize, const T& value) { storage.assign (checked (newSize), value); }
    void fill (const T& value) { std::fill (begin(), end(), value); }

    /** Shrinking keeps the storage. */
    void resize (std::size_t newSize)
    {
        // Reserving first means that the call below finds enough capacity and does not apply the
        // library's own growth factor.
        growToHold (newSize);
        storage.resize (newSize);
    }

    void reserve (std::size_t newCapacity) { storage.reserve (checked (newCapacity)); }

    // Taking the value by copy allows `v.push_back (v[0])`: the copy is made before growToHold()
    // can move the storage and leave a reference dangling.
    void push_back (T value)
    {
        growToHold (size() + 1);
        storage.push_back (std::move (value));
    }

    /** Frees the storage. */
    void clear() noexcept { storage = Storage(); }

    std::size_t size() const noexcept { return storage.size(); }
    std::size_t capacity() const noexcept { return storage.capacity(); }
    bool empty() const noexcept { return storage.empty(); }

    // The index is not checked and must be below size(); at() is the checked form.
    T& operator[] (std::size_t index) noexcept { return storage[index]; }
    const T& operator[] (std::size_t index) const noexcept { return storage[index]; }

    /** Throws std::out_of_range past the end. */
    T& at (std::size_t index) { return storage[checkedIndex (index)]; }
    const T& at (std::size_t index) const { return storage[checkedIndex (index)]; }

    T& front() noexcept { return storage.front(); }
    const T& front() const noexcept { return storage.front(); }
    T& back() noexcept { return storage.back(); }
    const T& back() const noexcept { return storage.back(); }

    // The pointer, like the iterators made from it, is invalid once the storage is reallocated or
    // cleared.
    T* data() noexcept { return storage.data(); }
    const T* data() const noexcept { return storage.data(); }
    T* begin() noexcept { return data(); }
    const T* begin() const noexcept { return data(); }
    T* end() noexcept { return data() + size(); }
    const T* end() const noexcept { return data() + size(); }

    bool operator== (const Vector& other) const { return storage == other.storage; }

private:
    using Storage = std::vector<T, Allocator<T>>;

    // Static, and asked of an empty vector, because the constructors need the limit before
    // `storage` exists.
    static std::size_t maximumSize() noexcept { return Storage().max_size(); }

    // Returns the size it was given, so that the check fits into a constructor's initialiser,
    // ahead of any allocation.
    static std::size_t checked (std::size_t size)
    {
        if (size > maximumSize())
            detail::throwVectorTooLong();

        return size;
    }

    std::size_t checkedIndex (std::size_t index) const
    {
        if (index >= size())
            detail::throwOutOfRange (size(), index);

        return index;
    }

    void growToHold (std::size_t newSize)
    {
        // From a capacity of 10, a request for 11 reserves 15 and one for 40 reserves 40. At a
        // capacity of 1 half rounds down to 0, and the requested size ensures progress. Only the
        // growth by half is capped, so a request beyond the limit still reaches checked() in
        // reserve() and throws before anything has changed.
        if (newSize > capacity())
            reserve (std::max (newSize, std::min (capacity() + capacity() / 2, maximumSize())));
    }

    Storage storage;
};
} // namespace lumio
