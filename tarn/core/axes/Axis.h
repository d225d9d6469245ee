#pragma once

#include "tarn/core/utilities/Vector.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace tarn
{
/** Maps the values of a range to positions between 0 and 1 along a scale, and back.

    Both directions take care of the inversion, so callers never invert anything themselves. Input is not checked:
    values outside the range extrapolate, and an empty range gives non-finite results.

    A value type. Any number of threads may read one axis at the same time.
*/
class Axis
{
public:
    enum class Scale
    {
        linear,
        logarithmic,         ///< Values below 1 count as 1, unless the range starts at 0.
        exponential,         ///< The scale parameter is the base.
        negativeExponential, ///< The scale parameter is the base.
        hyperbolic,          ///< The scale parameter is the curvature.
        mirroredHyperbolic,  ///< The scale parameter is the curvature.
        custom,              ///< Uses the functions given to the constructor.
        power                ///< The scale parameter is the exponent.
    };

    using Function = std::function<float (float)>;

    static constexpr float defaultScaleParameter = 10.0f;

    /** The identity: linear from 0 to 1. */
    Axis();

    explicit Axis (const juce::Range<float>& range,
                   Scale scale = Scale::linear,
                   bool inverted = false,
                   float scaleParameter = defaultScaleParameter);

    /** A custom axis that converts through a copy of the given range. Its own range is 0 to 1. */
    Axis (const juce::NormalisableRange<float>& normalisableRange, bool inverted);

    /** The two functions know nothing of the inversion, and are only kept for Scale::custom. */
    Axis (Function fromNormalisedFunction,
          Function toNormalisedFunction,
          bool inverted,
          float scaleParameter,
          Scale scale,
          const juce::Range<float>& range);

    /** The position of a value. */
    float toNormalised (float value) const
    {
        const auto position = identity ? value : toNormalisedFunction (value);
        return inverted ? 1.0f - position : position;
    }

    /** The value at a position. */
    float fromNormalised (float position) const
    {
        const auto upright = inverted ? 1.0f - position : position;
        return identity ? upright : fromNormalisedFunction (upright);
    }

    /** The position of the value that lies the given proportion of the way through the range. */
    float linearToNormalised (float proportion) const;

    /** How far through the range the value at a position lies. */
    float normalisedToLinear (float position) const;

    /** The values at evenly spaced positions from 0 to 1. A single point lies at position 0. */
    Vector<float> createSlope (size_t numPoints) const;

    bool isInverted() const noexcept { return inverted; }
    Scale getScale() const noexcept { return scale; }
    juce::Range<float> getRange() const noexcept { return range; }
    float getScaleParameter() const noexcept { return scaleParameter; }

    /** True for a linear axis from 0 to 1, inverted or not. */
    bool isIdentity() const noexcept { return identity; }

    [[nodiscard]] Axis withInverted (bool shouldBeInverted) const;
    [[nodiscard]] Axis withRange (const juce::Range<float>& newRange) const;
    [[nodiscard]] Axis withScaleParameter (float newScaleParameter) const;
    [[nodiscard]] Axis withScale (Scale newScale) const;
    [[nodiscard]] Axis withEndScaledBy (float factor) const;
    [[nodiscard]] Axis withStartScaledBy (float factor) const;
    [[nodiscard]] Axis withRangeOffset (float delta) const;
    [[nodiscard]] Axis withRangeDividedBy (float divisor) const;

private:
    void installFunctions();

    bool inverted;
    Scale scale;
    Function fromNormalisedFunction;
    Function toNormalisedFunction;
    juce::Range<float> range;
    float scaleParameter;
    bool identity;
};
} // namespace tarn
