#pragma once

#include "vexa/core/parameters/ParameterValue.h"
#include "vexa/core/parameters/ParameterValueText.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vexa
{
/** Turns the values of one stretch of a parameter's range into text. */
template <ParameterType T>
class ParameterValueConversionSegment
{
public:
    /** Doesn't check the range: that is for whoever picks the segment. */
    virtual ParameterValueText toText (T value) const = 0;

    bool contains (T value) const noexcept { return start <= value && value <= end; }

    T start, end;             // both inclusive
    std::string fallbackText; // for a value that the segment cannot name

protected:
    ParameterValueConversionSegment (T first, T last, std::string fallback)
        : start (first),
          end (last),
          fallbackText (std::move (fallback))
    {}

    ~ParameterValueConversionSegment() = default;
};

/** Gives single values a word each, and reads those words back. */
template <ParameterType T>
class LUTParameterValueConversion final : public ParameterValueConversionSegment<T>
{
public:
    LUTParameterValueConversion (T start, T end, const ValueLabelList<T>& labels, std::string fallbackText);

    ParameterValueText toText (T value) const override;

    /** The lowest value whose label equals the text, whatever the case of its ASCII letters. */
    std::optional<T> fromText (std::string_view text) const;

    /** Adds or replaces a label. No other thread may be using the segment. */
    void setLabel (T value, std::string_view label);

    const std::map<T, std::string>& getLabels() const noexcept { return labels; }

private:
    std::map<T, std::string> labels;
};

/** Prints a float or an int as a number between a prefix and a unit. */
template <ParameterType T>
class RangedParameterValueConversion final : public ParameterValueConversionSegment<T>
{
public:
    /** Prints value * factor. A negative number of decimals means six. */
    RangedParameterValueConversion (T start,
                                    T end,
                                    std::string prefix,
                                    std::string unit,
                                    int decimals,
                                    float factor,
                                    std::string fallbackText) requires std::same_as<T, float>;

    RangedParameterValueConversion (
        T start, T end, std::string prefix, std::string unit, std::string fallbackText) requires std::same_as<T, int>;

    ParameterValueText toText (T value) const override;

    /** The text without this segment's prefix and unit, and without the spaces and line feeds around what is left. */
    std::string_view trim (std::string_view text) const noexcept;

private:
    std::string prefix, unit;
    int decimals = 0;
    float factor = 1.0f;
};
} // namespace vexa
