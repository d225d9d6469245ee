#pragma once

#include <juce_graphics/juce_graphics.h>

/** The geometry that the knob and the meters around it share. Angles are in turns, clockwise from straight down. */
namespace Common::dial
{
/** The travel runs from 25 to 335 degrees. */
inline constexpr float startTurns = 2.5f / 36.0f, travelTurns = 31.0f / 36.0f, endTurns = startTurns + travelTurns;

constexpr float toTurns (float proportionOfTravel) noexcept
{
    return proportionOfTravel * travelTurns + startTurns;
}

/** A ring around the middle of an area, in pixels. */
struct Ring
{
    juce::Rectangle<int> area;
    float midRadius, thickness;
    bool mirrored = false; ///< Runs counter-clockwise.
};

/** Paints the ring's travel: up to a proportion of it in the colours of a gradient, and in one colour from there on.
    The image is scratch space, which the caller keeps from one call to the next. */
void paintRing (juce::Graphics& g,
                juce::Image& image,
                const Ring& ring,
                float filledProportion,
                const juce::ColourGradient& gradient,
                juce::Colour restColour);
} // namespace Common::dial
