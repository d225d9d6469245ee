/*
 * Fits one path into the button and hands it to the look-and-feel to be drawn. Setting the path,
 * justification, margins or proportions stores the value in the shape and calls resized(), which
 * refits the path and repaints. Fitting overwrites the stored path, so each later fit starts from
 * the last fitted outline and not from the one first given.
 */
#include "tarn/gui/buttons/SinglePathButton.h"

#include "tarn/gui/buttons/ButtonImages.h"

namespace tarn
{
void SinglePathButton::Shape::fitInto (juce::Rectangle<int> bounds)
{
    // Margins are fractions: on a 200 by 100 button, 0.2 left and right and 0.1 top and bottom
    // leave a target at (40, 10) of 120 by 80.
    const auto target = bounds.toFloat().getProportion (relativeMargins.subtractedFrom (juce::Rectangle (1.0f, 1.0f)));

    // The path is transformed in place, so one squeezed into nothing would be lost for good.
    if (! target.isEmpty() && ! path.getBounds().isEmpty())
        path.applyTransform (path.getTransformToScaleToFit (target, preserveProportions, pathJustification));
}

SinglePathButton::SinglePathButton (const juce::String& name, const juce::Path& path)
    : juce::Button (name),
      shape { path }
{}

SinglePathButton::SinglePathButton (const juce::String& name, const void* imageData, std::size_t imageDataSize)
    : SinglePathButton (name, getImageOutline (imageData, imageDataSize))
{}

void SinglePathButton::setColours (juce::Colour normal, juce::Colour highlight, juce::Colour disabled)
{
    for (const auto colourId : { pathColourId, pathOnColourId })
        setColour (colourId, normal);

    for (const auto colourId : { pathDownColourId, pathOverColourId, pathOnDownColourId, pathOnOverColourId })
        setColour (colourId, highlight);

    setColour (pathDisabledColourId, disabled);
    repaint();
}

void SinglePathButton::setPath (const juce::Path& path)
{
    // The new path comes in coordinates of its own and must be fitted before it is drawn.
    shape.path = path;
    resized();
}

void SinglePathButton::setPathJustification (juce::Justification justification)
{
    shape.pathJustification = justification;
    resized();
}

void SinglePathButton::setRelativeMargins (juce::BorderSize<float> margins)
{
    shape.relativeMargins = margins;
    resized();
}

void SinglePathButton::setPreserveProportions (bool shouldPreserve)
{
    shape.preserveProportions = shouldPreserve;
    resized();
}

void SinglePathButton::setDrawButtonBackground (bool shouldDraw)
{
    drawButtonBackground = shouldDraw;
    repaint();
}

void SinglePathButton::resized()
{
    shape.fitInto (getLocalBounds());
    repaint();
}

void SinglePathButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (drawButtonBackground)
        getLookAndFeel().drawButtonBackground (g, *this, juce::Colours::transparentBlack, highlighted, down);

    // With a look-and-feel that lacks these methods no path is drawn, only the background if that
    // is on.
    if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
        methods->drawPathButton (g, getPath(), *this, highlighted, down);
}
} // namespace tarn
