#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn
{
/** A round button for a window's title bar: a shape in a ring, in a colour that stands out from the window's. */
class KorvalaDocumentWindowButton : public juce::Button
{
public:
    KorvalaDocumentWindowButton (const juce::String& name,
                                 juce::Colour colour,
                                 const juce::Path& normalShape,
                                 const juce::Path& toggledShape);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    const juce::Colour colour;
    const juce::Path normalShape, toggledShape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaDocumentWindowButton)
};
} // namespace tarn
