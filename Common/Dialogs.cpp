/*
 * Draws modal dialogs that dim what they cover and put a coloured frame around a title, a body
 * text and buttons. The base constructor sets the colours and button outlines, and a subclass's
 * resized() then places the parts, either through layOutMessage() or from fixed proportional
 * areas. Painting depends on that layout, because the default getFrame() measures the bounds it
 * left behind. The parent supplies the colours during construction and the fonts during layout.
 */
#include "Common/Dialogs.h"

#include "Common/Palette.h"
#include "tarn/gui/lookandfeel/LookAndFeel.h"
#include "tarn/gui/lookandfeel/StyleProperties.h"

namespace Common
{
namespace
{
constexpr float frameCornerSize = 5.0f, frameThickness = 2.0f; // Pixels.

// Proportions of the dialog.
constexpr float frameSize = 0.75f, gapHeight = 0.04f, scrollBarWidth = 0.008f;
constexpr float buttonWidth = 0.15f, buttonHeight = 0.05f;
constexpr float infoBodyWidth = 0.7f, infoTitleHeight = 0.05f;
constexpr float errorBodyWidth = 0.65f, errorBodyHeight = 0.17f, errorTitleHeight = 0.03f;

constexpr float numInfoBodyLines = 3.1f;
constexpr float errorThumbAlpha = 0.85f;

const juce::Rectangle<float> consentTitleArea { 0.2f, 0.145f, 0.6f, 0.075f };
const juce::Rectangle<float> consentBodyArea { 0.2f, 0.24f, 0.6f, 0.6f };
const juce::Rectangle<float> consentButtonAreas[] { { 0.198f, 0.76f, 0.3f, 0.049f }, { 0.55f, 0.76f, 0.25f, 0.05f } };
} // namespace

// The colours are looked up through the parent because the dialog is not attached to it yet, so a
// lookup on the dialog itself would not reach the parent's palette. By the time paint() runs, the
// dialog can ask for its own.
FramedDialog::FramedDialog (juce::Component& parentToCover,
                            const tarn::Notification& notificationToShow,
                            int frameColourIdToUse,
                            int numOutlinedButtons)
    : ModalNotificationDialog (parentToCover, notificationToShow),
      frameColourId (frameColourIdToUse)
{
    titleLabel->setColour (juce::Label::textColourId, parentToCover.findColour (frameColourId));
    body->setTextColour (parentToCover.findColour (juce::TextButton::textColourOffId));

    // The count asked for is capped by the buttons that exist: with 2 asked for and 1 present,
    // just buttons[0] is touched.
    for (int i = 0; i < std::min (numOutlinedButtons, buttons.size()); ++i)
        tarn::style::setColour (*buttons[i], tarn::style::buttonOutlineColour, juce::Colours::white);
}

void FramedDialog::paint (juce::Graphics& g)
{
    g.fillAll (findColour (palette::overlay));
    g.setColour (findColour (frameColourId));
    g.drawRoundedRectangle (getFrame(), frameCornerSize, frameThickness);
}

juce::Rectangle<float> FramedDialog::getFrame() const
{
    const auto bottom = buttons.isEmpty() ? body->getBottom() : buttons.getFirst()->getBottom();
    // In a dialog 1000 pixels high, an error layout has its title from 345 to 375 (if the font
    // fits), its body from 415 to 585 and its button from 625 to 675. The height is then 3 * 40 +
    // 675 - 345 = 450, and the frame, centred on the dialog, runs from 275 to 725.
    const auto height = 3 * proportionOfHeight (gapHeight) + bottom - titleLabel->getY();

    return getLocalBounds().toFloat().withSizeKeepingCentre (frameSize * (float) getWidth(), (float) height);
}

juce::Font FramedDialog::getFontForId (int fontId) const
{
    return tarn::LookAndFeel::ComponentMethods (parent != nullptr ? *parent.getComponent()
                                                                  : static_cast<const Component&> (*this))
        .getFontForId (fontId);
}

void FramedDialog::updateFonts()
{
    body->setFont (getFontForId (tarn::LookAndFeel::normal));
    titleLabel->setFont (getFontForId (tarn::LookAndFeel::large));
}

void FramedDialog::layOutMessage (int bodyWidth, int bodyHeight, int titleHeight)
{
    const auto gap = proportionOfHeight (gapHeight);

    // Has to come before the title is placed, since its height depends on the font that the label
    // holds by then.
    updateFonts();
    body->setScrollBarThickness (proportionOfWidth (scrollBarWidth));
    // The body goes first, because the title and the button are positioned from its edges.
    body->setBounds (getLocalBounds().withSizeKeepingCentre (bodyWidth, bodyHeight));

    // A label that is lower than its font cuts off the descenders.
    const auto title = body->getBounds().withHeight (titleHeight).withBottomY (body->getY() - gap);
    const auto fontHeight = (int) std::ceil (titleLabel->getFont().getHeight());
    // With a titleHeight of 30 and a font 35.2 pixels high, the label becomes 36 high. It grows
    // around its centre, so it takes 3 pixels of the gap to the body.
    titleLabel->setBounds (title.withSizeKeepingCentre (title.getWidth(), std::max (titleHeight, fontHeight)));

    if (auto* button = buttons.getFirst())
        button->setBounds (
            body->getBounds()
                .withSizeKeepingCentre (proportionOfWidth (buttonWidth), proportionOfHeight (buttonHeight))
                .withY (body->getBottom() + gap));
}

InfoDialog::InfoDialog (juce::Component& parentToCover, const tarn::Notification& notificationToShow)
    : FramedDialog (parentToCover, notificationToShow, palette::accent, 1)
{}

void InfoDialog::resized()
{
    // Asks for the font by id instead of reading it from the body, which gets its current font
    // later, in layOutMessage(). A line height of 20 gives a body of 62 pixels.
    const auto lineHeight = getFontForId (tarn::LookAndFeel::normal).getHeight();

    layOutMessage (proportionOfWidth (infoBodyWidth), (int) (numInfoBodyLines * lineHeight),
                   proportionOfHeight (infoTitleHeight));
}

ErrorDialog::ErrorDialog (juce::Component& parentToCover, const tarn::Notification& notificationToShow)
    : FramedDialog (parentToCover, notificationToShow, palette::error, 1)
{
    body->getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId,
                                            juce::Colours::white.withAlpha (errorThumbAlpha));
    setFocusComponent (buttons.getFirst());
}

void ErrorDialog::resized()
{
    layOutMessage (proportionOfWidth (errorBodyWidth), proportionOfHeight (errorBodyHeight),
                   proportionOfHeight (errorTitleHeight));
}

AnalyticsDialog::AnalyticsDialog (juce::Component& parentToCover, const tarn::Notification& notificationToShow)
    : FramedDialog (parentToCover, notificationToShow, palette::accent, 2)
{
    body->setJustification (juce::Justification::centredLeft);
}

void AnalyticsDialog::resized()
{
    updateFonts();
    titleLabel->setBoundsRelative (consentTitleArea);
    body->setBoundsRelative (consentBodyArea);

    for (int i = 0; i < std::min (juce::numElementsInArray (consentButtonAreas), buttons.size()); ++i)
        buttons[i]->setBoundsRelative (consentButtonAreas[i]);
}

// The parts sit at fixed proportions here, so the frame does too. It spans 0.125 to 0.875 of both
// dimensions, which encloses the title from 0.145 and the body down to 0.84.
juce::Rectangle<float> AnalyticsDialog::getFrame() const
{
    return getLocalBounds()
        .withSizeKeepingCentre (proportionOfWidth (frameSize), proportionOfHeight (frameSize))
        .toFloat();
}
} // namespace Common
