/*
 * Builds both paths of a toggle button from one triangle, the off path being the on path turned by
 * half a circle.
 */
#include "tarn/gui/buttons/ExpandArrowButton.h"

#include "tarn/gui/lookandfeel/LookAndFeel.h"

namespace tarn
{
static juce::Path createArrow (float side, float rotation, float cornerProportion)
{
    // The height of an equilateral triangle: a side of 20 gives about 17.3.
    const auto height = side * std::sqrt (3.0f) / 2.0f;

    juce::Path arrow;
    arrow.addTriangle (0.0f, height, side / 2.0f, 0.0f, side, height);
    arrow.applyTransform (juce::AffineTransform::rotation (rotation, side / 2.0f, height / 2.0f));
    return arrow.createPathWithRoundedCorners (side * cornerProportion);
}

ExpandArrowButton::ExpandArrowButton (const juce::String& name, int fontId, float angle, float cornerProportion)
    : DualPathButton (name, {}, {}),
      fontId (fontId),
      angle (angle),
      cornerProportion (cornerProportion)
{}

void ExpandArrowButton::resized()
{
    const auto side = LookAndFeel::ComponentMethods (*this).getFontForId (fontId).getHeight();

    // Both paths have to be replaced before the base class runs, since that is what fits them into
    // the button.
    shape.path = createArrow (side, angle + juce::MathConstants<float>::pi, cornerProportion);
    onShape.path = createArrow (side, angle, cornerProportion);
    DualPathButton::resized();
}
} // namespace tarn
