#pragma once

#include "lumio/Expression.h"

#include <cmath>
#include <complex>
#include <limits>
#include <span>

/*  Element-wise functions. Each returns an expression: `levels = lumio::clamp (levels, -100.0f, 100.0f);` */
namespace lumio
{
namespace detail
{
template <Term Source, typename Function>
struct TransformTerm
{
    static constexpr bool isPadded = false, hasVectorForms = false;

    std::size_t size() const noexcept { return source.size(); }

    LUMIO_KERNEL void load (float& value, std::size_t index) const noexcept
    {
        source.load (value, index);
        value = function (value);
    }

    Source source;
    Function function;
};

struct PowerTerm
{
    static constexpr bool isPadded = false, hasVectorForms = true;

    std::size_t size() const noexcept { return values.size(); }

    template <typename Lanes>
    LUMIO_KERNEL void load (Lanes& lanes, std::size_t index) const noexcept
    {
        const auto* pairs = reinterpret_cast<const float*> (values.data() + index);

        Lanes a, b;
        loadLanes (a, pairs);
        loadLanes (b, pairs + numLanes<Lanes>);
        a *= a;
        b *= b;

        if constexpr (numLanes<Lanes> == 8)
        {
            // AVX shuffles only within each half of a register, so the halves are regrouped first.
            const auto low = __builtin_shufflevector (a, b, 0, 1, 2, 3, 8, 9, 10, 11);
            const auto high = __builtin_shufflevector (a, b, 4, 5, 6, 7, 12, 13, 14, 15);

            lanes = __builtin_shufflevector (low, high, 0, 2, 8, 10, 4, 6, 12, 14)
                    + __builtin_shufflevector (low, high, 1, 3, 9, 11, 5, 7, 13, 15);
        }
        else if constexpr (numLanes<Lanes> == 4)
        {
            lanes = __builtin_shufflevector (a, b, 0, 2, 4, 6) + __builtin_shufflevector (a, b, 1, 3, 5, 7);
        }
        else
        {
            lanes = a + b;
        }
    }

    std::span<const std::complex<float>> values;
};

/** A square root for constant expressions, by Newton's iteration. */
constexpr double sqrt (double x) noexcept
{
    using Limits = std::numeric_limits<double>;
    constexpr int maximumSteps = 100;

    if (! (x >= 0.0))
        return Limits::quiet_NaN();

    if (x < Limits::min())
        return 0.0;

    if (x == Limits::infinity() || x == 1.0)
        return x;

    auto scale = 1.0;

    for (; x > 4.0; x *= 0.25)
        scale *= 2.0;

    auto guess = x * 0.5;

    for (int step = 0; step < maximumSteps; ++step)
    {
        const auto error = (guess - x / guess) / (guess + 1.0);

        if (-Limits::min() < error && error < Limits::min())
            break;

        guess = (x / guess + guess) * 0.5;
    }

    return guess * scale;
}
} // namespace detail

/** function (x) for every element. An expression that contains this has only a scalar form. */
template <Sequence Source, std::invocable<float> Function>
auto transform (const Source& source, Function function) noexcept
{
    return detail::TransformTerm<detail::TermFor<Source>, Function> { detail::toTerm (source), function };
}

/** NaN stays NaN. */
template <Sequence Source>
auto clamp (const Source& source, float low, float high) noexcept
{
    return lumio::transform (source, [low, high] (float x) { return x > high ? high : (x < low ? low : x); });
}

template <Sequence Source>
auto log10 (const Source& source) noexcept
{
    return lumio::transform (source, [] (float x) { return std::log10 (x); });
}

inline constexpr float decibelFloor = -200.0f;

/** 20 log10 (x), no lower than decibelFloor. NaN, and so a negative x, gives NaN. */
template <Sequence Source>
auto decibels (const Source& magnitudes) noexcept
{
    return lumio::clamp (20.0f * lumio::log10 (magnitudes), decibelFloor, std::numeric_limits<float>::infinity());
}

template <Sequence Source>
auto squaredDeviation (const Source& source, float centre) noexcept
{
    return (source - centre) * (source - centre);
}

/** (re * re + im * im) * scale for every bin. */
inline auto power (std::span<const std::complex<float>> spectrum, float scale) noexcept
{
    return detail::PowerTerm { spectrum } * scale;
}
} // namespace lumio
