#include "tarn/core/axes/Axis.h"

#include <cmath>

namespace tarn
{
Axis::Axis() : Axis (juce::Range<float> (0.0f, 1.0f)) {}

Axis::Axis (const juce::Range<float>& valueRange, Scale kind, bool shouldBeInverted, float parameter)
    : Axis ({}, {}, shouldBeInverted, parameter, kind, valueRange)
{}

Axis::Axis (const juce::NormalisableRange<float>& normalisableRange, bool shouldBeInverted)
    : Axis ([normalisableRange] (float x) { return normalisableRange.convertFrom0to1 (x); },
            [normalisableRange] (float v) { return normalisableRange.convertTo0to1 (v); },
            shouldBeInverted,
            defaultScaleParameter,
            Scale::custom,
            { 0.0f, 1.0f })
{}

Axis::Axis (Function from,
            Function to,
            bool shouldBeInverted,
            float parameter,
            Scale kind,
            const juce::Range<float>& valueRange)
    : inverted (shouldBeInverted),
      scale (kind),
      fromNormalisedFunction (std::move (from)),
      toNormalisedFunction (std::move (to)),
      range (valueRange),
      scaleParameter (parameter),
      identity (kind == Scale::linear && valueRange == juce::Range<float> (0.0f, 1.0f))
{
    installFunctions();
}

void Axis::installFunctions()
{
    const auto start = range.getStart();
    const auto end = range.getEnd();
    const auto length = end - start;
    const auto p = scaleParameter;

    auto& from = fromNormalisedFunction;
    auto& to = toNormalisedFunction;

    switch (scale)
    {
        case Scale::linear:
            from = [=] (float x) { return start + length * x; };
            to = [=] (float v) { return (v - start) / length; };
            break;

        case Scale::logarithmic:
            // Position 1 is answered with the end itself, which the power of ten would miss by a rounding error.
            if (start != 0.0f)
            {
                const auto logStart = std::log10 (start);
                const auto decades = std::log10 (end) - logStart;
                const auto perDecade = 1.0f / decades;
                from = [=] (float x) { return x >= 1.0f ? end : std::pow (10.0f, x * decades + logStart); };
                to = [=] (float v) { return (std::log10 (std::fmax (v, 1.0f)) - logStart) * perDecade; };
            }
            else
            {
                const auto decades = std::log10 (end + 1.0f);
                from = [=] (float x) { return x >= 1.0f ? end : std::pow (10.0f, x * decades) - 1.0f; };
                to = [=] (float v) { return std::log10 (std::fmax (v, 0.0f) + 1.0f) / decades; };
            }
            break;

        case Scale::exponential:
            from = [=] (float x) { return start + length * std::log10 ((p - 1.0f) * x + 1.0f) / std::log10 (p); };
            to = [=] (float v) { return (std::pow (p, (v - start) / length) - 1.0f) / (p - 1.0f); };
            break;

        case Scale::negativeExponential:
            from = [=] (float x) { return start - length * std::log10 (1.0f - (p - 1.0f) * x / p) / std::log10 (p); };
            to = [=] (float v) { return (1.0f - std::pow (p, -((v - start) / length))) * p / (p - 1.0f); };
            break;

        case Scale::hyperbolic:
        case Scale::mirroredHyperbolic:
        {
            const auto offset = 1.0f / p - start;
            const auto gain = 1.0f / (1.0f - 1.0f / ((offset + end) * p));

            if (scale == Scale::hyperbolic)
            {
                from = [=] (float x) { return 1.0f / ((1.0f - x / gain) * p) - offset; };
                to = [=] (float v) { return gain - gain / ((v + offset) * p); };
            }
            else
            {
                const auto pole = 1.0f / p + end;
                from = [=] (float x) { return pole - gain / ((gain + x - 1.0f) * p); };
                to = [=] (float v) { return 1.0f - (gain - gain / ((pole - v) * p)); };
            }
            break;
        }

        case Scale::power:
            from = [=] (float x) { return start + length * std::pow (x, p); };
            to = [=] (float v) { return std::pow ((v - start) / length, 1.0f / p); };
            break;

        case Scale::custom: break;
    }
}

float Axis::linearToNormalised (float proportion) const
{
    return toNormalised (range.getStart() + range.getLength() * proportion);
}

float Axis::normalisedToLinear (float position) const
{
    return (fromNormalised (position) - range.getStart()) / range.getLength();
}

Vector<float> Axis::createSlope (size_t numPoints) const
{
    Vector<float> slope (numPoints);
    const auto numSteps = numPoints > 1 ? static_cast<float> (numPoints - 1) : 1.0f;

    for (size_t i = 0; i < numPoints; ++i)
        slope[i] = fromNormalised (static_cast<float> (i) / numSteps);

    return slope;
}

Axis Axis::withInverted (bool shouldBeInverted) const
{
    return { fromNormalisedFunction, toNormalisedFunction, shouldBeInverted, scaleParameter, scale, range };
}

Axis Axis::withRange (const juce::Range<float>& newRange) const
{
    return { fromNormalisedFunction, toNormalisedFunction, inverted, scaleParameter, scale, newRange };
}

Axis Axis::withScaleParameter (float newScaleParameter) const
{
    return { fromNormalisedFunction, toNormalisedFunction, inverted, newScaleParameter, scale, range };
}

Axis Axis::withScale (Scale newScale) const
{
    return { fromNormalisedFunction, toNormalisedFunction, inverted, scaleParameter, newScale, range };
}

Axis Axis::withEndScaledBy (float factor) const
{
    return withRange (range.withEnd (range.getEnd() * factor));
}

Axis Axis::withStartScaledBy (float factor) const
{
    return withRange (range.withStart (range.getStart() * factor));
}

Axis Axis::withRangeOffset (float delta) const
{
    return withRange (range + delta);
}

Axis Axis::withRangeDividedBy (float divisor) const
{
    return withRange ({ range.getStart() / divisor, range.getEnd() / divisor });
}
} // namespace tarn
