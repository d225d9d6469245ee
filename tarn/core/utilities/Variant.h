#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <variant>

namespace tarn
{
enum class VariantType : std::uint8_t
{
    empty,
    float32,
    float64,
    complexFloat32,
    complexFloat64,
    int32,
    uint32,
    int64,
    uint64,
    text
};

/** The bytes that one element takes. Throws std::invalid_argument unless the type is numeric. */
size_t sizeOf (VariantType type);

/** A number, a vector or matrix of numbers, or a text. Scalars and texts of up to 15 characters need no heap.

    Whatever allocates throws std::bad_alloc when it cannot, and leaves the variant as it was.
*/
class Variant
{
public:
    /** Thrown when a variant is read as something that it does not hold. */
    struct BadAccess : std::runtime_error
    {
        explicit BadAccess (std::string_view storageTypeName);
    };

    /** A block of the C heap. A copy gets a block of its own. */
    class AllocatedMemory
    {
    public:
        explicit AllocatedMemory (size_t numBytes);
        AllocatedMemory (const AllocatedMemory& other);
        AllocatedMemory (AllocatedMemory&& other) noexcept;
        AllocatedMemory& operator= (AllocatedMemory other) noexcept;
        ~AllocatedMemory();

        /** Keeps the bytes that fit. New ones are zero. */
        void resize (size_t numBytes);

        size_t size() const noexcept { return byteCount; }
        char* data() noexcept { return block; }
        const char* data() const noexcept { return block; }

    private:
        size_t byteCount = 0;
        char* block = nullptr;
    };

    using InPlaceBytes = std::array<char, 16>;

    Variant() = default;

    /** Zeros in the given shape. Only a shape of 1 x 1 stays in place. */
    Variant (size_t rows, size_t columns, VariantType type);

    explicit Variant (std::string_view text);

    Variant (const Variant&) = default;
    Variant& operator= (const Variant&) = default;

    /** A move leaves the source empty. */
    Variant (Variant&& other) noexcept;
    Variant& operator= (Variant&& other) noexcept;

    VariantType getType() const noexcept { return type; }
    size_t getNumRows() const noexcept { return rows; }
    size_t getNumColumns() const noexcept { return columns; }

    /** Makes room on the heap for a matrix, and returns its size in bytes. */
    size_t setMatrix (VariantType elementType, size_t numRows, size_t numColumns);

    /** Makes room on the heap for a single column, and returns its size in bytes. */
    size_t setVector (VariantType elementType, size_t numElements) { return setMatrix (elementType, numElements, 1); }

    /** Replaces the characters and leaves the type alone: only the constructors make a variant a text. */
    void setText (std::string_view text);

    /** Throws BadAccess unless the type is VariantType::text. */
    std::string_view getText() const;

    /** Throw BadAccess unless the value is on the heap. */
    AllocatedMemory& getAllocatedMemory();
    const AllocatedMemory& getAllocatedMemory() const;

    /** Throw BadAccess unless the value is in place. */
    InPlaceBytes& getInPlaceBytes();
    const InPlaceBytes& getInPlaceBytes() const;

    bool isAllocated() const noexcept { return std::holds_alternative<AllocatedMemory> (storage); }
    size_t getNumAllocatedBytes() const noexcept;

    /** Switches to a heap block of this size, resizing the one it has, if any. */
    void allocate (size_t numBytes);

    /** Frees the heap block, if there is one. */
    void release() noexcept;

private:
    std::variant<InPlaceBytes, AllocatedMemory> storage;
    size_t rows = 1;
    size_t columns = 1;
    VariantType type = VariantType::empty;
};
} // namespace tarn
