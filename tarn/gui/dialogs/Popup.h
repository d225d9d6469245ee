#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tarn
{
/** Veils its parent and asks a question in a box: a title, a message, up to three buttons and an optional text editor.

    Return accepts; escape, or a click outside the box, cancels. Closing only hides it, so it can be shown again. Each
    callback may delete the pop-up. Message thread only.
*/
class Popup : public juce::Component,
              public juce::ActionBroadcaster,
              public juce::TextEditor::Listener,
              public juce::Button::Listener
{
public:
    enum ColourIds
    {
        boxColourId = 0x2006001,
        veilColourId = 0x2006002,
        boxOutlineColourId = 0x2006003
    };

    enum Result
    {
        cancelled = 0,
        accepted = 1,
        extraChosen = 2
    };

    class LookAndFeelMethods
    {
    public:
        virtual ~LookAndFeelMethods() = default;
        virtual void drawPopupBackground (juce::Graphics&, int width, int height, Popup&) = 0;
    };

    /** Action listeners hear the name followed by "Closed" each time it closes. */
    explicit Popup (const juce::String& popupName);
    ~Popup() override;

    /** Covers the parent, which it must have by now, and takes the keyboard focus. */
    void show();

    /** These set the result, call their callback and close. */
    void accept() { finish (accepted, onAccept); }
    void cancel() { finish (cancelled, onCancel); }
    void chooseExtra() { finish (extraChosen, onExtra); }

    void close();

    /** How it ended the last time. */
    Result getResult() const { return result; }

    void setTitle (const juce::String& title) { titleLabel->setText (title, juce::sendNotification); }
    void setText (const juce::String& text) { textLabel->setText (text, juce::sendNotification); }

    void setCancelButtonText (const juce::String& text) { cancelButton->setButtonText (text); }
    void setAcceptButtonText (const juce::String& text) { acceptButton->setButtonText (text); }
    void setExtraButtonText (const juce::String& text) { extraButton->setButtonText (text); }
    void setCancelButtonVisible (bool visible) { cancelButton->setVisible (visible); }
    void setExtraButtonVisible (bool visible) { extraButton->setVisible (visible); }

    /** The message moves to the top of its area to make room. */
    void setTextEditorVisible (bool visible);

    /** Also gives the editor the keyboard focus if it is showing. */
    void setTextEditorText (const juce::String& text);
    juce::String getTextEditorText() const { return textEditor->getText(); }

    juce::Label& getTitleLabel() { return *titleLabel; }
    juce::Label& getTextLabel() { return *textLabel; }
    juce::TextButton& getCancelButton() { return *cancelButton; }
    juce::TextButton& getAcceptButton() { return *acceptButton; }
    juce::TextButton& getExtraButton() { return *extraButton; }
    juce::TextEditor& getTextEditor() { return *textEditor; }

    /** The box, in the pop-up's coordinates. */
    juce::Rectangle<float> getContentArea() const { return contentArea; }

    std::function<void()> onAccept, onCancel, onExtra;

    /** Follows each of the three above. */
    std::function<void()> onClose;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void colourChanged() override { repaint(); }

    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void buttonClicked (juce::Button*) override;

protected:
    std::unique_ptr<juce::Label> titleLabel, textLabel;
    std::unique_ptr<juce::TextButton> cancelButton, acceptButton, extraButton;
    std::unique_ptr<juce::TextEditor> textEditor;
    juce::Rectangle<float> contentArea;
    const juce::String popupName;
    Result result = cancelled;

private:
    std::unique_ptr<juce::Label> addLabel (const juce::String& name, const juce::String& text, juce::Colour textColour);
    std::unique_ptr<juce::TextButton> addButton (const juce::String& name, const juce::String& text);
    std::unique_ptr<juce::TextEditor> addTextEditor();

    void finish (Result outcome, const std::function<void()>& callback);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Popup)
};
} // namespace tarn
