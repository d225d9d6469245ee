#pragma once

#include <string>

namespace vexa
{
/** What an editor writes a value with, as UTF-8. Hosts get plain ASCII. */
namespace valueTextSymbols
{
inline constexpr const char* thinSpace = "\xE2\x80\x89";
inline constexpr const char* minusSign = "\xE2\x88\x92";
} // namespace valueTextSymbols

/** A value's display text, in pieces so that the host and the editor can each join them in their own way. */
struct ParameterValueText
{
    /** A word or a message that stands alone. */
    explicit ParameterValueText (std::string label);

    /** A number, whose digits carry no sign. */
    ParameterValueText (std::string prefix, bool isNegative, std::string digits, std::string unit);

    /** The text for the host, such as "mid" or "-3 dB". */
    std::string toString() const;

    bool isLabel = false;
    bool isNegative = false;
    std::string prefix, value, unit;
};
} // namespace vexa
