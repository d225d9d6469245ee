/*
 * Paints a title bar button from proportions alone, so that it scales with its size. The ring's
 * diameter comes from the shorter side, and the line and the inner shape from that diameter, so a
 * press shrinks all three together.
 */
#include "tarn/gui/buttons/KorvalaDocumentWindowButton.h"

namespace tarn
{
namespace
{
// Proportions of the button's shorter side.
constexpr float ringDiameter = 0.65f;
constexpr float pressedRingDiameter = 0.6f;

// Proportions of the ring's diameter.
constexpr float ringThickness = 0.1f;
constexpr float shapeSize = 0.55f;

// The least difference in brightness between ink and background. The given colour is used as it is
// if it differs enough, and is otherwise shifted until it does.
constexpr float minimumContrast = 0.6f;
constexpr float disabledAlpha = 0.6f;
constexpr float highlightBrightening = 0.4f;
} // namespace

KorvalaDocumentWindowButton::KorvalaDocumentWindowButton (const juce::String& name,
                                                          juce::Colour buttonColour,
                                                          const juce::Path& normal,
                                                          const juce::Path& toggled)
    : Button (name),
      colour (buttonColour),
      normalShape (normal),
      toggledShape (toggled)
{}

void KorvalaDocumentWindowButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto* window = findParentComponentOfClass<juce::ResizableWindow>();
    const auto background = window != nullptr ? window->getBackgroundColour() : juce::Colours::grey;

    const auto bounds = getLocalBounds().toFloat();
    // A button of 30 by 20 has a ring of 13, or 12 while pressed. At 13 the line is 1.3 thick and
    // the shape fits into a square of 7.15.
    const auto diameter =
        juce::jmin (bounds.getWidth(), bounds.getHeight()) * (down ? pressedRingDiameter : ringDiameter);
    const auto ring = bounds.withSizeKeepingCentre (diameter, diameter);

    g.setColour (background);
    g.fillEllipse (ring);

    auto ink = background.contrasting (colour, minimumContrast);

    // Disabled comes first, so a disabled button doesn't brighten under the mouse.
    if (! isEnabled())
        ink = ink.withAlpha (disabledAlpha);
    else if (highlighted)
        ink = ink.brighter (highlightBrightening);

    g.setColour (ink);
    g.drawEllipse (ring, diameter * ringThickness);

    const auto& shape = getToggleState() ? toggledShape : normalShape;
    const auto shapeArea = bounds.withSizeKeepingCentre (diameter * shapeSize, diameter * shapeSize);
    g.fillPath (shape, shape.getTransformToScaleToFit (shapeArea, true));
}
} // namespace tarn
