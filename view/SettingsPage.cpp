#include "view/SettingsPage.h"

#include "Common/Palette.h"
#include "tarn/core/Product.h"
#include "tarn/core/notifications/NotificationHub.h"
#include "tarn/core/preferences/PreferenceKeys.h"
#include "tarn/core/web/Links.h"

namespace view
{
namespace
{
namespace palette = Common::palette;
namespace product = tarn::product;

// Proportions of the page.
constexpr float columnX = 0.225f, switchWidth = 0.055f, switchHeight = 0.019f;
constexpr float tooltipsSwitchY = 0.18f, openGLSwitchY = 0.235f, analyticsSwitchY = 0.29f;
constexpr float versionY = 0.766f, versionWidth = 0.449f, versionHeight = 0.075f;
constexpr float textWidth = 0.55f, switchTextIndent = 0.15f, switchTextBaseline = 0.018f, dividerY = 0.5f;

constexpr float analyticsTextWidth = 0.9f, dividerWidth = 1.35f; // Proportions of the text's width.
constexpr int dividerThickness = 2;                              // Pixels.
constexpr float lineSpacing = 1.15f, paragraphSpacing = 1.5f;
constexpr int numBlankLinesBelowDivider = 4;
constexpr float thumbWidthOfSwitch = 0.18f;
constexpr juce::uint8 backgroundAlpha = 250;

constexpr auto tooltipsTooltip = "Disable to hide tooltips when hovering over selected control elements.";
constexpr auto openGLTooltip =
    "Enable for GPU powered graphics processing. It is recommended to only disable this switch in case of graphics "
    "problems, since the system load may significantly increase without OpenGL.";

juce::String getVersionText()
{
    return "version " + juce::String (product::version);
}

juce::URL createDownloadUrl()
{
    // The web host expects a second question mark, and the product's id on both sides of it.
    const auto base =
        tarn::makeWebLink ("redirect.php?product_id=" + juce::String (product::webId) + "&q=downloadUpdate");

    return juce::URL::createWithoutParsing (base)
        .withParameter ("product_id", product::webId)
        .withParameter ("os", juce::SystemStats::getOperatingSystemName())
        .withParameter ("64bit", "true")
        .withParameter ("local_version", product::version)
        .withParameter ("remote_version", tarn::UpdateNotifier::getInstance()->getLatestVersion())
        .withParameter ("device_id", tarn::UpdateNotifier::getDeviceId());
}
} // namespace

SettingsPage::PreferenceButton::PreferenceButton (const juce::Component& parent,
                                                  juce::String key,
                                                  const juce::String& name)
    : ToggleSwitch (name),
      preferenceKey (std::move (key))
{
    setWantsKeyboardFocus (false);
    setClickingTogglesState (true);
    setThumbWidth (thumbWidthOfSwitch);
    setColour (thumbColourId, juce::Colours::white);
    setColour (outlineColourId, juce::Colours::transparentBlack);
    setColour (switchOnColourId, parent.findColour (palette::accent));
    setColour (switchOffColourId, parent.findColour (palette::midGrey));

    preferencesManager.addListener (this);
    preferenceChanged (preferenceKey, {});
    onClick = [this] { preferencesManager.setBoolValue (preferenceKey, getToggleState()); };
}

SettingsPage::PreferenceButton::~PreferenceButton()
{
    preferencesManager.removeListener (this);
}

void SettingsPage::PreferenceButton::preferenceChanged (const juce::String& key, const juce::String&)
{
    // The message may be older than the stored value, and writing it back would undo the newer change.
    if (key == preferenceKey && isEnabled())
        setToggleState (preferencesManager.getBoolValue (key, false), juce::dontSendNotification);
}

//==============================================================================
SettingsPage::SettingsPage (vexa::ViewComponentOfType<juce::Component>& parent)
    : ViewComponentOfType (parent, "SettingsPage"),
      useOpenGlButton (*this, tarn::PreferenceKeys::useOpenGL, "SettingsPage::useOpenGlButton"),
      tooltipsEnabledButton (*this, tarn::PreferenceKeys::showTooltips, "SettingsPage::tooltipsEnabledButton"),
      analyticsEnabledButton (
          *this, tarn::PreferenceKeys::analyticsConsentGiven, "SettingsPage::analyticsEnabledButton"),
      versionLabel ("SettingsPage::versionLabel", juce::translate (getVersionText())),
      downloadUrl (createDownloadUrl())
{
    analyticsEnabledButton.setTooltip (product::analyticsSwitchTooltip());
    tooltipsEnabledButton.setTooltip (tooltipsTooltip);
    useOpenGlButton.setTooltip (openGLTooltip);

    for (auto* button : { &analyticsEnabledButton, &tooltipsEnabledButton, &useOpenGlButton })
        addAndMakeVisible (button);

    addAndMakeVisible (versionLabel);
    versionLabel.setColour (juce::Label::textColourId, findColour (palette::accent));
    versionLabel.setJustificationType (juce::Justification::topLeft);
    versionLabel.setBorderSize ({});
    versionLabel.addMouseListener (this, false);
    versionLabel.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    registerTrackedResourceListener (vexa::auto_generated::resources::wrapperType,
                                     [this] (const std::string& name) { wrapperType = name; });
    tarn::UpdateNotifier::getInstance()->addListener (this);
}

SettingsPage::~SettingsPage()
{
    if (auto* notifier = tarn::UpdateNotifier::getInstanceWithoutCreating())
        notifier->removeListener (this);
}

void SettingsPage::disableOpenGLButton()
{
    useOpenGlButton.setEnabled (false);
    useOpenGlButton.setToggleState (false, juce::dontSendNotification);
    repaint();
}

void SettingsPage::visibilityChanged()
{
    if (isVisible())
        updateChecked (tarn::UpdateNotifier::getInstance()->checkOnce (false));
}

void SettingsPage::updateVersionLabel (bool isUpdateAvailable)
{
    auto text = getVersionText() + " " + wrapperType;
    juce::String tooltip;

    if (isUpdateAvailable)
    {
        const auto latestVersion = tarn::UpdateNotifier::getInstance()->getLatestVersion();
        text << "\nUpdate (" << latestVersion << ") available!";
        tooltip << product::updateTooltipPrefix() << "(v" << latestVersion << ").";
    }

    versionLabel.setText (text, juce::dontSendNotification);
    versionLabel.setTooltip (tooltip);
    versionLabel.setMouseCursor (isUpdateAvailable ? juce::MouseCursor::PointingHandCursor
                                                   : juce::MouseCursor::NormalCursor);
    updateAvailable = isUpdateAvailable;
    resized();
}

void SettingsPage::mouseDown (const juce::MouseEvent& event)
{
    if (event.eventComponent != &versionLabel || ! updateAvailable)
        return;

    if (! tarn::openLink (downloadUrl))
        tarn::NotificationHub::getInstance()->enqueueFor (tarn::makeErrorNotification (
            "Error", "Could not launch " + downloadUrl.getDomain() + " in default browser."));
}

void SettingsPage::resized()
{
    tooltipsEnabledButton.setBoundsRelative (columnX, tooltipsSwitchY, switchWidth, switchHeight);
    useOpenGlButton.setBoundsRelative (columnX, openGLSwitchY, switchWidth, switchHeight);
    analyticsEnabledButton.setBoundsRelative (columnX, analyticsSwitchY, switchWidth, switchHeight);

    versionLabel.setFont (getFontForId (tarn::LookAndFeel::normal));
    versionLabel.setBoundsRelative (columnX, versionY, versionWidth, versionHeight);
}

void SettingsPage::paint (juce::Graphics& g)
{
    g.fillAll (findColour (palette::background).withAlpha (backgroundAlpha));
    g.setFont (getFontForId (tarn::LookAndFeel::normal));
    paintSwitchTexts (g);
    paintProductInformation (g);
}

void SettingsPage::paintSwitchTexts (juce::Graphics& g) const
{
    const auto x = useOpenGlButton.getX() + proportionOfWidth (switchTextIndent);
    const auto drop = proportionOfHeight (switchTextBaseline);
    const auto width = proportionOfWidth (textWidth);

    g.setColour (useOpenGlButton.isEnabled() ? juce::Colours::white : findColour (palette::midGrey));
    g.drawMultiLineText ("Use OpenGL", x, useOpenGlButton.getY() + drop, width);

    g.setColour (juce::Colours::white);
    g.drawMultiLineText ("Show Tooltips", x, tooltipsEnabledButton.getY() + drop, width);

    // This one takes two lines, so it starts half a line higher.
    g.drawMultiLineText ("Share anonymous user data with " + juce::String (product::company), x,
                         analyticsEnabledButton.getY() + drop - (int) (g.getCurrentFont().getHeight() * 0.5f),
                         juce::roundToInt (analyticsTextWidth * (float) width));
}

void SettingsPage::paintProductInformation (juce::Graphics& g) const
{
    const auto width = proportionOfWidth (textWidth);
    const auto top = proportionOfHeight (dividerY);
    const auto dividerLength = juce::roundToInt (dividerWidth * (float) width);

    g.setColour (findColour (palette::midGrey));
    g.fillRect ((getWidth() - dividerLength) / 2, top, dividerLength, dividerThickness);

    const auto lineHeight = juce::roundToInt (lineSpacing * g.getCurrentFont().getHeight());
    const auto paragraphHeight = juce::roundToInt (paragraphSpacing * (float) lineHeight);
    const juce::Rectangle heading (useOpenGlButton.getX(),
                                   top + numBlankLinesBelowDivider * lineHeight + paragraphHeight, width, lineHeight);

    g.setColour (findColour (palette::accent));
    g.drawText ("Plugin information", heading, juce::Justification::bottomLeft);

    g.setColour (juce::Colours::white);
    g.drawText (juce::String (product::displayName) + " by " + product::company,
                heading.translated (0, paragraphHeight), juce::Justification::bottomLeft);
}
} // namespace view
