#include "view/TopLevelView.h"

#include "Common/Dialogs.h"
#include "Common/Palette.h"
#include "tarn/core/EditorSize.h"
#include "tarn/core/Product.h"
#include "tarn/core/analytics/AnalyticsController.h"
#include "tarn/core/notifications/NotificationHub.h"
#include "tarn/core/preferences/PreferenceKeys.h"
#include "view/EditorResources.h"
#include "view/LookAndFeel_VellMirel.h"

namespace view
{
namespace
{
namespace palette = Common::palette;
namespace parameters = vexa::auto_generated::parameters;
namespace editorSize = tarn::editorSize;

// Proportions of the view.
const juce::Rectangle<float> mainPanelArea { 0.0f, 0.1f, 1.0f, 0.9f };
const juce::Rectangle<float> settingsButtonArea { 0.93f, 0.0f, 0.07f, 0.04f };
const juce::Rectangle<float> productLogoArea { 0.062f, 0.031f, 0.5f, 0.049f };
const juce::Rectangle<float> korvalaLogoArea { 0.057f, 0.94f, 0.142f, 0.021f };
const juce::Rectangle<float> bypassButtonArea { 0.79f, 0.927f, 0.169f, 0.044f };
constexpr float lowerSliderX = 0.25f, upperSliderX = 0.57f, resizerSize = 0.03f;
constexpr float resizerMargin = 4.0f / editorSize::minimumHeight;

constexpr float rangeLabelWidthOverTextWidth = 1.25f;
constexpr int maxLowerCutoffLength = 4, maxUpperCutoffLength = 5; // Typed characters.

constexpr float minimumOpenGLVersion = 3.2f;
constexpr int updateCheckDelayMs = 1000;

/** None of the editor's controls has a tooltip at this level. */
constexpr int quietTooltipLevel = 3;

constexpr auto widthProperty = "editorWidth", heightProperty = "editorHeight";

constexpr auto cutoffTooltip =
    "Set a lower and upper frequency boundary to limit the ducking effect to a certain frequency range.";

std::unique_ptr<juce::Drawable> parseImage (std::string_view svg)
{
    return juce::Drawable::createFromImageData (svg.data(), svg.size());
}

template <typename Dialog>
std::unique_ptr<juce::Component> createDialog (const tarn::Notification& notification, juce::Component& parent)
{
    return std::make_unique<Dialog> (parent, notification);
}

void showBound (tarn::TextBoxSlider& slider, float frequency)
{
    slider.setValue (frequency, juce::dontSendNotification);
    slider.updateValueBoxText();
}
} // namespace

TopLevelView::TopLevelView (vexa::EntityBuilder&& builder)
    : tarn::TopLevelViewComponent (std::move (builder), std::make_unique<LookAndFeel_VellMirel>()),
      OpenGLWithDirect2DFallback (*this, minimumOpenGLVersion),
      settingsButton ("SettingsButton",
                      *parseImage (EditorResources::settings_svg),
                      findColour (juce::TextButton::textColourOffId),
                      findColour (juce::TextButton::textColourOnId),
                      findColour (palette::badge))
{
    setBackgroundColour (findColour (palette::background));
    createChildren();
    setSize (editorSize::minimumWidth, editorSize::minimumHeight);
    createAttachments();
    registerNotifications();

    MultiMouseHoverListener::addComponent (lowerCutoffSlider);
    MultiMouseHoverListener::addComponent (upperCutoffSlider);

    followPreferences();
    startContinuousRepainting();

    getNotificationReceiver().enqueue (tarn::AnalyticsController::makeConsentNotification (tarn::product::displayName));
    tarn::AsyncInvoker::callAfterDelay (this, updateCheckDelayMs,
                                        [] { tarn::UpdateNotifier::getInstance()->checkOnce (true); });
}

TopLevelView::~TopLevelView()
{
    // The render thread draws the children, so it has to stop before they go.
    stopRendering();

    tarn::PreferencesManager::getInstance()->removeListener (this);
    tarn::NotificationHub::getInstance()->removeParentComponent (this);
    getNotificationReceiver().removeParentComponent (this);
    MultiMouseHoverListener::removeAllComponents();
}

void TopLevelView::createChildren()
{
    setUpBypass();
    setUpRangeControls();
    setUpSettingsButton();
    setUpLogos();

    addAndMakeVisible (bypassButton);
    addAndMakeVisible (rangeLabel);
    addAndMakeVisible (mainContainer);
    addAndMakeVisible (lowerCutoffSlider);
    addAndMakeVisible (upperCutoffSlider);
    addChildComponent (settingsPage);
    addAndMakeVisible (settingsButton);
    addAndMakeVisible (korvalaLogo);
    addAndMakeVisible (productLogo);
    addChildComponent (bypassOverlay);
    addAndMakeVisible (resizer);

    // Tips are drawn in the look-and-feel's colours. This only lets the editor show behind their rounded corners.
    tooltipWindow.setColour (juce::TooltipWindow::backgroundColourId, juce::Colours::transparentBlack);
}

void TopLevelView::setUpBypass()
{
    bypassButton.setButtonText ("bypass");
    bypassButton.setWantsKeyboardFocus (false);
    bypassButton.setClickingTogglesState (true);
    bypassButton.setTooltip ("Bypass the plug-in.");

    // The button has to stay within reach above the overlay, but otherwise gives way to the settings page.
    bypassOverlay.onBypassChanged = [this] (bool bypassed)
    {
        if (bypassed)
            bypassButton.toFront (false);
        else
            bypassButton.toBehind (&settingsPage);
    };
}

void TopLevelView::setUpRangeControls()
{
    rangeLabel.setJustificationType (juce::Justification::centred);
    rangeLabel.setInterceptsMouseClicks (false, false);
    rangeLabel.setColour (juce::Label::textColourId, findColour (palette::lightGrey));

    for (auto* slider : { &lowerCutoffSlider, &upperCutoffSlider })
    {
        slider->getValueBox().setJustificationType (juce::Justification::centred);
        slider->getValueBox().setEditable (true);
        slider->setTooltip (cutoffTooltip);
        slider->setColour (juce::TextEditor::highlightColourId, juce::Colours::white);

        // Typing, the wheel and a double-click count as drags too.
        slider->onDragStart = [this, slider] { draggedCutoffSlider = slider; };
        slider->onDragEnd = [this] { draggedCutoffSlider = nullptr; };
        slider->onValueChange = [this, slider]
        {
            if (slider == draggedCutoffSlider)
                pushOtherBound();
        };
    }

    lowerCutoffSlider.setNumDecimalPlacesToDisplay (0);
    lowerCutoffSlider.setTextBoxMaxLength (maxLowerCutoffLength);
    upperCutoffSlider.setTextBoxMaxLength (maxUpperCutoffLength);
}

void TopLevelView::setUpSettingsButton()
{
    settingsButton.setWantsKeyboardFocus (false);
    settingsButton.setClickingTogglesState (true);
    settingsButton.setTooltips ("Access the settings page.", "Close settings page.",
                                "Access the settings page, an update is available!");
    settingsButton.onClick = [this] { settingsPage.setVisible (settingsButton.getToggleState()); };
}

void TopLevelView::setUpLogos()
{
    const auto productImage = parseImage (EditorResources::vMirel_logo_svg);
    productImage->replaceColour (juce::Colours::black, findColour (palette::accent));

    productLogo.setImages (productImage.get());
    productLogo.setWantsKeyboardFocus (false);
    korvalaLogo.setImages (parseImage (EditorResources::korvala_logo_svg).get());
    korvalaLogo.setWantsKeyboardFocus (false);
}

void TopLevelView::createAttachments()
{
    using Bounds = shared::Types::LinkedFrequencyParams;

    registerParameterComponent (bypassButton, bypassButton, parameters::generalBypass.id, true, {});
    registerParameterComponent (lowerCutoffSlider, lowerCutoffSlider, parameters::lowerFrequency.id, true, {});
    registerParameterComponent (upperCutoffSlider, upperCutoffSlider, parameters::upperFrequency.id, true, {});

    registerTrackedParameterAttachment (parameters::generalBypass, bypassButton);
    registerTrackedParameterAttachment (parameters::lowerFrequency, lowerCutoffSlider,
                                        { Bounds::minimum, Bounds::highestLowerBound });
    registerTrackedParameterAttachment (parameters::upperFrequency, upperCutoffSlider,
                                        { Bounds::lowestUpperBound, Bounds::maximum });
    frequencyRangeConverter.addListener (this);

    registerTrackedResourceListener (vexa::auto_generated::resources::derivedParameters,
                                     [this] (const std::vector<float>& speedAndRange)
                                     {
                                         if (speedAndRange.size() < 3)
                                             return;

                                         lowerCutoffSlider.setDoubleClickReturnValue (true, speedAndRange[1]);
                                         upperCutoffSlider.setDoubleClickReturnValue (true, speedAndRange[2]);
                                     });
}

void TopLevelView::registerNotifications()
{
    auto& receiver = getNotificationReceiver();
    receiver.registerDialogFactory (tarn::NotificationType::error, createDialog<Common::ErrorDialog>);
    receiver.registerDialogFactory (tarn::NotificationType::info, createDialog<Common::InfoDialog>);
    receiver.registerDialogFactory (tarn::NotificationType::analyticsConsent, createDialog<Common::AnalyticsDialog>);
    receiver.addParentComponent (this);

    // The hub keeps the first factory for good, so that one must not know any particular view.
    auto& hub = *tarn::NotificationHub::getInstance();
    hub.registerDialogFactory (tarn::NotificationType::error, createDialog<Common::ErrorDialog>);
    hub.addParentComponent (this);
}

void TopLevelView::followPreferences()
{
    tarn::PreferencesManager::getInstance()->addListener (this);
    preferenceChanged (tarn::PreferenceKeys::showTooltips, {});
    preferenceChanged (tarn::PreferenceKeys::useOpenGL, {});
}

//==============================================================================
juce::NamedValueSet TopLevelView::getState() const
{
    return { { widthProperty, getWidth() }, { heightProperty, getHeight() } };
}

void TopLevelView::setState (const juce::NamedValueSet& state)
{
    if (state.contains (widthProperty) && state.contains (heightProperty))
        setSize (juce::jlimit (editorSize::minimumWidth, editorSize::liftedMaximum, (int) state[widthProperty]),
                 juce::jlimit (editorSize::minimumHeight, editorSize::liftedMaximum, (int) state[heightProperty]));
}

void TopLevelView::preferenceChanged (const juce::String& key, const juce::String&)
{
    const auto isOn = [&key] { return tarn::PreferencesManager::getInstance()->getBoolValue (key, false); };

    if (key == tarn::PreferenceKeys::useOpenGL)
        setOpenGLEnabled (isOn());
    else if (key == tarn::PreferenceKeys::showTooltips)
        tooltipWindow.setLanguage (isOn() ? tarn::TooltipClientBase::defaultLevel : quietTooltipLevel);
}

void TopLevelView::hoverChanged (juce::Component*, bool isHovered)
{
    rangeLabel.setColour (juce::Label::textColourId,
                          isHovered ? juce::Colours::white : findColour (palette::lightGrey));
    mainContainer.setFrequencyBordersHovered (isHovered);
}

void TopLevelView::rangeChanged (const juce::Range<float>& newRange)
{
    if (const auto link = getLockedLink())
    {
        showBound (lowerCutoffSlider, newRange.getStart());
        showBound (upperCutoffSlider, newRange.getEnd());
    }
}

// Only a push by the user goes on to the other parameter. One by the host is merely shown, wherever the mouse rests.
void TopLevelView::pushOtherBound()
{
    if (const auto link = getLockedLink())
    {
        const auto range = frequencyRangeConverter.getCurrentRange();

        if (draggedCutoffSlider == &lowerCutoffSlider)
            upperCutoffSlider.setValue (range.getEnd(), juce::sendNotificationSync);
        else
            lowerCutoffSlider.setValue (range.getStart(), juce::sendNotificationSync);
    }
}

//==============================================================================
void TopLevelView::setOpenGLEnabled (bool shouldBeEnabled)
{
    OpenGLWithDirect2DFallback::setOpenGLEnabled (shouldBeEnabled);
    mainContainer.setOpenGLEnabled (shouldBeEnabled);
}

void TopLevelView::openGLNotSupported (const juce::String& actualVersion)
{
    auto notification = tarn::makeErrorNotification (
        "OpenGL Error", "Your OpenGL version is not supported!\nThe minimum required version is "
                            + juce::String (getMinimumVersion()) + ".x\nYour version: " + actualVersion);
    notification.flags = tarn::Notification::showOnce;

    getNotificationReceiver().enqueue (std::move (notification));
    settingsPage.disableOpenGLButton();
}

void TopLevelView::preRender()
{
    mainContainer.updateDisplays (plotController.getDisplayData());
}

void TopLevelView::paint (juce::Graphics& g)
{
    // JUCE's painting lies over what OpenGL draws, which has a background of its own.
    if (! isOpenGLEnabled())
        g.fillAll (findColour (palette::background));
}

void TopLevelView::resized()
{
    updateFontHeights();

    mainContainer.setBoundsRelative (mainPanelArea);
    settingsPage.setBounds (getLocalBounds());
    settingsButton.setBoundsRelative (settingsButtonArea);
    productLogo.setBoundsRelative (productLogoArea);
    korvalaLogo.setBoundsRelative (korvalaLogoArea);
    bypassButton.setBoundsRelative (bypassButtonArea);
    bypassOverlay.setBounds (getLocalBounds());
    layOutRangeControls();

    const auto side = proportionOfWidth (resizerSize), margin = proportionOfHeight (resizerMargin);
    resizer.setBounds (getWidth() - side - margin, getHeight() - side - margin, side, side);
}

void TopLevelView::layOutRangeControls()
{
    const auto row = bypassButton.getBounds();
    const auto font = getFontForId (tarn::LookAndFeel::normal);
    const auto textWidth = std::ceil (font.getStringWidthFloat (rangeLabel.getText()));
    const auto labelWidth = juce::roundToInt (textWidth * rangeLabelWidthOverTextWidth);

    rangeLabel.setBounds (row.withX (getWidth() / 2 - labelWidth / 2).withWidth (labelWidth));
    rangeLabel.setFont (font);

    lowerCutoffSlider.setBounds (row.withX (proportionOfWidth (lowerSliderX)).withRight (rangeLabel.getX()));
    upperCutoffSlider.setBounds (row.withX (proportionOfWidth (upperSliderX)).withRight (bypassButton.getX()));
}
} // namespace view
