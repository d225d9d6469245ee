#pragma once

#include <cmath>
#include <concepts>
#include <cstddef>

namespace view
{
/** A one-pole smoother for a float, or for each float of an array, that rises at one rate and falls at another. */
template <typename Values>
class RiseFallSmoother
{
public:
    /** The part of the remaining distance that one step covers. */
    struct Coefficients
    {
        float rise, fall;
    };

    RiseFallSmoother (const Values& initialState, Coefficients coefficientsToUse)
        : state (initialState),
          coefficients (coefficientsToUse)
    {}

    const Values& step (const Values& input) noexcept
    {
        if constexpr (std::floating_point<Values>)
            follow (state, input);
        else
            for (std::size_t i = 0; i < state.size(); ++i)
                follow (state[i], input[i]);

        return state;
    }

private:
    static constexpr float closeEnough = 1.0e-3f;

    void follow (float& value, float input) const noexcept
    {
        const auto k = input >= value ? coefficients.rise : coefficients.fall;
        value = (1.0f - k) * value + k * input;

        // Arriving lets the display come to rest, and keeps the state clear of denormals.
        if (std::abs (value - input) < closeEnough)
            value = input;
    }

    Values state;
    const Coefficients coefficients;
};
} // namespace view
