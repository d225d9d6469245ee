/*
 * Draws a chosen picture over the whole component, above whatever lies behind it. The load button
 * opens a file chooser whose result goes to loadOverlayImage(), which then reveals the on/off
 * button and the opacity slider. Those two only request a repaint, and paint() reads their state
 * afresh each time.
 */
#include "tarn/gui/developer/DraftOverlay.h"

namespace tarn
{
namespace
{
constexpr int stripHeight = 18;
constexpr int loadButtonWidth = 120, toggleButtonWidth = 45, sliderWidth = 75;
} // namespace

DraftOverlay::DraftOverlay()
{
    addAndMakeVisible (createAndAssignLoadFileButton());
    addChildComponent (createAndAssignToggleButton());
    addChildComponent (createAndAssignAlphaSlider());

    for (auto* child : getChildren())
        child->setWantsKeyboardFocus (false);

    // The overlay itself lets clicks through to what it covers, while its children still take
    // theirs.
    setInterceptsMouseClicks (false, true);
}

juce::Component& DraftOverlay::createAndAssignLoadFileButton()
{
    loadFileButton = std::make_unique<juce::TextButton> ("DraftOverlay::loadFileButton");
    loadFileButton->setButtonText ("load overlay");
    loadFileButton->onClick = [this]
    {
        // The call returns at once, and the chooser is a member because it must live until the
        // dialog closes. A cancelled dialog gives an empty file, which loadOverlayImage() ignores.
        fileChooser.launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                 [this] (const juce::FileChooser& chooser) { loadOverlayImage (chooser.getResult()); });
    };

    return *loadFileButton;
}

juce::Component& DraftOverlay::createAndAssignToggleButton()
{
    toggleButton = std::make_unique<juce::TextButton> ("DraftOverlay::toggleButton");
    toggleButton->setButtonText ("on");
    toggleButton->setClickingTogglesState (true);
    toggleButton->setToggleState (true, juce::dontSendNotification);
    toggleButton->onClick = [this] { repaint(); };
    return *toggleButton;
}

juce::Component& DraftOverlay::createAndAssignAlphaSlider()
{
    alphaSlider = std::make_unique<juce::Slider> ("DraftOverlay::alphaSlider");
    alphaSlider->setSliderStyle (juce::Slider::LinearHorizontal);
    alphaSlider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    alphaSlider->setRange (0.0, 1.0);
    alphaSlider->setValue (1.0, juce::dontSendNotification);
    alphaSlider->onValueChange = [this] { repaint(); };
    return *alphaSlider;
}

void DraftOverlay::loadOverlayImage (const juce::File& file)
{
    if (! file.existsAsFile())
        return;

    // Unreadable data gives a null image, which replaces the earlier picture as well.
    overlayImage = juce::ImageFileFormat::loadFrom (file);
    toggleButton->setVisible (true);
    alphaSlider->setVisible (true);
    repaint();
}

void DraftOverlay::paint (juce::Graphics& g)
{
    if (! toggleButton->getToggleState() || ! overlayImage.isValid())
        return;

    // Only the alpha of this colour matters to drawImage(): at 0.25 the picture is drawn a quarter
    // opaque.
    g.setColour (juce::Colours::white.withAlpha ((float) alphaSlider->getValue()));
    g.drawImage (overlayImage, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void DraftOverlay::resized()
{
    loadFileButton->setBounds (0, 0, loadButtonWidth, stripHeight);
    toggleButton->setBounds (loadFileButton->getRight(), 0, toggleButtonWidth, stripHeight);
    alphaSlider->setBounds (toggleButton->getRight(), 0, sliderWidth, stripHeight);
}
} // namespace tarn
