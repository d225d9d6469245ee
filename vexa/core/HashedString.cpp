/*
 * Hashes texts with XXH3-64 as they are set.
 */
#include "vexa/core/HashedString.h"

#include <xxhash.h>

namespace vexa
{
// `text` is declared before `hash`, so it is already filled when hashOf() reads it.
HashedString::HashedString (std::string textToHash) : text (std::move (textToHash)), hash (hashOf (text)) {}

HashedString& HashedString::operator= (const std::string& newText)
{
    text = newText;
    hash = hashOf (text);
    return *this;
}

std::uint64_t HashedString::hashOf (std::string_view bytes) noexcept
{
    return XXH3_64bits (bytes.data(), bytes.size());
}
} // namespace vexa
