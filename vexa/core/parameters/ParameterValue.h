#pragma once

#include <concepts>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vexa
{
template <typename T>
concept ParameterType = std::same_as<T, float> || std::same_as<T, int> || std::same_as<T, bool>;

/** The value of any parameter, in the parameter's own units. */
using ParameterValue = std::variant<float, int, bool>;

/** Values, each with the word that stands for it. */
template <ParameterType T>
using ValueLabelList = std::vector<std::pair<T, std::string_view>>;

using ParameterValueLabels = std::variant<ValueLabelList<bool>, ValueLabelList<int>, ValueLabelList<float>>;

/** Numbered as on the wire. */
enum class ParameterGestureHint
{
    startOfGesture = 0,
    endOfGesture = 1
};

/** The value as a number, whatever its type. A switch is 0 or 1. */
inline float toFloat (const ParameterValue& value)
{
    return std::visit ([] (auto held) { return static_cast<float> (held); }, value);
}
} // namespace vexa
