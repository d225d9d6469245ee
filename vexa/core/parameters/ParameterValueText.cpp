/*
 * Holds a value's text as a lone label or as a number's pieces, and joins those for the host.
 */
#include "vexa/core/parameters/ParameterValueText.h"

#include <utility>

namespace vexa
{
ParameterValueText::ParameterValueText (std::string label) : isLabel (true), value (std::move (label)) {}

ParameterValueText::ParameterValueText (std::string prefixText, bool negative, std::string digits, std::string unitText)
    : isNegative (negative),
      prefix (std::move (prefixText)),
      value (std::move (digits)),
      unit (std::move (unitText))
{}

std::string ParameterValueText::toString() const
{
    if (isLabel)
        return value;

    // An empty prefix or unit brings no space with it; a prefix goes ahead of the minus sign.
    return (prefix.empty() ? "" : prefix + ' ') + (isNegative ? "-" : "") + value + (unit.empty() ? "" : ' ' + unit);
}
} // namespace vexa
