/*
 * Draws a signed level as a bar from the centre line, in whole pixels. toPixelsAboveCentre()
 * serves both setLevel(), to decide whether a repaint is due, and paint(), to size the bar, so the
 * two agree on what is visible.
 */
#include "tarn/gui/meters/MeterLevelSmall.h"

#include "tarn/gui/meters/MeterDrawing.h"

#include <cmath>

namespace tarn
{
namespace
{
constexpr float scale = 5.0f;
constexpr float centreLineThickness = 0.5f, centreLineAlpha = 0.8f;
constexpr float activeHighlightAlpha = 0.5f, inactiveHighlightAlpha = 0.2f;
} // namespace

void MeterLevelSmall::setLevel (float newLevel)
{
    // An ignored level is not stored, so small steps add up against the level last accepted and
    // still move the bar in the end.
    if (toPixelsAboveCentre (newLevel) == toPixelsAboveCentre (level))
        return;

    level = newLevel;
    repaint();
}

void MeterLevelSmall::setActive (bool shouldBeActive)
{
    active = shouldBeActive;
    repaint();
}

void MeterLevelSmall::setHighlighted (bool shouldBeHighlighted)
{
    highlighted = shouldBeHighlighted;
    repaint();
}

void MeterLevelSmall::setColour (juce::Colour newColour)
{
    colour = newColour;
    repaint();
}

void MeterLevelSmall::setBackgroundColour (juce::Colour newColour)
{
    backgroundColour = newColour;
    repaint();
}

int MeterLevelSmall::toPixelsAboveCentre (float value) const
{
    // On purpose, the taller the meter, the shorter its bar.
    const auto pixelsPerUnit = scale * 100.0f / (float) juce::jmax (1, getHeight()) * 0.5f;
    // At height 50 a unit is 5 * 100 / 50 * 0.5 = 5 pixels, so a level of 2.5 gives 12.5, floored
    // to 12.
    return (int) std::floor (meters::limitPixels (pixelsPerUnit * value));
}

void MeterLevelSmall::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    const auto centre = getHeight() / 2;
    g.setColour (colour.withAlpha (centreLineAlpha));
    g.drawLine (0.0f, (float) centre, (float) getWidth(), (float) centre, centreLineThickness);

    if (active)
    {
        g.setColour (colour);
        // The rectangle is built from two opposite corners in either order, so a negative level
        // draws downwards. At height 50, 12 pixels fill from y = 13 to 25.
        g.fillRect (juce::Rectangle<int> ({ 0, centre }, { getWidth(), centre - toPixelsAboveCentre (level) }));
    }

    // Painted last, so that it tints the bar and the centre line too.
    if (highlighted)
        g.fillAll (colour.withAlpha (active ? activeHighlightAlpha : inactiveHighlightAlpha));
}
} // namespace tarn
