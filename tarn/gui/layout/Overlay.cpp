/*
 * Fills its whole area with a gradient or a plain colour, then draws the image over it. The
 * setters for these store the value and repaint. Stacking is done in visibilityChanged, which the
 * add and remove methods for a single component also call directly; deleted components remain in
 * the list as null pointers and are skipped.
 */
#include "tarn/gui/layout/Overlay.h"

#include <algorithm>

namespace tarn
{
void Overlay::setBackgroundColour (juce::Colour colour)
{
    backgroundColour = colour;
    repaint();
}

void Overlay::setBackgroundGradient (const juce::ColourGradient& gradient)
{
    backgroundGradient = gradient;
    repaint();
}

void Overlay::setDrawable (const juce::Drawable& image)
{
    drawable = image.createCopy();
    repaint();
}

void Overlay::addComponentOnTop (juce::Component* component)
{
    componentsOnTop.emplace_back (component);
    visibilityChanged();
}

void Overlay::addComponentsOnTop (const std::vector<juce::Component*>& components)
{
    componentsOnTop.insert (componentsOnTop.end(), components.begin(), components.end());
}

void Overlay::removeComponentOnTop (juce::Component* component)
{
    const auto found = std::ranges::find (componentsOnTop, component, &SafePointer<juce::Component>::getComponent);

    if (found == componentsOnTop.end())
        return;

    componentsOnTop.erase (found);
    visibilityChanged();
}

void Overlay::paint (juce::Graphics& g)
{
    // A gradient that was never set has no colours and so counts as invisible.
    if (backgroundGradient.isInvisible())
        g.setColour (backgroundColour);
    else
        g.setGradientFill (backgroundGradient);

    g.fillAll();

    if (drawable != nullptr)
        drawable->drawWithin (g, getLocalBounds().toFloat(), placement, 1.0f);
}

void Overlay::visibilityChanged()
{
    if (isVisible())
        toFront (false);

    // Runs after the overlay has come forward, so these end up above it.
    for (auto& component : componentsOnTop)
        if (component != nullptr)
            component->toFront (false);
}
} // namespace tarn
