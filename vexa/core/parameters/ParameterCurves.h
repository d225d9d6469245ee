#pragma once

#include <functional>

namespace vexa
{
/** How a parameter's range is spread over the normalised positions from 0 to 1. */
enum class ParameterCurveType
{
    linear = 0,
    logarithmic = 1,
    quadratic = 2,
    cubic = 3
};

/** As a juce::NormalisableRange takes it. For an unknown curve the makers below return an empty one. */
template <typename Float>
using RemapFunction = std::function<Float (Float rangeStart, Float rangeEnd, Float valueToRemap)>;

/** From position to value and back, in the single precision of host automation. */
RemapFunction<float> makeFromNormalisedCurve (ParameterCurveType curve);
RemapFunction<float> makeToNormalisedCurve (ParameterCurveType curve);

/** From position to value and back, in the double precision of sliders. */
RemapFunction<double> makeRangeMappingFunction (ParameterCurveType curve);
RemapFunction<double> makeInverseRangeMappingFunction (ParameterCurveType curve);
} // namespace vexa
