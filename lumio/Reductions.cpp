/*
 * Folds a run of floats into one value with a single kernel shared by sum, min and max, while mean
 * divides the sum. A rule supplies a start value and the step that merges one set of lanes into
 * another. The kernel applies it to whole registers, merges the lanes into one float, and then
 * takes in the elements that fill no register.
 */
#include "lumio/Reductions.h"

#include <limits>

namespace lumio
{
namespace
{
struct Sum
{
    static constexpr float start = 0.0f;

    template <typename Lanes>
    LUMIO_KERNEL static void take (Lanes& result, const Lanes& next) noexcept
    {
        result += next;
    }
};

struct Minimum
{
    static constexpr float start = std::numeric_limits<float>::max();

    template <typename Lanes>
    LUMIO_KERNEL static void take (Lanes& result, const Lanes& next) noexcept
    {
        // A comparison with NaN is false, so a NaN in `next` leaves `result` as it was. Swapping
        // the operands would let it through.
        result = next < result ? next : result;
    }
};

struct Maximum
{
    static constexpr float start = std::numeric_limits<float>::lowest();

    template <typename Lanes>
    LUMIO_KERNEL static void take (Lanes& result, const Lanes& next) noexcept
    {
        result = next > result ? next : result;
    }
};

template <typename Rule>
struct ReductionKernel
{
    template <typename Lanes>
    LUMIO_KERNEL static float run (const float* values, std::size_t size) noexcept
    {
        // With 19 values and eight lanes the blocks end at 16, and the tail covers elements 16 to
        // 18. The scalar form gets 0 here, so its tail is the whole input.
        const auto endOfBlocks = numLanes<Lanes> > 1 ? size - size % numLanes<Lanes> : 0;

        float tail;
        accumulate (tail, values, endOfBlocks, size);

        if constexpr (numLanes<Lanes> == 1)
        {
            return tail;
        }
        else
        {
            Lanes lanes;
            accumulate (lanes, values, 0, endOfBlocks);

            auto result = combine (lanes);
            Rule::take (result, tail);
            return result;
        }
    }

    template <typename Lanes>
    LUMIO_KERNEL static void
    accumulate (Lanes& result, const float* values, std::size_t begin, std::size_t end) noexcept
    {
        // Subtracting zero lanes spreads the scalar start value over every lane, and works for a
        // plain float too.
        result = Rule::start - Lanes {};

        for (auto i = begin; i < end; i += numLanes<Lanes>)
        {
            Lanes next;
            loadLanes (next, values + i);
            Rule::take (result, next);
        }
    }

    template <typename Lanes>
    LUMIO_KERNEL static float combine (const Lanes& l) noexcept
    {
        auto result = Rule::start;

        if constexpr (std::is_same_v<Rule, Sum> && numLanes<Lanes> == 8)
            result += ((l[0] + l[4]) + (l[2] + l[6])) + ((l[1] + l[5]) + (l[3] + l[7]));
        else
            for (std::size_t lane = 0; lane < numLanes<Lanes>; ++lane)
                Rule::take (result, float { l[lane] });

        return result;
    }
};
} // namespace

float sum (Span<const float> values) noexcept
{
    return runKernel<ReductionKernel<Sum>> (values.data(), values.size());
}

float mean (Span<const float> values) noexcept
{
    // Without values this is 0 / 0, which gives the NaN.
    return sum (values) / static_cast<float> (values.size());
}

float min (Span<const float> values) noexcept
{
    return runKernel<ReductionKernel<Minimum>> (values.data(), values.size());
}

float max (Span<const float> values) noexcept
{
    return runKernel<ReductionKernel<Maximum>> (values.data(), values.size());
}
} // namespace lumio
