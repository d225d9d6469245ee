/*
 * Shows a slider as a label with its value, and turns drags, clicks and typed text into changes of
 * that value. The slider gets the mouse events, treats them as a drag or a reset, and hands the
 * release to the label, which decides whether to open an editor. Accepted text arrives in
 * textWasEdited(), which sets the slider inside a gesture, and updateValueBoxText() writes the
 * result back to the label. Return, escape and loss of focus go to the owner's callbacks before
 * the label acts on them, and the label goes on only if its editor is still there.
 */
#include "tarn/gui/sliders/TextBoxSlider.h"

#include "tarn/gui/Callbacks.h"
#include "tarn/gui/lookandfeel/StyleProperties.h"
#include "tarn/gui/mouse/Modifiers.h"

namespace tarn
{
constexpr int defaultMaxInputLength = 12;
constexpr int defaultDecimalPlaces = 3;
constexpr auto numberCharacters = "0123456789.+-ek";

TextBoxSlider::ValueBox::ValueBox (TextBoxSlider& owner, const juce::String& name) : juce::Label (name), owner (owner)
{}

void TextBoxSlider::ValueBox::setInputRestrictions (int maxLength, const juce::String& allowedCharacters)
{
    maxInputLength = maxLength;
    allowedInput = allowedCharacters;
}

void TextBoxSlider::ValueBox::resetInputRestrictions()
{
    setInputRestrictions (defaultMaxInputLength, {});
}

void TextBoxSlider::ValueBox::setTextBaseline (int baselineY)
{
    // Only the top and bottom change. With a height of 40, a baseline of 24, an ascent of 12 and a
    // font height of 15.2, the top is 24 - 12 = 12 and the bottom 40 - 12 - 16 = 12. Neither goes
    // below 0, so a baseline too near the top pushes the text down.
    auto border = getBorderSize();
    border.setTop (juce::jmax (0, baselineY - juce::roundToInt (getFont().getAscent())));
    border.setBottom (juce::jmax (0, getHeight() - border.getTop() - juce::roundToInt (getFont().getHeight() + 0.5f)));

    setBorderSize (border);
    getProperties().set (style::labelTextBaseline, baselineY);
}

void TextBoxSlider::ValueBox::mouseUp (const juce::MouseEvent& event)
{
    // A drag, a right-click and an alt-click have other uses and must not end in an editor.
    const auto isPlainClick =
        ! (event.mouseWasDraggedSinceMouseDown() || event.mods.isRightButtonDown() || event.mods.isAltDown());

    if (isEditableOnSingleClick() && isEnabled() && isPlainClick)
        showEditor();
}

juce::TextEditor* TextBoxSlider::ValueBox::createEditorComponent()
{
    auto* editor = juce::Label::createEditorComponent();

    if (! getBorderSize().isEmpty())
        editor->setBorder (getBorderSize());

    // The border already places the text. The editor's own indents would move it, and cut it off on a baseline.
    editor->setIndents (0, 0);
    editor->setJustification (getJustificationType());
    editor->setInputRestrictions (maxInputLength, allowedInput);
    editor->addListener (&owner);
    return editor;
}

void TextBoxSlider::ValueBox::editorShown (juce::TextEditor* editor)
{
    // From here on the box passes the editor's events on, and the owner must not hear them twice.
    editor->removeListener (&owner);
    callIfSet (owner.onValueBoxEditorShown, *editor);
}

void TextBoxSlider::ValueBox::editorAboutToBeHidden (juce::TextEditor* editor)
{
    // Has no effect after editorShown(), but an editor can be closed before it gets that far.
    editor->removeListener (&owner);
    callIfSet (owner.onValueBoxEditorHidden, *editor);
}

void TextBoxSlider::ValueBox::textWasEdited()
{
    // With valueEditable off, the typed text stays on show until the next updateValueBoxText().
    if (! isEnabled() || ! valueEditable)
        return;

    // Has to be read before updateValueBoxText() overwrites it. Where a comma is accepted, 1,5 is
    // read as 1.5.
    const auto text = acceptsComma ? getText().replaceCharacter (',', '.') : getText();
    const auto value = owner.snapValue (owner.getValueFromText (text), notDragging);

    // A value that the range turns back into the current one brings no valueChanged() to replace what was typed.
    owner.updateValueBoxText();

    // NaN equals nothing, so it needs a test of its own. Leaving here when nothing changes spares
    // the listeners an empty gesture.
    if (std::isnan (value) || juce::approximatelyEqual (value, owner.getValue()))
        return;

    const ScopedDragNotification gesture (owner);
    owner.setValue (value, juce::sendNotificationSync);
}

bool TextBoxSlider::ValueBox::tellOwner (void (TextBoxSlider::*callback) (juce::TextEditor&), juce::TextEditor& editor)
{
    // Watches the editor rather than the box, because the editor goes in both cases, when it is
    // closed and when the slider is deleted. After a result of false, the caller must touch
    // neither.
    const BailOutChecker checker (&editor);
    (owner.*callback) (editor);
    return ! checker.shouldBailOut();
}

void TextBoxSlider::ValueBox::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    // The label's handler applies the text and closes the editor, so it comes second, and the
    // callback still finds the editor open.
    if (tellOwner (&TextBoxSlider::textEditorReturnKeyPressed, editor))
        juce::Label::textEditorReturnKeyPressed (editor);
}

void TextBoxSlider::ValueBox::textEditorEscapeKeyPressed (juce::TextEditor& editor)
{
    // Here the label's handler drops the typed text, so a callback that wants it has to read it
    // now.
    if (tellOwner (&TextBoxSlider::textEditorEscapeKeyPressed, editor))
        juce::Label::textEditorEscapeKeyPressed (editor);
}

void TextBoxSlider::ValueBox::textEditorFocusLost (juce::TextEditor& editor)
{
    if (tellOwner (&TextBoxSlider::textEditorFocusLost, editor))
        juce::Label::textEditorFocusLost (editor);
}

//==============================================================================
TextBoxSlider::TextBoxSlider (const juce::String& name)
    : RangeAwareSlider (name + "_TextBoxSlider"),
      valueBox (std::make_unique<ValueBox> (*this, getName() + "_ValueBox"))
{
    // Leaves the mouse to the slider, which is then the event component that isOwnMouseEvent()
    // asks for.
    valueBox->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*valueBox);

    setTextBoxStyle (NoTextBox, false, 0, 0);
    setSliderStyle (RotaryVerticalDrag);
    // Marks the restrictions as managed, so that enableCommaInput() builds the character set again
    // with the comma in it.
    setTextBoxMaxLength (defaultMaxInputLength);
    enableCommaInput();
    setNumDecimalPlacesToDisplay (defaultDecimalPlaces);
    updateValueBoxText();
}

void TextBoxSlider::setTextBoxMaxLength (int maxLength)
{
    valueBox->setInputRestrictions (maxLength, juce::String (numberCharacters) + (valueBox->acceptsComma ? "," : ""));
    inputRestrictionsManaged = true;
}

void TextBoxSlider::enableCommaInput()
{
    valueBox->acceptsComma = true;

    // Restrictions set by the caller are left as they are, and a comma can then be typed only if
    // they allow it.
    if (inputRestrictionsManaged)
        setTextBoxMaxLength (defaultMaxInputLength);
}

void TextBoxSlider::setValueBoxInputRestrictions (int maxLength, const juce::String& allowedCharacters)
{
    valueBox->setInputRestrictions (maxLength, allowedCharacters);
    inputRestrictionsManaged = false;
}

void TextBoxSlider::clearTextBoxRestrictions()
{
    valueBox->resetInputRestrictions();
    inputRestrictionsManaged = false;
}

void TextBoxSlider::updateValueBoxText()
{
    // Label::setText() also closes an open editor and drops its text, so a value change from
    // elsewhere ends the typing.
    valueBox->setText (textFromValue ? textFromValue (getValue()) : getTextFromValue (getValue()),
                       juce::dontSendNotification);
}

void TextBoxSlider::resized()
{
    juce::Slider::resized();
    // With equal bounds, a mouse event of the slider can be handed to the label unconverted.
    valueBox->setBounds (getLocalBounds());
}

bool TextBoxSlider::isOwnMouseEvent (const juce::MouseEvent& event) const
{
    // The label also counts as disabled when the slider is. The last test turns down events that
    // belong to another component.
    return valueBox->isEnabled() && ! isCtrlAltClick (event) && event.eventComponent == this;
}

void TextBoxSlider::mouseDown (const juce::MouseEvent& event)
{
    // Kept for mouseDrag(), which may only follow a press that juce::Slider has seen. An alt press
    // goes to the reset below and starts no drag.
    pressStartedDrag = isOwnMouseEvent (event) && ! event.mods.isAltDown();

    if (pressStartedDrag)
        juce::Slider::mouseDown (event);
    else if (isOwnMouseEvent (event))
        juce::Slider::mouseDoubleClick (event);
}

void TextBoxSlider::mouseDrag (const juce::MouseEvent& event)
{
    // After a press that it never saw, juce::Slider would go on with its previous drag, outside any gesture.
    if (pressStartedDrag)
        juce::Slider::mouseDrag (event);
}

void TextBoxSlider::mouseUp (const juce::MouseEvent& event)
{
    // Ending the drag notifies listeners, and one of them may delete this slider and its label
    // with it.
    const BailOutChecker checker (this);
    juce::Slider::mouseUp (event);

    if (! checker.shouldBailOut())
        valueBox->mouseUp (event);
}

void TextBoxSlider::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (! isOwnMouseEvent (event))
        return;

    juce::Slider::mouseDoubleClick (event);
    // The releases of the two clicks may have opened an editor. Discarding its text keeps it from
    // being applied over the value just restored.
    valueBox->hideEditor (true);
}

// This handler and the three after it just run the callback. Applying or dropping the text is left
// to the label.
void TextBoxSlider::textEditorTextChanged (juce::TextEditor& editor)
{
    callIfSet (onValueBoxTextChanged, editor);
}

void TextBoxSlider::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    callIfSet (onValueBoxReturnKey, editor);
}

void TextBoxSlider::textEditorEscapeKeyPressed (juce::TextEditor& editor)
{
    callIfSet (onValueBoxEscapeKey, editor);
}

void TextBoxSlider::textEditorFocusLost (juce::TextEditor& editor)
{
    callIfSet (onValueBoxFocusLost, editor);
}
} // namespace tarn
