#pragma once

#include <string>
#include <string_view>

namespace vexa
{
/** Replaces every byte that does not belong to a well-formed UTF-8 sequence by U+FFFD. */
std::string replaceInvalidUtf8 (std::string_view bytes);
} // namespace vexa
