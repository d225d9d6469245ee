#pragma once

#include "tarn/gui/dialogs/Popup.h"

#include <array>

namespace tarn
{
/** A pop-up with a centred layout: a title, a message, "okay" and "cancel", in one font, white on black.

    Choose which parts are visible before giving it its size. Message thread only.
*/
class DialogBase : public Popup, public juce::Label::Listener
{
public:
    /** A message of more lines than numTextLines gets a smaller font. */
    DialogBase (const juce::String& name, int numTextLines);
    ~DialogBase() override;

    /** The accent: of the title, the box's outline, selected text and buttons that are on. */
    virtual void setTextColour (juce::Colour);

    /** Hands the dialog's button colours to its buttons; without any of its own, they are white text on the box's
        colour. Runs whenever the dialog gets a parent.
    */
    virtual void updateColours();

    void mouseDown (const juce::MouseEvent&) override;
    void parentHierarchyChanged() override;
    void resized() override;
    void labelTextChanged (juce::Label*) override { adaptTextFont(); }

protected:
    juce::Rectangle<float> boxBounds;
    bool closeOnOutsideClick = true;
    const int numTextLines;

    /** Takes effect with the next layout. */
    juce::Font font;

private:
    std::array<juce::TextButton*, 3> getButtons() const
    {
        return { cancelButton.get(), acceptButton.get(), extraButton.get() };
    }

    void layOutButtons();
    void layOutTexts();
    void adaptTextFont();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogBase)
};
} // namespace tarn
