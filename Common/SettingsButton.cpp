/*
 * Shows a drawable button whose tooltip and badge depend on its toggle state and on whether an
 * update is available. The notifier's callback and setTooltips() change the stored state, and
 * selectTooltip() then picks the text again. The constructor registers the button as a listener
 * and the destructor removes it.
 */
#include "Common/SettingsButton.h"

#include "Common/Palette.h"
#include "tarn/gui/buttons/ButtonImages.h"

namespace Common
{
// Proportions of the button. The diameter is one of its height.
constexpr float badgeX = 0.6f, badgeY = 0.2f, badgeDiameter = 0.26f;

SettingsButton::SettingsButton (const juce::String& name,
                                const juce::Drawable& image,
                                juce::Colour offColour,
                                juce::Colour onColour,
                                juce::Colour badgeColourToUse)
    : DrawableButton (name, ImageOnButtonBackground),
      badgeColour (badgeColourToUse)
{
    tarn::setDrawableButtonImages (
        *this, image,
        { offColour, offColour.brighter(), onColour, onColour.brighter(), juce::Colour (palette::disabledIconColour) });

    tarn::UpdateNotifier::getInstance()->addListener (this);
}

SettingsButton::~SettingsButton()
{
    // Avoids creating the notifier anew if it is already gone when the button is destroyed.
    if (auto* notifier = tarn::UpdateNotifier::getInstanceWithoutCreating())
        notifier->removeListener (this);
}

void SettingsButton::setTooltips (const juce::String& closed, const juce::String& open, const juce::String& update)
{
    closedTooltip = closed;
    openTooltip = open;
    updateTooltip = update;
    selectTooltip();
}

void SettingsButton::setUpdateAvailable (bool isAvailable)
{
    updateAvailable = isAvailable;
    selectTooltip();
    repaint();
}

// An open page takes precedence over an available update. This has to run after a change to the
// toggle state, the update flag or the texts, since the tooltip is stored and not computed on
// demand.
void SettingsButton::selectTooltip()
{
    if (getToggleState())
        setTooltip (openTooltip);
    else
        setTooltip (updateAvailable ? updateTooltip : closedTooltip);
}

void SettingsButton::buttonStateChanged()
{
    // The base class swaps the drawable for the new state here, so the call must stay.
    DrawableButton::buttonStateChanged();
    selectTooltip();
}

// The drawable is a child component and would cover a badge painted in paint(). On a button of 100
// by 50 pixels the badge is 13 pixels wide, with its corner at (60, 10).
void SettingsButton::paintOverChildren (juce::Graphics& g)
{
    if (! updateAvailable || getToggleState())
        return;

    const auto width = (float) getWidth(), height = (float) getHeight();
    g.setColour (badgeColour);
    g.fillEllipse (badgeX * width, badgeY * height, badgeDiameter * height, badgeDiameter * height);
}
} // namespace Common
