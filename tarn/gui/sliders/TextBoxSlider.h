#pragma once

#include "tarn/gui/sliders/RangeAwareSlider.h"

#include <functional>
#include <memory>

namespace tarn
{
/** A slider that is nothing but its value as text.

    Dragging up or down changes it, and a double-click or alt-click returns it to its double-click value. Once its value
    box has been made editable on a single click, a click lets the user type a value.
*/
class TextBoxSlider : public RangeAwareSlider, public juce::TextEditor::Listener
{
public:
    /** The label that covers the slider. It gets no mouse events but those that the slider passes on. */
    class ValueBox : public juce::Label
    {
    public:
        ValueBox (TextBoxSlider& owner, const juce::String& name);

        /** Holds for editors opened from now on. An empty set allows every character. */
        void setInputRestrictions (int maxLength, const juce::String& allowedCharacters);

        /** Allows twelve characters of any kind. */
        void resetInputRestrictions();

        /** When false, typed text is not applied to the slider. */
        void setValueEditable (bool shouldBeEditable) { valueEditable = shouldBeEditable; }

        /** Puts the text on a baseline, in pixels below the top. Set the font and the size first. */
        void setTextBaseline (int baselineY);

        void mouseUp (const juce::MouseEvent&) override;

    protected:
        juce::TextEditor* createEditorComponent() override;
        void editorShown (juce::TextEditor*) override;
        void editorAboutToBeHidden (juce::TextEditor*) override;
        void textWasEdited() override;

        void textEditorReturnKeyPressed (juce::TextEditor&) override;
        void textEditorEscapeKeyPressed (juce::TextEditor&) override;
        void textEditorFocusLost (juce::TextEditor&) override;

    private:
        friend TextBoxSlider;

        /** Returns false if the owner's callback closed the editor or deleted the slider. */
        bool tellOwner (void (TextBoxSlider::*callback) (juce::TextEditor&), juce::TextEditor&);

        bool valueEditable = true;
        bool acceptsComma = false;
        TextBoxSlider& owner;
        int maxInputLength = 0;
        juce::String allowedInput;
    };

    explicit TextBoxSlider (const juce::String& name);

    ValueBox& getValueBox() { return *valueBox; }

    /** Limits typing to this many of the characters that make up numbers. */
    void setTextBoxMaxLength (int maxLength);

    /** Reads a comma as the decimal point. A limit from setTextBoxMaxLength() goes back to twelve characters. */
    void enableCommaInput();

    /** Limits typing in a way that enableCommaInput() leaves alone. */
    void setValueBoxInputRestrictions (int maxLength, const juce::String& allowedCharacters);

    /** Allows twelve characters of any kind. */
    void clearTextBoxRestrictions();

    /** When false, typed text is not applied. */
    void setValueBoxEditable (bool shouldBeEditable) { valueBox->setValueEditable (shouldBeEditable); }

    /** Shows the current value. Needed after a change that sent no notification. */
    void updateValueBoxText();

    /** Whether a press should be acted on. */
    bool isOwnMouseEvent (const juce::MouseEvent&) const;

    /** Formats the value for the value box, in place of getTextFromValue(). */
    std::function<juce::String (double)> textFromValue;

    /** The events of the value box's editor, ahead of the box's own handling. The slider does not listen to an open
        editor, so typing does not reach onValueBoxTextChanged. */
    std::function<void (juce::TextEditor&)> onValueBoxTextChanged, onValueBoxReturnKey, onValueBoxEscapeKey,
        onValueBoxFocusLost, onValueBoxEditorHidden, onValueBoxEditorShown;

    void valueChanged() override { updateValueBoxText(); }
    void rangeChanged() override { updateValueBoxText(); }

    void paint (juce::Graphics&) override {}
    void resized() override;
    void colourChanged() override { copyAllExplicitColoursTo (*valueBox); }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

private:
    bool inputRestrictionsManaged = false;
    bool pressStartedDrag = false;
    std::unique_ptr<ValueBox> valueBox;
};
} // namespace tarn
