#pragma once

#include "Common/LearningButton.h"
#include "Common/dial/CircularMeter.h"
#include "Common/dial/HugeKnob.h"
#include "tarn/gui/buttons/SinglePathButton.h"
#include "tarn/gui/mouse/MouseHoverListener.h"
#include "tarn/gui/sliders/ClickToggleSlider.h"
#include "tarn/gui/sliders/TextBoxSliderWithLabelOfType.h"
#include "view/AnalyzerContainer.h"
#include "view/FrequencyBordersContainer.h"
#include "view/LowSignalWarningLabel.h"
#include "view/PlotController.h"
#include "view/ProfileDropdown.h"

namespace view
{
/** The panel below the title: the learning controls, the knob with the analyser and the meters, and the value fields.

    Until something has been learned, the controls are disabled, the ducking is held at 0, and instructions lie over
    the knob. Members belong to the message thread unless they say otherwise.
*/
class MainContainer final : public tarn::ViewComponentOfType<juce::Component>,
                            private tarn::MultiMouseHoverListener,
                            private juce::ComponentListener
{
public:
    /** Opens the web page that explains how to route a sidechain. */
    class InfoButton final : public tarn::SinglePathButton
    {
    public:
        explicit InfoButton (const juce::String& name);
    };

    explicit MainContainer (vexa::ViewComponentOfType<juce::Component>& parent);
    ~MainContainer() override;

    /** Once for each frame, on the thread that draws it. */
    void updateDisplays (const PlotController::DisplayData& data);

    void setOpenGLEnabled (bool shouldBeEnabled);
    void setFrequencyBordersHovered (bool isHovered) { frequencyBorders.setHovered (isHovered); }

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

private:
    using ValueField = tarn::TextBoxSliderWithLabelOfType<tarn::TextBoxSlider>;
    using ChoiceField = tarn::TextBoxSliderWithLabelOfType<tarn::ClickToggleSlider>;

    void addChildren();
    void setUpDial();
    void setUpValueFields();
    void setUpButtons();
    void createAttachments();
    void registerParameterComponents();
    void registerResourceListeners();

    void observationAvailabilityChanged (bool isAvailable);
    void learningProgressChanged (float progress);
    void resetDuckingUnlessLearned();
    void showKnobValue();
    bool needsInstructions() const noexcept { return ! observationAvailable && ! learningStarted; }

    juce::ColourGradient createKnobGradient (bool highlighted) const;
    juce::ColourGradient createProgressGradient() const;
    juce::ColourGradient createRisingGradient (juce::Colour endColour) const;

    void layOutLearningRow();
    void layOutSmallButtons();
    juce::Rectangle<int> getProfileCaptionArea() const;

    void hoverChanged (juce::Component*, bool isHovered) override;
    void componentVisibilityChanged (juce::Component&) override;

    AnalyzerContainer analyzer { *this };
    FrequencyBordersContainer frequencyBorders { *this };
    ProfileDropdown profileDropdown { getTopLevelView() };
    Common::LearningButton learningButton { "MainContainer::LearningButton" };
    ValueField duckingSlider { "Mireling", "MainContainer::duckingSlider" };
    ValueField speedSlider { "Speed", "MainContainer::speedSlider" };
    ChoiceField resolutionSlider { "Resolution", "MainContainer::resolutionSlider", 1.0 };
    Common::HugeKnob duckingKnob;
    Common::CircularMeter outputMeter, gainReductionMeter;
    LowSignalWarningLabel lowSignalWarningLabel { *this, "LowSignalWarningLabel",
                                                  "MainContainer::lowSignalWarningLabel" };
    InfoButton profileInfoButton { "MainContainer::ProfileInfoButton" };
    InfoButton beforeLearningInfoButton { "MainContainer::BeforeLearningInfoButton" };
    tarn::SinglePathButton sidechainMonitoringButton;

    tarn::AsyncInvokerWithArguments<float> progressInvoker;
    bool observationAvailable = false;
    bool learningStarted = false; ///< Some progress has been shown since the editor opened.
    float displayedProgress = 0.0f;
};
} // namespace view
