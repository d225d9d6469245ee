#pragma once

#include "tarn/core/preferences/PreferencesManager.h"
#include "tarn/core/web/UpdateNotifier.h"
#include "tarn/gui/buttons/ToggleSwitch.h"
#include "tarn/gui/view/ViewComponentOfType.h"

namespace view
{
/** Covers the editor with the user's preferences, the product's version, and the way to an update if there is one. */
class SettingsPage final : public tarn::ViewComponentOfType<juce::Component>, private tarn::UpdateNotifier::Listener
{
public:
    /** A switch that writes one preference, and follows it whoever changes it. */
    class PreferenceButton final : public tarn::ToggleSwitch, private tarn::PreferencesManager::Listener
    {
    public:
        PreferenceButton (const juce::Component& parent, juce::String preferenceKey, const juce::String& name);
        ~PreferenceButton() override;

    private:
        void preferenceChanged (const juce::String& key, const juce::String& value) override;

        tarn::PreferencesManager& preferencesManager = *tarn::PreferencesManager::getInstance();
        const juce::String preferenceKey;
    };

    explicit SettingsPage (vexa::ViewComponentOfType<juce::Component>& parent);
    ~SettingsPage() override;

    /** For a machine that cannot do OpenGL. The stored preference stays as it is. */
    void disableOpenGLButton();

    const juce::URL& getDownloadUrl() const noexcept { return downloadUrl; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    void updateChecked (tarn::eUpdateState state) override { updateVersionLabel (tarn::isUpdateAvailable (state)); }
    void updateVersionLabel (bool isUpdateAvailable);
    void paintSwitchTexts (juce::Graphics&) const;
    void paintProductInformation (juce::Graphics&) const;

    PreferenceButton useOpenGlButton, tooltipsEnabledButton, analyticsEnabledButton;
    juce::Label versionLabel;
    const juce::URL downloadUrl;
    juce::String wrapperType;
    bool updateAvailable = false;
};
} // namespace view
