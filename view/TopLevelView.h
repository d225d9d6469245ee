/*
 * Declares the editor's outermost component, which owns its controls by value and is told of
 * preference, hover and frequency range changes through callbacks. The listener bases are private,
 * so outside code cannot convert the view to one of those listeners; registration has to happen
 * inside the class. The host-facing side is small: state in and out, the OpenGL switch, painting
 * and layout.
 */
#pragma once

#include "Common/SettingsButton.h"
#include "tarn/core/preferences/PreferencesManager.h"
#include "tarn/gui/layout/ResizerComponent.h"
#include "tarn/gui/tooltips/TooltipWindow.h"
#include "tarn/gui/view/TopLevelViewComponent.h"
#include "tarn/opengl/OpenGLWithDirect2DFallback.h"
#include "view/BypassOverlay.h"
#include "view/FrequencyRangeConverter.h"
#include "view/MainContainer.h"
#include "view/PlotController.h"
#include "view/SettingsPage.h"

namespace view
{
// Has to stay a compile-time constant because it is a template argument of a base class.
inline constexpr int framesPerSecondWithoutOpenGL = 60;

/** The product's editor. Around the main panel it holds the logos, the frequency range, the bypass and the settings.
    It applies the user's preferences, shows notifications, and keeps its size in the view state. Message thread.
*/
class TopLevelView final : public tarn::TopLevelViewComponent,
                           public tarn::OpenGLWithDirect2DFallback<framesPerSecondWithoutOpenGL>,
                           private tarn::PreferencesManager::Listener,
                           private tarn::MultiMouseHoverListener,
                           private FrequencyRangeConverter::Listener
{
public:
    explicit TopLevelView (vexa::EntityBuilder&& builder);
    // Members are destroyed after this body has run, so cleanup that still needs a control belongs
    // in the body.
    ~TopLevelView() override;

    juce::NamedValueSet getState() const override;
    void setState (const juce::NamedValueSet& state) override;

    void setOpenGLEnabled (bool shouldBeEnabled) override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void createChildren();
    void setUpBypass();
    void setUpRangeControls();
    void setUpSettingsButton();
    void setUpLogos();
    void createAttachments();
    void registerNotifications();
    void followPreferences();
    void layOutRangeControls();
    void pushOtherBound();

    void preRender() override;
    void openGLNotSupported (const juce::String& actualVersion) override;
    void preferenceChanged (const juce::String& key, const juce::String& value) override;
    void hoverChanged (juce::Component*, bool isHovered) override;
    // A juce::Range never ends below its start, so the two bounds arrive in order.
    void rangeChanged (const juce::Range<float>& newRange) override;

    // Members are built from here downwards and destroyed in reverse. Several take the view while
    // it is still under construction, so their constructors must not touch members declared below
    // them.
    tarn::TooltipWindow tooltipWindow { this };
    MainContainer mainContainer { *this };
    // ImageStretched fills the button's bounds, so bounds with other proportions than the drawing
    // distort the logo.
    juce::DrawableButton productLogo { "TopLevelView::productLogo", juce::DrawableButton::ImageStretched };
    juce::DrawableButton korvalaLogo { "TopLevelView::korvalaLogo", juce::DrawableButton::ImageStretched };
    SettingsPage settingsPage { *this };
    Common::SettingsButton settingsButton;
    tarn::TextBoxSlider lowerCutoffSlider { "LowerCutoffSlider" }, upperCutoffSlider { "UpperCutoffSlider" };
    juce::Label rangeLabel { "RangeLabel", "Range" };
    tarn::ResizerComponent resizer { this };
    BypassOverlay bypassOverlay { *this, "BypassOverlay" };
    juce::TextButton bypassButton { "TopLevelView::BypassButton" };
    PlotController plotController { *this };
    FrequencyRangeConverter frequencyRangeConverter { *this, "TopLevelView::frequencyRangeConverter" };
    // Not owned, and null at first, so test it before dereferencing.
    const juce::Slider* draggedCutoffSlider = nullptr;
};
} // namespace view
