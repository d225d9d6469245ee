/*
 * Walks through text sequence by sequence, keeping a well-formed one whole and otherwise trading a
 * single byte for U+FFFD.
 */
#include "vexa/core/Utf8.h"

#include <bit>

namespace vexa
{
namespace
{
/** The length of the well-formed sequence that the bytes begin with, or 0. */
size_t measureSequence (std::string_view bytes)
{
    const auto lead = (unsigned char) bytes.front();
    const auto length = (size_t) std::countl_one (lead);

    if (length == 0)
        return 1;

    if (length == 1 || length > 4 || length > bytes.size())
        return 0;

    // The shifted mask leaves the lead byte's payload: E2 82 AC starts from 0xe2 & 0x0f = 2 and
    // ends as 0x20ac.
    char32_t codePoint = lead & (0x7fu >> length);

    for (const auto continuation : bytes.substr (1, length - 1))
    {
        if ((continuation & 0xc0) != 0x80)
            return 0;

        codePoint = (codePoint << 6) | (char32_t) (continuation & 0x3f);
    }

    // Overlong forms are refused: C0 80 decodes to 0, below the 0x80 that two bytes must reach.
    constexpr char32_t smallestOfLength[] = { 0, 0, 0x80, 0x800, 0x10000 };
    const auto isSurrogate = codePoint >= 0xd800 && codePoint <= 0xdfff;

    return codePoint >= smallestOfLength[length] && codePoint <= 0x10ffff && ! isSurrogate ? length : 0;
}
} // namespace

std::string replaceInvalidUtf8 (std::string_view bytes)
{
    constexpr std::string_view replacementCharacter = "\xef\xbf\xbd";
    std::string text;

    while (! bytes.empty())
    {
        const auto length = measureSequence (bytes);
        text += length > 0 ? bytes.substr (0, length) : replacementCharacter;
        // Skipping one byte resumes the check at the next, so a cut-off E2 82 yields two
        // replacements.
        bytes.remove_prefix (length > 0 ? length : 1);
    }

    return text;
}
} // namespace vexa
