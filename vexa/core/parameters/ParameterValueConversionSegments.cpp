/*
 * Turns a value into text by one of two routes: a map lookup that finds a word, or a number split
 * into sign, digits, prefix and unit. The way back is uneven: the label table returns a value,
 * while the numeric segment only strips its own prefix and unit and leaves the number to the
 * caller.
 */
#include "vexa/core/parameters/ParameterValueConversionSegments.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace vexa
{
namespace
{
constexpr int defaultDecimals = 6;
// Counts the point and the decimals too, so six decimals leave room for 25 digits ahead of the
// point.
constexpr std::size_t maximumNumberLength = 32;

// Bytes outside A to Z pass unchanged, so UTF-8 sequences have to match exactly, and no locale
// plays a part.
char toLowerAscii (char c) noexcept
{
    return 'A' <= c && c <= 'Z' ? static_cast<char> (c - 'A' + 'a') : c;
}

std::string printFixed (float magnitude, int decimals)
{
    std::array<char, maximumNumberLength> buffer;
    const auto [end, error] =
        std::to_chars (buffer.data(), buffer.data() + buffer.size(), static_cast<double> (magnitude),
                       std::chars_format::fixed, std::min (decimals, static_cast<int> (buffer.size())));

    // On failure the buffer's content is unspecified, so the error's message stands in for the
    // digits.
    return error == std::errc() ? std::string (buffer.data(), end) : std::make_error_code (error).message();
}
} // namespace

template <ParameterType T>
LUTParameterValueConversion<T>::LUTParameterValueConversion (T first,
                                                             T last,
                                                             const ValueLabelList<T>& initialLabels,
                                                             std::string fallback)
    : ParameterValueConversionSegment<T> (first, last, std::move (fallback))
{
    for (const auto& [value, label] : initialLabels)
        setLabel (value, label);
}

template <ParameterType T>
ParameterValueText LUTParameterValueConversion<T>::toText (T value) const
{
    // The second test is for NaN, which a map takes to be equivalent to any key.
    const auto found = labels.find (value);
    return ParameterValueText (found != labels.end() && found->first == value ? found->second : this->fallbackText);
}

template <ParameterType T>
std::optional<T> LUTParameterValueConversion<T>::fromText (std::string_view text) const
{
    // The map runs in ascending order of value, so if 0, 1 and 2 are all labelled "n/a", the
    // answer is 0.
    for (const auto& [value, label] : labels)
        if (std::ranges::equal (label, text, {}, toLowerAscii, toLowerAscii))
            return value;

    return std::nullopt;
}

template <ParameterType T>
void LUTParameterValueConversion<T>::setLabel (T value, std::string_view label)
{
    labels[value] = label;
}

template <ParameterType T>
RangedParameterValueConversion<T>::RangedParameterValueConversion (T first,
                                                                   T last,
                                                                   std::string prefixText,
                                                                   std::string unitText,
                                                                   int numDecimals,
                                                                   float displayFactor,
                                                                   std::string fallback) requires std::same_as<T, float>
    : ParameterValueConversionSegment<T> (first, last, std::move (fallback)),
      prefix (std::move (prefixText)),
      unit (std::move (unitText)),
      decimals (numDecimals < 0 ? defaultDecimals : numDecimals),
      factor (displayFactor)
{}

template <ParameterType T>
RangedParameterValueConversion<T>::RangedParameterValueConversion (
    T first, T last, std::string prefixText, std::string unitText, std::string fallback) requires std::same_as<T, int>
    : ParameterValueConversionSegment<T> (first, last, std::move (fallback)),
      prefix (std::move (prefixText)),
      unit (std::move (unitText))
{}

template <ParameterType T>
ParameterValueText RangedParameterValueConversion<T>::toText (T value) const
{
    if constexpr (std::same_as<T, float>)
    {
        const auto scaled = value * factor;
        const auto magnitude = std::abs (scaled);
        return { prefix, scaled != magnitude, printFixed (magnitude, decimals), unit };
    }
    else
    {
        // Widened first because the magnitude of the lowest 32-bit int, 2147483648, does not fit
        // in an int.
        return { prefix, value < 0, std::to_string (std::abs (static_cast<std::int64_t> (value))), unit };
    }
}

// The result is a view into the caller's text. With the unit "Hz", "1.5 kHz" becomes "1.5 k": the
// k stays for the caller to read.
template <ParameterType T>
std::string_view RangedParameterValueConversion<T>::trim (std::string_view text) const noexcept
{
    constexpr auto blanks = " \n";

    if (text.starts_with (prefix))
        text.remove_prefix (prefix.size());

    if (text.ends_with (unit))
        text.remove_suffix (unit.size());

    // A blank text gives npos, which the minimum turns into the text's length, as remove_prefix
    // must not go past the end.
    text.remove_prefix (std::min (text.find_first_not_of (blanks), text.size()));
    // If nothing is left, npos + 1 wraps to 0 and the result is empty.
    return text.substr (0, text.find_last_not_of (blanks) + 1);
}

// The template bodies are in this source file, so other files can link only with the types
// instantiated here.
template class LUTParameterValueConversion<float>;
template class LUTParameterValueConversion<int>;
template class LUTParameterValueConversion<bool>;
template class RangedParameterValueConversion<float>;
template class RangedParameterValueConversion<int>;
} // namespace vexa
