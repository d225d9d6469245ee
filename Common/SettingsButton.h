#pragma once

#include "tarn/core/web/UpdateNotifier.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Common
{
/** The button that is on while the settings page is open. It wears a dot when there is an update to be found there. */
class SettingsButton final : public juce::DrawableButton, private tarn::UpdateNotifier::Listener
{
public:
    /** The black parts of the image take the on and off colours. */
    SettingsButton (const juce::String& name,
                    const juce::Drawable& image,
                    juce::Colour offColour,
                    juce::Colour onColour,
                    juce::Colour badgeColour);
    ~SettingsButton() override;

    void setTooltips (const juce::String& closed, const juce::String& open, const juce::String& update);
    void setUpdateAvailable (bool isAvailable);

    void paintOverChildren (juce::Graphics&) override;
    void buttonStateChanged() override;

private:
    void updateChecked (tarn::eUpdateState state) override { setUpdateAvailable (tarn::isUpdateAvailable (state)); }
    void selectTooltip();

    bool updateAvailable = false;
    const juce::Colour badgeColour;
    juce::String closedTooltip, openTooltip, updateTooltip;
};
} // namespace Common
