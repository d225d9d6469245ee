#include "vexa/core/parameters/ParameterCurves.h"

#include <cmath>

namespace vexa
{
namespace
{
template <typename Float>
RemapFunction<Float> positionToValue (ParameterCurveType curve)
{
    switch (curve)
    {
        case ParameterCurveType::linear:
            return [] (Float start, Float end, Float position) { return (end - start) * position + start; };

        case ParameterCurveType::logarithmic:
            return [] (Float start, Float end, Float position)
            { return std::pow (Float (10), std::log10 (end / start) * position) * start; };

        case ParameterCurveType::quadratic:
            return [] (Float start, Float end, Float position)
            { return std::pow (position, Float (2)) * (end - start) + start; };

        case ParameterCurveType::cubic:
            return [] (Float start, Float end, Float position)
            { return std::pow (position, Float (3)) * (end - start) + start; };
    }

    return {};
}

template <typename Float>
RemapFunction<Float> valueToPosition (ParameterCurveType curve)
{
    switch (curve)
    {
        case ParameterCurveType::linear:
            return [] (Float start, Float end, Float value) { return (value - start) / (end - start); };

        case ParameterCurveType::logarithmic:
            return [] (Float start, Float end, Float value)
            { return std::log10 (value / start) / std::log10 (end / start); };

        case ParameterCurveType::quadratic:
            return [] (Float start, Float end, Float value)
            { return std::pow ((value - start) / (end - start), Float (1) / 2); };

        case ParameterCurveType::cubic:
            return [] (Float start, Float end, Float value)
            { return std::pow ((value - start) / (end - start), Float (1) / 3); };
    }

    return {};
}
} // namespace

RemapFunction<float> makeFromNormalisedCurve (ParameterCurveType curve)
{
    return positionToValue<float> (curve);
}

RemapFunction<float> makeToNormalisedCurve (ParameterCurveType curve)
{
    return valueToPosition<float> (curve);
}

RemapFunction<double> makeRangeMappingFunction (ParameterCurveType curve)
{
    return positionToValue<double> (curve);
}

RemapFunction<double> makeInverseRangeMappingFunction (ParameterCurveType curve)
{
    return valueToPosition<double> (curve);
}
} // namespace vexa
