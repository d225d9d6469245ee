#pragma once

#include "vexa/proto/ForwardDeclarations.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace vexa
{
/** A UTF-8 text that travels with its XXH3-64 hash, and is compared by that hash alone. */
struct HashedString
{
    HashedString() = default;
    explicit HashedString (std::string textToHash);
    explicit HashedString (std::string_view textToHash) : HashedString (std::string (textToHash)) {}
    explicit HashedString (const char* textToHash) : HashedString (std::string (textToHash)) {}

    /** Takes the hash as it is given, whether or not it is that of the text. */
    HashedString (std::string givenText, std::uint64_t givenHash) : text (std::move (givenText)), hash (givenHash) {}

    /** Replaces the text and hashes it. */
    HashedString& operator= (const std::string& newText);

    bool operator== (const HashedString& other) const noexcept { return hash == other.hash; }
    std::strong_ordering operator<=> (const HashedString& other) const noexcept { return hash <=> other.hash; }

    /** Both directions copy the hash without computing it. */
    proto::HashedString toProto() const;
    static HashedString fromProto (const proto::HashedString& message);

    /** XXH3-64 with seed 0. */
    static std::uint64_t hashOf (std::string_view bytes) noexcept;

    static constexpr std::uint64_t hashOfEmptyText = 0x2d06800538d394c2;

    std::string text;
    std::uint64_t hash = hashOfEmptyText;
};
} // namespace vexa
