#include "tarn/core/utilities/Variant.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <utility>

namespace tarn
{
namespace
{
constexpr std::string_view textTypeName = "std::basic_string_view<char,struct std::char_traits<char> >";
constexpr std::string_view heapTypeName = "tarn::Variant::AllocatedMemory";
constexpr std::string_view inPlaceTypeName = "std::array<char,16>";

template <typename Form, typename Storage>
auto& access (Storage& storage, std::string_view typeName)
{
    if (auto* form = std::get_if<Form> (&storage))
        return *form;

    throw Variant::BadAccess (typeName);
}

size_t multiplySizes (size_t a, size_t b)
{
    if (b != 0 && a > std::numeric_limits<size_t>::max() / b)
        throw std::bad_array_new_length();

    return a * b;
}
} // namespace

size_t sizeOf (VariantType type)
{
    switch (type)
    {
        case VariantType::float32:
        case VariantType::int32:
        case VariantType::uint32: return 4;

        case VariantType::float64:
        case VariantType::complexFloat32:
        case VariantType::int64:
        case VariantType::uint64: return 8;

        case VariantType::complexFloat64: return 16;

        case VariantType::empty:
        case VariantType::text: break;
    }

    throw std::invalid_argument ("tarn::sizeOf is only valid to use on numeric VariantType arguments");
}

Variant::BadAccess::BadAccess (std::string_view storageTypeName)
    : std::runtime_error ("Error accessing Variant as " + std::string (storageTypeName))
{}

Variant::AllocatedMemory::AllocatedMemory (size_t numBytes)
{
    resize (numBytes);
}

Variant::AllocatedMemory::AllocatedMemory (const AllocatedMemory& other) : AllocatedMemory (other.byteCount)
{
    std::copy_n (other.block, byteCount, block);
}

Variant::AllocatedMemory::AllocatedMemory (AllocatedMemory&& other) noexcept
    : byteCount (std::exchange (other.byteCount, 0)),
      block (std::exchange (other.block, nullptr))
{}

Variant::AllocatedMemory& Variant::AllocatedMemory::operator= (AllocatedMemory other) noexcept
{
    std::swap (byteCount, other.byteCount);
    std::swap (block, other.block);
    return *this;
}

Variant::AllocatedMemory::~AllocatedMemory()
{
    std::free (block);
}

void Variant::AllocatedMemory::resize (size_t numBytes)
{
    if (numBytes == byteCount)
        return;

    // What realloc does with a size of 0 depends on the platform.
    auto* resized = static_cast<char*> (std::realloc (block, std::max<size_t> (numBytes, 1)));

    if (resized == nullptr)
        throw std::bad_alloc();

    std::fill (resized + std::min (byteCount, numBytes), resized + numBytes, '\0');
    block = resized;
    byteCount = numBytes;
}

Variant::Variant (size_t numRows, size_t numColumns, VariantType elementType) : type (elementType)
{
    if (numRows != 1 || numColumns != 1)
        setMatrix (elementType, numRows, numColumns);
}

Variant::Variant (std::string_view text) : type (VariantType::text)
{
    setText (text);
}

Variant::Variant (Variant&& other) noexcept
{
    *this = std::move (other);
}

Variant& Variant::operator= (Variant&& other) noexcept
{
    storage = std::exchange (other.storage, {});
    rows = std::exchange (other.rows, 1);
    columns = std::exchange (other.columns, 1);
    type = std::exchange (other.type, VariantType::empty);
    return *this;
}

size_t Variant::setMatrix (VariantType elementType, size_t numRows, size_t numColumns)
{
    const auto numBytes = multiplySizes (multiplySizes (numRows, numColumns), sizeOf (elementType));

    allocate (numBytes);
    rows = numRows;
    columns = numColumns;
    type = elementType;
    return numBytes;
}

void Variant::setText (std::string_view text)
{
    // The new storage is filled before the old one goes, because the text may be a view of this variant.
    const auto store = [&] (auto zeros)
    {
        text.copy (zeros.data(), text.size());
        storage = std::move (zeros);
    };

    if (text.size() < std::tuple_size_v<InPlaceBytes>)
        store (InPlaceBytes {});
    else
        store (AllocatedMemory (text.size() + 1));

    rows = columns = 1;
}

std::string_view Variant::getText() const
{
    if (type != VariantType::text)
        throw BadAccess (textTypeName);

    if (const auto* memory = std::get_if<AllocatedMemory> (&storage))
        return { memory->data(), std::max<size_t> (memory->size(), 1) - 1 };

    const auto& bytes = getInPlaceBytes();
    return { bytes.begin(), std::ranges::find (bytes, '\0') };
}

Variant::AllocatedMemory& Variant::getAllocatedMemory()
{
    return access<AllocatedMemory> (storage, heapTypeName);
}

const Variant::AllocatedMemory& Variant::getAllocatedMemory() const
{
    return access<AllocatedMemory> (storage, heapTypeName);
}

Variant::InPlaceBytes& Variant::getInPlaceBytes()
{
    return access<InPlaceBytes> (storage, inPlaceTypeName);
}

const Variant::InPlaceBytes& Variant::getInPlaceBytes() const
{
    return access<InPlaceBytes> (storage, inPlaceTypeName);
}

size_t Variant::getNumAllocatedBytes() const noexcept
{
    const auto* memory = std::get_if<AllocatedMemory> (&storage);
    return memory != nullptr ? memory->size() : 0;
}

void Variant::allocate (size_t numBytes)
{
    if (auto* memory = std::get_if<AllocatedMemory> (&storage))
        memory->resize (numBytes);
    else
        storage = AllocatedMemory (numBytes);
}

void Variant::release() noexcept
{
    if (isAllocated())
        storage = InPlaceBytes {};
}
} // namespace tarn
