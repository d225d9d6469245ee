/*
 * Restyles the basic pop-up as a black box and lays its parts out again in proportion to the
 * dialog. A resize runs the base class's layout first, then replaces its box, then places the
 * buttons and last the texts, because the later steps build on bounds set by the earlier ones. A
 * changed message comes back through the label listener and refits the message font alone. Colours
 * take a separate path and are handed out when the dialog gets a parent.
 */
#include "tarn/gui/dialogs/DialogBase.h"

#include "tarn/gui/themes/ThemeProperties.h"

#include <cmath>

namespace tarn
{
namespace
{
// Sizes and centres, as proportions of the dialog.
constexpr float boxWidth = 0.4822f, boxHeight = 0.3306f;
constexpr float buttonWidth = 0.11562f, buttonHeight = 0.04773f;
constexpr float cancelX = 0.43552f, middleX = 0.5f, acceptX = 0.5666f;
constexpr float titleY = 0.3946f, textY = 0.485f, loneEditorY = 0.48f, buttonY = 0.5926f;

// Alpha comes first: the veil's 0xec is 236 of 255, so that colour is about 93% opaque.
constexpr juce::uint32 boxColour = 0xff000000, veilColour = 0xec000000;
} // namespace

DialogBase::DialogBase (const juce::String& name, int numLines) : Popup (name), numTextLines (numLines)
{
    // The text is white, and so is the box that the themes would give it.
    setColour (boxColourId, juce::Colour (boxColour));
    setColour (veilColourId, juce::Colour (veilColour));

    for (auto* label : { titleLabel.get(), textLabel.get() })
    {
        label->setBorderSize ({});
        // A scale of 1 keeps long text from being squeezed sideways; for the message,
        // adaptTextFont() shrinks the font instead.
        label->setMinimumHorizontalScale (1.0f);
        label->setJustificationType (juce::Justification::centred);
    }

    textLabel->addListener (this);
    setAcceptButtonText ("okay");
    setCancelButtonText ("cancel");
    textEditor->setVisible (false);
    // Popup's constructor has turned this on.
    setAlwaysOnTop (false);
}

DialogBase::~DialogBase()
{
    // The base class owns the label and deletes it after this destructor, so it is still alive
    // here.
    textLabel->removeListener (this);
}

void DialogBase::setTextColour (juce::Colour colour)
{
    // updateColours() sets none of the colours chosen here, so the accent outlasts a change of
    // parent.
    titleLabel->setColour (juce::Label::textColourId, colour);
    textEditor->setColour (juce::TextEditor::highlightColourId, colour);

    for (auto* button : getButtons())
        button->setColour (juce::TextButton::buttonOnColourId, colour);

    setColour (boxOutlineColourId, colour);
}

void DialogBase::updateColours()
{
    using Button = juce::TextButton;
    using Editor = juce::TextEditor;

    // Once the default is set it counts as specified, so later runs keep it even if the box colour
    // has changed since.
    if (! isColourSpecified (Button::buttonColourId))
        setColour (Button::buttonColourId, findColour (boxColourId));

    if (! isColourSpecified (Button::textColourOffId))
        setColour (Button::textColourOffId, juce::Colours::white);

    titleLabel->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    textLabel->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    textLabel->setColour (juce::Label::textColourId, juce::Colours::white);
    textEditor->setColour (Editor::textColourId, juce::Colours::white);

    for (const auto id : { Editor::outlineColourId, Editor::shadowColourId, Editor::focusedOutlineColourId,
                           Editor::backgroundColourId })
        textEditor->setColour (id, juce::Colours::transparentBlack);

    for (auto* button : getButtons())
        for (const auto id : { Button::buttonColourId, Button::textColourOffId })
            button->setColour (id, findColour (id));
}

void DialogBase::parentHierarchyChanged()
{
    // JUCE also calls this when the dialog is taken out of its parent.
    if (getParentComponent() != nullptr)
        updateColours();
}

void DialogBase::mouseDown (const juce::MouseEvent& event)
{
    // A callback of cancel() may delete the dialog, so nothing may follow it here.
    if (closeOnOutsideClick && ! boxBounds.contains (event.getPosition().toFloat()))
        cancel();
}

void DialogBase::resized()
{
    Popup::resized();

    const auto bounds = getLocalBounds().toFloat();
    // A dialog of 1000 by 800 gets a box of about 482 by 264, centred on (500, 400).
    boxBounds = bounds.withSizeKeepingCentre (bounds.getWidth() * boxWidth, bounds.getHeight() * boxHeight);

    // The look-and-feel draws the box from this.
    contentArea = boxBounds;

    layOutButtons();
    layOutTexts();
}

void DialogBase::layOutButtons()
{
    for (auto* button : getButtons())
    {
        // The size must come before the position, because centring uses the current size. At 1000
        // by 800 a button is 116 by 38.
        button->setSize (proportionOfWidth (buttonWidth), proportionOfHeight (buttonHeight));
        button->getProperties().set (style::fontHeight, (double) font.getHeight());
    }

    // With either one hidden, both go to the middle, so the one that is left stands centred. The
    // editor then keeps its width from Popup::resized().
    if (! acceptButton->isVisible() || ! cancelButton->isVisible())
    {
        cancelButton->setCentreRelative (middleX, buttonY);
        acceptButton->setCentreRelative (middleX, buttonY);
        return;
    }

    cancelButton->setCentreRelative (cancelX, buttonY);
    acceptButton->setCentreRelative (acceptX, buttonY);
    extraButton->setCentreRelative (middleX, buttonY);

    // The editor spans the pair of buttons: at a width of 1000 it runs from about 378 to 625.
    const auto span = juce::Range<int>::between (cancelButton->getX(), acceptButton->getRight());
    textEditor->setBounds (span.getStart(), textEditor->getY(), span.getLength(), textEditor->getHeight());
}

void DialogBase::layOutTexts()
{
    titleLabel->setSize ((int) boxBounds.getWidth(), (int) std::ceil (font.getHeight()));
    titleLabel->setCentreRelative (middleX, titleY);
    titleLabel->setFont (font);

    // The height has room for numTextLines whole lines: a font height of 20.4 is rounded up to 21,
    // so three lines take 63.
    textLabel->setSize (titleLabel->getWidth(), numTextLines * titleLabel->getHeight());
    textLabel->setCentreRelative (middleX, textY);
    // Must follow the title's setFont(), since the message font is derived from the title's.
    adaptTextFont();

    if (! textLabel->isVisible())
    {
        textEditor->setCentreRelative (middleX, loneEditorY);
    }
    else if (textEditor->isVisible())
    {
        // Moves the message without resizing it, so that its last line sits right above the
        // editor.
        textLabel->setBounds (textLabel->getBounds().withBottomY (textEditor->getY()));
        textLabel->setJustificationType (juce::Justification::centredBottom);
    }

    textEditor->applyFontToAllText (font);
}

void DialogBase::adaptTextFont()
{
    // Counts line breaks, not wrapped lines. With room for 3 lines, a text of 4 gets 3/4 of the
    // title's font height, 15 instead of 20, while one of 2 keeps 20. Starting from the title's
    // font, not the label's own, keeps repeated calls from shrinking it further.
    const auto numLines = textLabel->getText().retainCharacters ("\n").length() + 1;
    const auto base = titleLabel->getFont();
    textLabel->setFont (
        base.withHeight (base.getHeight() * (float) numTextLines / (float) juce::jmax (numLines, numTextLines)));
}
} // namespace tarn
