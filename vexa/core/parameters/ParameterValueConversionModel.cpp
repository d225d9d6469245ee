#include "vexa/core/parameters/ParameterValueConversionModel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace vexa
{
namespace
{
std::string_view skip (std::string_view text, std::string_view characters)
{
    return text.substr (std::min (text.find_first_not_of (characters), text.size()));
}

float multiplierAtStartOf (std::string_view text)
{
    switch (text.empty() ? '\0' : text.front())
    {
        case 'g': return 1.0e6f; // a million, on purpose
        case 'k': return 1.0e3f;
        case 'm': return 1.0e-3f;
        default: return 1.0f;
    }
}

/** The nearest float to a number that is too large or too small to be one. */
float saturate (std::string_view number)
{
    const auto exponent = number.find_first_of ("eE");
    const auto isTiny =
        exponent != std::string_view::npos ? number[exponent + 1] == '-' : skip (number, "-0").starts_with ('.');
    const auto magnitude = isTiny ? 0.0f : std::numeric_limits<float>::infinity();
    return number.starts_with ('-') ? -magnitude : magnitude;
}

// Not strtof, whose decimal point follows the host's locale while our texts always have a full stop.
std::optional<float> readFloat (std::string_view text)
{
    text = skip (text, " \t\n\v\f\r");

    if (text.starts_with ('+') && ! text.starts_with ("+-"))
        text.remove_prefix (1);

    auto number = 0.0f;
    const auto [end, error] = std::from_chars (text.data(), text.data() + text.size(), number);

    if (error == std::errc::invalid_argument || std::isnan (number))
        return std::nullopt;

    const auto length = static_cast<std::size_t> (end - text.data());

    if (error == std::errc::result_out_of_range)
        number = saturate (text.substr (0, length));

    return number * multiplierAtStartOf (skip (text.substr (length), " "));
}

std::optional<int> readInt (std::string_view text)
{
    auto number = 0;
    const auto result = std::from_chars (text.data(), text.data() + text.size(), number);
    return result.ec == std::errc() ? std::optional (number) : std::nullopt;
}

template <ParameterType T>
std::optional<T> readNumber ([[maybe_unused]] std::string_view text)
{
    if constexpr (std::same_as<T, float>)
        return readFloat (text);
    else if constexpr (std::same_as<T, int>)
        return readInt (text);
    else
        return std::nullopt;
}
} // namespace

template <ParameterType T>
ParameterValueConversionModelForType<T>::ParameterValueConversionModelForType (
    const ParameterSpecConstants<T>* specToUse, std::vector<Segment> segmentsToUse, ParameterCurveType curve)
    : ParameterValueConversionModel (curve),
      spec (specToUse),
      segments (std::move (segmentsToUse))
{
    for (const auto& segment : segments)
    {
        std::visit ([this] (const auto& held) { segmentList.push_back (&held); }, segment);
        hasRangedSegment |= ! std::holds_alternative<LabelTable> (segment);
    }
}

template <ParameterType T>
ParameterValueText ParameterValueConversionModelForType<T>::toText (const ParameterValue& value) const
{
    const auto* typed = std::get_if<T> (&value);
    return typed != nullptr ? toText (*typed) : ParameterValueText ("invalid value type");
}

template <ParameterType T>
ParameterValue ParameterValueConversionModelForType<T>::fromText (std::string_view text,
                                                                  const ParameterValue& defaultValue) const
{
    const auto parsed = parse (text);
    return parsed.has_value() ? ParameterValue (spec->clamp (*parsed)) : defaultValue;
}

template <ParameterType T>
ParameterValueText ParameterValueConversionModelForType<T>::toText (T value) const
{
    const auto legalValue = spec->snapToLegalValue (value);

    for (const auto* segment : segmentList)
        if (segment->contains (legalValue))
            return segment->toText (legalValue);

    return ParameterValueText ("value out of range");
}

template <ParameterType T>
std::optional<T> ParameterValueConversionModelForType<T>::parse (std::string_view text) const
{
    for (const auto& segment : segments)
        if (const auto* table = std::get_if<LabelTable> (&segment))
            if (const auto value = table->fromText (text))
                return value;

    if (hasRangedSegment)
        if (const auto number = readNumber<T> (text))
            return spec->clamp (*number);

    return std::nullopt;
}

template <ParameterType T>
LUTParameterValueConversion<T>* ParameterValueConversionModelForType<T>::getSoleLUTSegment() noexcept
{
    return segments.size() == 1 ? std::get_if<LabelTable> (&segments.front()) : nullptr;
}

template <ParameterType T>
const LUTParameterValueConversion<T>* ParameterValueConversionModelForType<T>::getSoleLUTSegment() const noexcept
{
    return segments.size() == 1 ? std::get_if<LabelTable> (&segments.front()) : nullptr;
}

template class ParameterValueConversionModelForType<float>;
template class ParameterValueConversionModelForType<int>;
template class ParameterValueConversionModelForType<bool>;
} // namespace vexa
