#pragma once

#include "vexa/core/parameters/ParameterValue.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace vexa
{
enum class ParameterAutomation
{
    none = 0,
    automatable = 2
};

/** The constant description of a parameter, by which everything else addresses it. */
template <ParameterType T>
struct ParameterSpecConstants
{
    using ValueType = T;

    std::string_view id;
    ParameterAutomation automation = ParameterAutomation::automatable;
    std::string_view name; // as the host shows it
    std::string_view label {};
    int versionHint = 1;
    T defaultValue;
    T min, max, interval;

    constexpr T clamp (T value) const noexcept { return std::clamp (value, min, max); }

    /** Clamps the value and rounds it to the nearest step, upwards if it lies halfway. */
    T snapToLegalValue (T value) const noexcept
    {
        const auto step = static_cast<double> (interval);
        return static_cast<T> (std::floor (static_cast<double> (clamp (value) - min) / step + 0.5) * step) + min;
    }
};

/** A switch has no range, and both of its values are legal. */
template <>
struct ParameterSpecConstants<bool>
{
    using ValueType = bool;

    std::string_view id;
    ParameterAutomation automation = ParameterAutomation::automatable;
    std::string_view name;
    std::string_view label {};
    int versionHint = 1;
    bool defaultValue;

    constexpr bool clamp (bool value) const noexcept { return value; }
    constexpr bool snapToLegalValue (bool value) const noexcept { return value; }
};
} // namespace vexa
