/*
 * Keeps a path together with the transform that fits it into the button, so that painting only
 * picks a colour and fills. The transform depends on both path and size, and is worked out in
 * resized(); until that first runs it is the identity. Images are reduced to their outline on the
 * way in.
 */
#include "tarn/gui/buttons/PathButton.h"

#include "tarn/gui/buttons/ButtonImages.h"

namespace tarn
{
PathButton::PathButton (const juce::String& name, const Colours& colours, FitMode fitMode, const juce::Path& path)
    : juce::Button (name),
      colours (colours),
      fitMode (fitMode),
      path (path)
{}

PathButton::PathButton (const juce::String& name, const Colours& colours, FitMode fitMode, const juce::Drawable& image)
    : PathButton (name, colours, fitMode, image.getOutlineAsPath())
{}

PathButton::PathButton (
    const juce::String& name, const Colours& colours, FitMode fitMode, const void* imageData, std::size_t imageDataSize)
    : PathButton (name, colours, fitMode, getImageOutline (imageData, imageDataSize))
{}

// Calls resized() by hand because a new path needs a new transform even though the size is the
// same.
void PathButton::setPath (const juce::Path& newPath)
{
    path = newPath;
    resized();
    repaint();
}

void PathButton::setPath (const void* imageData, std::size_t imageDataSize)
{
    setPath (getImageOutline (imageData, imageDataSize));
}

void PathButton::setOffColours (juce::Colour normal, juce::Colour over)
{
    colours.normalOffColour = normal;
    colours.overOffColour = over;

    // The off colours aren't on screen while the button is on, so there is nothing to redraw then.
    if (! getToggleState())
        repaint();
}

void PathButton::setOnColours (juce::Colour normal, juce::Colour over)
{
    colours.normalOnColour = normal;
    colours.overOnColour = over;

    if (getToggleState())
        repaint();
}

void PathButton::setDisabledColour (juce::Colour colour)
{
    colours.disabledColour = colour;

    if (! isEnabled())
        repaint();
}

// A path of 20 by 10 in a button of 100 by 100 becomes 100 by 50, in the middle or at the top.
// Stretched, it fills the whole square.
void PathButton::resized()
{
    const auto justification =
        fitMode == FitMode::topLeft ? juce::Justification::topLeft : juce::Justification::centred;

    // A path without width or height has no scale that fits it, and fills nothing anyway.
    transform =
        path.getBounds().isEmpty()
            ? juce::AffineTransform()
            : path.getTransformToScaleToFit (getLocalBounds().toFloat(), fitMode != FitMode::stretched, justification);
}

void PathButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    if (! isEnabled())
        g.setColour (colours.disabledColour);
    else if (getToggleState())
        g.setColour (highlighted ? colours.overOnColour : colours.normalOnColour);
    else
        g.setColour (highlighted ? colours.overOffColour : colours.normalOffColour);

    g.fillPath (path, transform);
}
} // namespace tarn
