#pragma once

#include "lumio/Lanes.h"

#include <algorithm>
#include <concepts>
#include <limits>
#include <type_traits>

namespace lumio
{
/** Something that yields floats by index, a register at a time: an expression, or a leaf of one.

    `isPadded` says that it may be read to the end of the block that holds its last element, and `hasVectorForms`
    that `load` takes Float4 and Float8 as well as float.
*/
template <typename T>
concept Term = requires (const T& term, float& value, std::size_t index)
{
    {
        T::isPadded
        } -> std::convertible_to<bool>;
    {
        T::hasVectorForms
        } -> std::convertible_to<bool>;
    term.size();
    term.load (value, index);
};

/** A Vector, Array or Span of floats. */
template <typename T>
concept FloatContainer = std::same_as<typename T::value_type, float> && requires
{
    T::ownsWholeBlocks;
};

template <typename T>
concept Sequence = Term<T> || FloatContainer<T>;

template <typename T>
concept Operand = Sequence<T> || std::is_arithmetic_v<T>;

namespace detail
{
template <bool padded>
struct ContainerTerm
{
    static constexpr bool isPadded = padded, hasVectorForms = true;

    std::size_t size() const noexcept { return count; }

    template <typename Lanes>
    LUMIO_KERNEL void load (Lanes& lanes, std::size_t index) const noexcept
    {
        loadLanes (lanes, data + index);
    }

    const float* data;
    std::size_t count;
};

struct ScalarTerm
{
    static constexpr bool isPadded = true, hasVectorForms = true;

    std::size_t size() const noexcept { return std::numeric_limits<std::size_t>::max(); }

    template <typename Lanes>
    LUMIO_KERNEL void load (Lanes& lanes, std::size_t) const noexcept
    {
        lanes = value - Lanes {}; // Broadcasts; unlike adding zero, it keeps the sign of -0.
    }

    float value;
};

template <Operand T>
auto toTerm (const T& operand) noexcept
{
    if constexpr (Term<T>)
        return operand;
    else if constexpr (FloatContainer<T>)
        return ContainerTerm<T::ownsWholeBlocks> { operand.data(), operand.size() };
    else
        return ScalarTerm { static_cast<float> (operand) };
}

template <Operand T>
using TermFor = decltype (toTerm (std::declval<T>()));

enum class Operation
{
    add,
    subtract,
    multiply,
    divide
};

template <bool destinationIsPadded>
struct EvaluationKernel
{
    template <typename Lanes, Term Source>
    LUMIO_KERNEL static void run (float* destination, std::size_t size, Source source) noexcept
    {
        constexpr auto width = numLanes<Lanes>;
        const auto endOfBlocks = destinationIsPadded && Source::isPadded ? roundUp (size, width) : size - size % width;

        fill<Lanes> (destination, 0, endOfBlocks, source);
        fill<float> (destination, endOfBlocks, size, source);
    }

    template <typename Lanes, Term Source>
    LUMIO_KERNEL static void
    fill (float* destination, std::size_t begin, std::size_t end, const Source& source) noexcept
    {
        for (auto i = begin; i < end; i += numLanes<Lanes>)
        {
            Lanes lanes;
            source.load (lanes, i);
            storeLanes (lanes, destination + i);
        }
    }
};
} // namespace detail

/** Element-wise arithmetic that has been written but not yet computed, such as `(x - mean) * weights`.

    Constructing or assigning a container from it computes it in one pass, with no temporaries, rounding after each
    operation so that all forms agree to the bit. It is as long as its shortest operand. It points at its operands,
    so use it within the statement that makes it.
*/
template <detail::Operation operation, Term Left, Term Right>
struct Expression
{
    static constexpr bool isPadded = Left::isPadded && Right::isPadded;
    static constexpr bool hasVectorForms = Left::hasVectorForms && Right::hasVectorForms;

    std::size_t size() const noexcept { return std::min (left.size(), right.size()); }

    template <typename Lanes>
    LUMIO_KERNEL void load (Lanes& lanes, std::size_t index) const noexcept
    {
        Lanes other;
        left.load (lanes, index);
        right.load (other, index);

        if constexpr (operation == detail::Operation::add)
            lanes += other;
        else if constexpr (operation == detail::Operation::subtract)
            lanes -= other;
        else if constexpr (operation == detail::Operation::multiply)
            lanes *= other;
        else
            lanes /= other;
    }

    Left left;
    Right right;
};

/** Computes a source into a container without resizing it, as far as both reach. The destination may be one of the
    operands, but must not overlap one at an offset. Never allocates.
*/
template <typename Destination, Operand Source>
requires FloatContainer<std::remove_cvref_t<Destination>>
void evaluate (Destination&& destination, const Source& source) noexcept
{
    using Padded = detail::EvaluationKernel<std::remove_cvref_t<Destination>::ownsWholeBlocks>;
    using Exact = detail::EvaluationKernel<false>;

    const auto term = detail::toTerm (source);
    const auto size = std::min (destination.size(), term.size());

    if constexpr (! detail::TermFor<Source>::hasVectorForms)
        Exact::run<float> (destination.data(), size, term);
    else if (size == destination.size())
        runKernel<Padded> (destination.data(), size, term);
    else
        runKernel<Exact> (destination.data(), size, term);
}

#define LUMIO_DEFINE_OPERATOR(symbol, compoundSymbol, operation)                                                       \
    template <Operand Left, Operand Right>                                                                             \
    requires Sequence<Left> || Sequence<Right>                                                                         \
    auto operator symbol (const Left& left, const Right& right) noexcept                                               \
    {                                                                                                                  \
        return Expression<detail::Operation::operation, detail::TermFor<Left>, detail::TermFor<Right>> {               \
            detail::toTerm (left), detail::toTerm (right)                                                              \
        };                                                                                                             \
    }                                                                                                                  \
                                                                                                                       \
    template <typename Left, Operand Right>                                                                            \
    requires FloatContainer<std::remove_cvref_t<Left>>                                                                 \
    decltype (auto) operator compoundSymbol (Left&& left, const Right& right) noexcept                                 \
    {                                                                                                                  \
        evaluate (left, left symbol right);                                                                            \
        return static_cast<Left&&> (left);                                                                             \
    }

LUMIO_DEFINE_OPERATOR (+, +=, add)
LUMIO_DEFINE_OPERATOR (-, -=, subtract)
LUMIO_DEFINE_OPERATOR (*, *=, multiply)
LUMIO_DEFINE_OPERATOR (/, /=, divide)

#undef LUMIO_DEFINE_OPERATOR
} // namespace lumio
