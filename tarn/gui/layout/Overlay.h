#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace tarn
{
/** A colour or gradient with an optional image over it. It comes to the front when shown, but for a list of components
    that stay above it. */
class Overlay : public juce::Component
{
public:
    void setBackgroundColour (juce::Colour colour);

    /** Takes the place of the colour, unless it is wholly transparent. */
    void setBackgroundGradient (const juce::ColourGradient& gradient);

    /** Keeps a copy, and scales it to cover the overlay. */
    void setDrawable (const juce::Drawable& image);

    void addComponentOnTop (juce::Component* component);
    void removeComponentOnTop (juce::Component* component);

    /** These come to the front only when the overlay is next shown or hidden. */
    void addComponentsOnTop (const std::vector<juce::Component*>& components);

    void paint (juce::Graphics&) override;
    void visibilityChanged() override;

private:
    juce::Colour backgroundColour;
    juce::ColourGradient backgroundGradient;
    std::unique_ptr<juce::Drawable> drawable;
    std::vector<SafePointer<juce::Component>> componentsOnTop;
    juce::RectanglePlacement placement = juce::RectanglePlacement::fillDestination;
};
} // namespace tarn
