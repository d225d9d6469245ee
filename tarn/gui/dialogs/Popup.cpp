/*
 * Runs a question box from show() to close() and reports how it ended. Buttons, keys, the editor
 * and clicks outside the box all lead to accept(), cancel() or chooseExtra(), which share
 * finish(): it stores the result, runs the matching callback and then closes. Since a callback may
 * delete the pop-up, finish() and close() check for that before they touch it again. Layout is a
 * table of fractions applied at each resize, and the background is left to the look-and-feel.
 */
#include "tarn/gui/dialogs/Popup.h"

#include "tarn/gui/Callbacks.h"
#include "tarn/gui/lookandfeel/LookAndFeel.h"

namespace tarn
{
namespace
{
/** Fractions of the pop-up's width and height. */
struct RelativeArea
{
    juce::Rectangle<int> in (const juce::Component& popup) const
    {
        // In a pop-up of 1000 by 800, boxArea becomes x 300, y 257, width 400 and height 282.
        return popup.getLocalBounds().toFloat().getProportion<float> ({ x, y, width, height }).toNearestInt();
    }

    // The constants below are filled in this order.
    float x, y, width, height;
};

constexpr RelativeArea boxArea { 0.3f, 0.3216f, 0.4f, 0.3529f };
constexpr RelativeArea titleArea { 0.3f, 0.3255f, 0.3967f, 0.0451f };
constexpr RelativeArea textArea { 0.32f, 0.4196f, 0.36f, 0.1608f };
// From left to right the buttons are extra, cancel and accept. Accept ends at 0.6067 + 0.07 =
// 0.6767, within the box's right edge at 0.7.
constexpr RelativeArea cancelArea { 0.52f, 0.6f, 0.07f, 0.0451f };
constexpr RelativeArea acceptArea { 0.6067f, 0.6f, 0.07f, 0.0451f };
constexpr RelativeArea extraArea { 0.4324f, 0.6f, 0.07f, 0.0451f };
// Lies inside textArea, which runs from 0.4196 to 0.5804 in height, so the message has to move up
// when the editor shows.
constexpr RelativeArea editorArea { 0.3267f, 0.5f, 0.35f, 0.05f };

constexpr float titleFontHeight = 0.031f, textFontHeight = 0.025f; // of the pop-up's height
constexpr int initialSize = 10;

/** Where Arial is missing, JUCE draws a substitute off its baseline, so the look-and-feel's own typeface stands in. */
juce::Font createTextFont (const juce::Component& popup, float height)
{
    const juce::Font arial ("Arial", height, juce::Font::plain);
    return arial.getTypefacePtr()->getName().isNotEmpty()
               ? arial
               : LookAndFeel::ComponentMethods (popup).withOwnTypeface (juce::Font (height));
}
} // namespace

Popup::Popup (const juce::String& name) : popupName (name)
{
    setWantsKeyboardFocus (true);
    setAlwaysOnTop (true);

    titleLabel = addLabel ("popup title", juce::translate ("popup title"), juce::Colours::white);
    titleLabel->setJustificationType (juce::Justification::centred);
    textLabel = addLabel ("popup text", juce::translate ("popup message, e.g. warning"), juce::Colours::black);

    cancelButton = addButton ("cancel button", juce::translate ("cancel"));
    acceptButton = addButton ("accept button", juce::translate ("ok"));
    extraButton = addButton ("extra button", juce::translate ("extra"));
    // addButton() makes each button visible, so this one is hidden again.
    setExtraButtonVisible (false);

    textEditor = addTextEditor();
    setTextEditorVisible (false);

    // Has to come last, because it triggers resized(), which uses all the parts. During
    // construction that call reaches Popup::resized(), not a subclass's override.
    setSize (initialSize, initialSize);
}

Popup::~Popup()
{
    titleLabel.reset();
    textLabel.reset();
    cancelButton.reset();
    acceptButton.reset();
    extraButton.reset();
    textEditor.reset();
}

std::unique_ptr<juce::Label>
Popup::addLabel (const juce::String& name, const juce::String& text, juce::Colour textColour)
{
    auto label = std::make_unique<juce::Label> (name, text);
    label->setColour (juce::Label::textColourId, textColour);
    // The TextEditor colours apply while the label is being edited.
    label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    // Adding by reference leaves ownership with the returned pointer.
    addAndMakeVisible (*label);
    return label;
}

std::unique_ptr<juce::TextButton> Popup::addButton (const juce::String& name, const juce::String& text)
{
    auto button = std::make_unique<juce::TextButton> (name);
    button->setButtonText (text);
    button->setColour (juce::TextButton::buttonColourId, juce::Colours::white);
    button->setColour (juce::TextButton::buttonOnColourId, juce::Colours::black);
    button->setColour (juce::TextButton::textColourOffId, juce::Colours::black);
    button->addListener (this);
    addAndMakeVisible (*button);
    return button;
}

std::unique_ptr<juce::TextEditor> Popup::addTextEditor()
{
    using Editor = juce::TextEditor;

    auto editor = std::make_unique<Editor> ("text editor");
    editor->setScrollbarsShown (false);
    editor->setPopupMenuEnabled (false);
    // Typing then replaces the text that was there when the editor got the focus.
    editor->setSelectAllWhenFocused (true);

    for (const auto id : { Editor::highlightColourId, Editor::outlineColourId, Editor::focusedOutlineColourId })
        editor->setColour (id, juce::Colours::black);

    editor->setColour (Editor::shadowColourId, juce::Colours::transparentBlack);
    editor->addListener (this);
    // Unlike the other parts, the editor is added hidden.
    addChildComponent (*editor);
    return editor;
}

//==============================================================================
void Popup::show()
{
    jassert (getParentComponent() != nullptr);

    // Comes before the focus calls, since a hidden component cannot take the focus.
    setVisible (true);
    toFront (true);

    if (const auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());

    // close() turned this off.
    setWantsKeyboardFocus (true);

    if (textEditor->isShowing())
        textEditor->grabKeyboardFocus();
    else if (isShowing())
        grabKeyboardFocus();
}

void Popup::finish (Result outcome, const std::function<void()>& callback)
{
    const BailOutChecker checker (this);

    // Stored before the callback, so that getResult() is already right inside it.
    result = outcome;
    callIfSet (callback);

    if (! checker.shouldBailOut())
        close();
}

void Popup::close()
{
    // The checker lives on the stack and watches the pop-up, so it can still be asked after
    // onClose has deleted it.
    const BailOutChecker checker (this);
    callIfSet (onClose);

    if (checker.shouldBailOut())
        return;

    // A pop-up named "save" sends "saveClosed". The message is posted, so listeners hear it after
    // this method has returned. Calling close() directly leaves the result as it was.
    sendActionMessage (popupName + "Closed");
    setVisible (false);
    setWantsKeyboardFocus (false);
}

void Popup::setTextEditorVisible (bool visible)
{
    textEditor->setVisible (visible);
    textEditor->setEnabled (visible);
    // The message shares its area with the editor, so it goes to the top while the editor is
    // visible and is centred vertically otherwise.
    textLabel->setJustificationType (visible ? juce::Justification::topLeft : juce::Justification::centredLeft);
}

void Popup::setTextEditorText (const juce::String& text)
{
    // Set before the focus is taken, so that gaining it selects the new text. The false keeps
    // listeners from being told.
    textEditor->setText (text, false);

    if (textEditor->isShowing())
        textEditor->grabKeyboardFocus();
}

//==============================================================================
void Popup::paint (juce::Graphics& g)
{
    // A look-and-feel without these methods leaves the background undrawn.
    if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
        methods->drawPopupBackground (g, getWidth(), getHeight(), *this);
}

void Popup::resized()
{
    // Fonts scale with the height alone: at 800 the title gets 24.8 and the message 20.
    const auto height = (float) getHeight();
    const auto textFont = createTextFont (*this, height * textFontHeight);

    titleLabel->setFont (juce::Font (height * titleFontHeight, juce::Font::bold));
    textLabel->setFont (textFont);
    textEditor->applyFontToAllText (textFont);

    titleLabel->setBounds (titleArea.in (*this));
    textLabel->setBounds (textArea.in (*this));
    cancelButton->setBounds (cancelArea.in (*this));
    acceptButton->setBounds (acceptArea.in (*this));
    extraButton->setBounds (extraArea.in (*this));
    textEditor->setBounds (editorArea.in (*this));
    // mouseDown() tests clicks against this, so it has to change together with the layout.
    contentArea = boxArea.in (*this).toFloat();
}

void Popup::mouseDown (const juce::MouseEvent& event)
{
    // The position is relative to the pop-up. Clicks on its buttons go to them and do not arrive
    // here.
    if (! contentArea.contains (event.position))
        cancel();
}

bool Popup::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::returnKey)
        accept();
    else if (key == juce::KeyPress::escapeKey)
        cancel();
    else
        return false;

    // The pop-up may be gone by now, so no member may be used here.
    return true;
}

void Popup::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    // While the editor has the focus it handles return and escape itself, so they arrive through
    // these two callbacks and not through keyPressed().
    if (&editor == textEditor.get())
        accept();
}

void Popup::textEditorEscapeKeyPressed (juce::TextEditor& editor)
{
    if (&editor == textEditor.get())
        cancel();
}

void Popup::buttonClicked (juce::Button* button)
{
    if (button == cancelButton.get())
        cancel();
    else if (button == acceptButton.get())
        accept();
    else if (button == extraButton.get())
        chooseExtra();
}
} // namespace tarn
