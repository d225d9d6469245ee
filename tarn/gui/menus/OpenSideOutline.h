#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tarn
{
/** The outline of a rectangle with one side left out, so that a field and its menu can join into one shape. */
struct OpenSideOutline
{
    enum class Side
    {
        left,
        top,
        right,
        bottom,
        none
    };

    /** The path is empty until createItemPath() is called. */
    OpenSideOutline (Side openSide, float thickness, float cornerSize);
    OpenSideOutline (Side openSide, juce::Rectangle<int> area, float thickness, float cornerSize);

    /** Rebuilds the path, such that its stroke stays inside the area. */
    void createItemPath (juce::Rectangle<int> area);

    /** How far the path keeps from one side of the area. */
    float getInset (Side side) const { return side == openSide ? 0.0f : thickness / 2.0f; }

    Side openSide;
    float thickness, cornerSize;
    juce::Path path;
};
} // namespace tarn
