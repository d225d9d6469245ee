/*
 * Builds the plug-in's main panel: a ducking knob over a round analyser, ringed by two meters,
 * with value fields, a learning row and small buttons. Parameters reach the controls through
 * attachments, while the processor's state arrives through resource listeners. Whether an
 * observation is available and how far learning has come decide together what the knob shows and
 * whether it can be used. Frame data takes its own path through updateDisplays(). In the layout,
 * later bounds are derived from earlier ones, so the order of the steps in resized() matters.
 */
#include "view/MainContainer.h"

#include "Common/Palette.h"
#include "tarn/core/Product.h"
#include "tarn/core/axes/DecibelAxes.h"
#include "tarn/core/web/Links.h"
#include "tarn/gui/progress/LearningProgressBar.h"
#include "vexa/core/parameters/ParameterSpecs.h"
#include "view/EditorResources.h"
#include "view/LookAndFeel_VellMirel.h"

namespace view
{
namespace
{
namespace palette = Common::palette;
namespace parameters = vexa::auto_generated::parameters;
namespace resources = vexa::auto_generated::resources;
using Margins = vexa::TopLevelViewComponent::OverlaySettings;
using Direction = Common::CircularMeter::Direction;

// Proportions of the panel.
const juce::Rectangle<float> warningArea { 0.331f, 0.1f, 0.4f, 0.04f };
// The three fields stand side by side: resolution ends at 0.144 + 0.2 = 0.344, where ducking
// begins, and ducking ends at 0.657, just short of speed at 0.66. A change to one width or x
// affects its neighbour.
const juce::Rectangle<float> resolutionArea { 0.144f, 0.743f, 0.2f, 0.145f };
const juce::Rectangle<float> duckingArea { 0.344f, 0.699f, 0.313f, 0.228f };
const juce::Rectangle<float> speedArea { 0.66f, 0.744f, 0.2f, 0.143f };
// Centred across the panel, as 0.07 + 0.86 + 0.07 = 1. It reaches down to 0.794 and so overlaps
// the tops of the fields, which start at about 0.7.
const juce::Rectangle<float> knobArea { 0.07f, 0.205f, 0.86f, 0.589f };

// Proportions of its width.
constexpr float analyzerSize = 0.7912f, gainReductionMeterMargin = 0.035f, outputMeterMargin = 0.02f;
constexpr float learningRowWidth = 0.652f, instructionsX = 0.25f;
constexpr float infoButtonX = 0.683f, infoButtonSize = 0.05f;
constexpr float profileInfoShift = 0.03f, smallButtonInset = 0.007f, monitoringButtonX = 0.77f;

// Proportions of its height.
constexpr float learningRowY = 0.023f, learningRowHeight = 0.071f, captionGap = 0.008f;
constexpr float instructionsY = 0.43f, infoButtonY = 0.435f;

// Measured from the left end of the row. The square learning button takes up 1.0 of this, which
// leaves a gap of 0.58 row heights.
constexpr float dropdownIndentInRowHeights = 1.58f;

// Proportions of a value field's height.
constexpr float valueBaseline = 0.5f, captionBaseline = 0.8f, duckingCaptionBaseline = 0.7f;

// How far the host's highlight reaches beyond a control.
constexpr Margins learningButtonMargins { 0.2f, 0.2f, 0.2f, 0.2f }, dropdownMargins { 0.2f, 0.05f, 0.2f, 0.05f };
// Negative margins draw the highlight inside the control's bounds instead of around them.
constexpr Margins duckingMargins { -0.15f, -0.09f, -0.21f, -0.06f }, fieldMargins { -0.15f, 0.05f, -0.05f, 0.05f };

constexpr float analyzerAlphaBeforeLearning = 0.2f;
constexpr float knobHighlight = 0.11f, buttonOverHighlight = 0.4f, buttonDownHighlight = 0.7f;
constexpr float meterStartAlpha = 0.05f, outputMeterFadeLength = 0.5f, gainReductionMeterFadeLength = 0.25f;
constexpr int maxNumPercentDigits = 3;

constexpr auto profileTooltip = "Select a profile that matches the audio material on your sidechain. If there is no "
                                "suitable profile for your sound source, 'Universal' will work well.";
constexpr auto knobTooltip = "Click and drag your mouse up or down to control the amount of ducking.";
constexpr auto duckingTooltip = "Drag the ducking label up or down to control the amount of ducking. The higher the "
                                "value, the more space is created for the sidechain signal.";
constexpr auto speedTooltip =
    "Control the response time of the ducking process. Higher values lead to shorter attack and release times.";
constexpr auto resolutionTooltip = "Click to select the frequency resolution of the spectral ducking process.";
constexpr auto monitoringTooltip = "Click to listen to the sidechain signal.";

void setPathButtonColours (tarn::SinglePathButton& button, juce::Colour on, juce::Colour off, juce::Colour disabled)
{
    using Button = tarn::SinglePathButton;

    // A pressed button hints at the state that it is about to take.
    button.setColour (Button::pathColourId, off);
    button.setColour (Button::pathDownColourId, on.brighter (buttonDownHighlight));
    // Hovering only brightens the colour of the present state, whereas the two pressed colours are
    // taken from the opposite state.
    button.setColour (Button::pathOverColourId, off.brighter (buttonOverHighlight));
    button.setColour (Button::pathOnColourId, on);
    button.setColour (Button::pathOnDownColourId, off.brighter (buttonDownHighlight));
    button.setColour (Button::pathOnOverColourId, on.brighter (buttonOverHighlight));
    button.setColour (Button::pathDisabledColourId, disabled);
}

auto fadeInOver (float length)
{
    // Maps a meter position to an opacity that rises in a straight line and then stays at 1. With
    // a length of 0.5, position 0.25 gives 0.05 + 0.5 * 0.95 = 0.525, and from 0.5 on the result
    // is 1. The length is a divisor, so it must not be zero. It is captured by value because the
    // meter keeps the function after this call has returned.
    return [length] (float position) { return juce::jmap (std::min (position / length, 1.0f), meterStartAlpha, 1.0f); };
}

template <typename Field>
void setUpField (Field& field, int fontId, float baselineOfCaption, const juce::String& tooltip)
{
    const auto captionColour = field.findColour (palette::midGrey);

    field.setLayout (
        { .valueBoxFontId = fontId, .valueBoxBaseline = valueBaseline, .captionBaseline = baselineOfCaption });
    field.getValueBox().setJustificationType (juce::Justification::centred);
    // Both states get the same colour, so a disabled field keeps its caption as it is and shows
    // its state by the dash in the value box.
    field.setColour (Field::captionColourId, captionColour);
    field.setColour (Field::disabledCaptionColourId, captionColour);
    field.setTooltip (tooltip);
    field.textFromValue = [&field] (double value) { return field.isEnabled() ? field.getTextFromValue (value) : "-"; };
}
} // namespace

MainContainer::InfoButton::InfoButton (const juce::String& name)
    : SinglePathButton (name, EditorResources::info_svg.data(), EditorResources::info_svg.size())
{
    setWantsKeyboardFocus (false);

    // Captures nothing, so the link is put together at the click and doesn't depend on the
    // button's lifetime.
    onClick = []
    {
        tarn::openLink (tarn::makeWebLink ("redirect.php?product_id=" + juce::String (tarn::product::webId)
                                           + "&q=showSidechainRoutingHelp"));
    };
}

//==============================================================================
MainContainer::MainContainer (vexa::ViewComponentOfType<juce::Component>& parent)
    : ViewComponentOfType (parent, "MainContainer"),
      duckingKnob ("HugeKnob", findColour (palette::darkestGrey)),
      outputMeter (tarn::outputMeterAxis(), findColour (palette::midGrey), Direction::clockwise),
      gainReductionMeter (
          tarn::reductionAxis(), findColour (LookAndFeel_VellMirel::productColourId), Direction::counterClockwise),
      sidechainMonitoringButton (getName() + "::SidechainMonitoringButton",
                                 EditorResources::headphones_svg.data(),
                                 EditorResources::headphones_svg.size()),
      progressInvoker ([this] (float progress) { learningProgressChanged (progress); })
{
    // The listeners for the processor's state come after the set-up of the children, because their
    // handlers enable, recolour and show those children.
    addChildren();
    setUpDial();
    setUpValueFields();
    setUpButtons();
    createAttachments();
    registerParameterComponents();
    registerResourceListeners();

    lowSignalWarningLabel.addComponentListener (this);
    // Knob and slider control the same parameter, so hovering either one lights up both the knob's
    // ring and the slider's caption, by way of hoverChanged().
    MultiMouseHoverListener::addComponent (duckingKnob);
    MultiMouseHoverListener::addComponent (duckingSlider);
}

MainContainer::~MainContainer()
{
    // Members are destroyed only after this body has run. The listeners are detached here so that
    // a child on its way out can't call into a half-destroyed container.
    MultiMouseHoverListener::removeAllComponents();
    lowSignalWarningLabel.removeComponentListener (this);
}

void MainContainer::addChildren()
{
    // Later children lie in front of earlier ones. The frequency borders must follow the analyser
    // to be seen over it, and the fields must follow the knob, whose area they overlap.
    for (auto* child : std::initializer_list<juce::Component*> {
             &analyzer, &frequencyBorders, &duckingKnob, &profileDropdown, &learningButton, &duckingSlider,
             &speedSlider, &resolutionSlider, &outputMeter, &gainReductionMeter })
        addAndMakeVisible (child);

    // Added without being shown: the label decides on its own visibility, and
    // beforeLearningInfoButton waits for needsInstructions().
    addChildComponent (lowSignalWarningLabel);
    addAndMakeVisible (profileInfoButton);
    addChildComponent (beforeLearningInfoButton);
    addAndMakeVisible (sidechainMonitoringButton);
}

void MainContainer::setUpDial()
{
    duckingKnob.setRingGradient (createKnobGradient (false));
    duckingKnob.setProgressGradient (createProgressGradient());
    duckingKnob.setTooltip (knobTooltip);

    outputMeter.setAlphaFunction (fadeInOver (outputMeterFadeLength));
    gainReductionMeter.setAlphaFunction (fadeInOver (gainReductionMeterFadeLength));
}

void MainContainer::setUpValueFields()
{
    setUpField (duckingSlider, tarn::LookAndFeel::huge, duckingCaptionBaseline, duckingTooltip);
    setUpField (speedSlider, tarn::LookAndFeel::large, captionBaseline, speedTooltip);
    setUpField (resolutionSlider, tarn::LookAndFeel::large, captionBaseline, resolutionTooltip);

    // The resolution field is left out, so its value box isn't made editable here.
    for (auto* field : { &duckingSlider, &speedSlider })
    {
        field->getValueBox().setEditable (true);
        // Digits alone are accepted, so neither a sign nor a decimal point can be typed. Three of
        // them are enough for 100.
        field->setValueBoxInputRestrictions (maxNumPercentDigits, "0123456789");
        field->setNumDecimalPlacesToDisplay (0);
        field->setColour (juce::TextEditor::highlightColourId, juce::Colours::white);
    }
}

void MainContainer::setUpButtons()
{
    const auto offColour = findColour (palette::lightGrey), disabledColour = juce::Colour (palette::disabledIconColour);

    profileDropdown.setName ("MainContainer::profileDropdown");
    profileDropdown.setTooltip (profileTooltip);
    learningButton.setTooltip (tarn::product::learningHelpText());

    for (auto* button : { &profileInfoButton, &beforeLearningInfoButton })
        setPathButtonColours (*button, juce::Colours::white, offColour, disabledColour);

    setPathButtonColours (sidechainMonitoringButton, findColour (LookAndFeel_VellMirel::productColourId), offColour,
                          disabledColour);
    sidechainMonitoringButton.setTooltip (monitoringTooltip);
    sidechainMonitoringButton.setWantsKeyboardFocus (false);
    // A click flips the toggle state, which selects between the on and off colours and is what the
    // attachment passes to the parameter.
    sidechainMonitoringButton.setClickingTogglesState (true);
}

void MainContainer::createAttachments()
{
    // These also make a double-click return a slider to its parameter's default.
    registerTrackedParameterAttachment (parameters::learnerLearningEnabled, learningButton);
    // Both controls are attached to one parameter, which keeps them in step without either knowing
    // of the other.
    registerTrackedParameterAttachment (parameters::ducking, duckingKnob);
    registerTrackedParameterAttachment (parameters::ducking, duckingSlider);
    registerTrackedParameterAttachment (parameters::resolution, resolutionSlider);
    registerTrackedParameterAttachment (parameters::speed, speedSlider);
    registerTrackedParameterAttachment (parameters::sidechainMonitoringEnabled, sidechainMonitoringButton);
}

void MainContainer::registerParameterComponents()
{
    const auto add = [this] (juce::Component& outlined, juce::Component& control, std::string_view id, Margins margins)
    { getTopLevelView().registerParameterComponent (outlined, control, id, true, margins); };

    add (learningButton, learningButton, parameters::learnerLearningEnabled.id, learningButtonMargins);
    add (profileDropdown, profileDropdown, parameters::learnerProfile.id, dropdownMargins);
    // The knob is registered as a control of its own, but the outline goes around the slider's
    // label in the middle, so both ducking controls share one highlight.
    add (duckingSlider, duckingKnob, parameters::ducking.id, duckingMargins);
    add (duckingSlider, duckingSlider, parameters::ducking.id, duckingMargins);
    add (resolutionSlider, resolutionSlider, parameters::resolution.id, fieldMargins);
    add (speedSlider, speedSlider, parameters::speed.id, fieldMargins);
}

void MainContainer::registerResourceListeners()
{
    registerTrackedResourceListener (resources::observationAvailable,
                                     [this] (bool isAvailable) { observationAvailabilityChanged (isAvailable); });
    // Progress isn't handled in place like the other two resources, but posted to progressInvoker,
    // whose callback is learningProgressChanged().
    registerTrackedResourceListener (resources::learningProgress,
                                     [this] (float progress) { progressInvoker.post (progress); });
    registerTrackedResourceListener (resources::derivedParameters,
                                     [this] (const std::vector<float>& speedAndRange)
                                     {
                                         // The first element is the speed that was derived from
                                         // learning. It replaces the parameter's default as the
                                         // double-click value. An empty list leaves the present
                                         // double-click value alone.
                                         if (! speedAndRange.empty())
                                             speedSlider.setDoubleClickReturnValue (true, speedAndRange.front());
                                     });
}

//==============================================================================
void MainContainer::observationAvailabilityChanged (bool isAvailable)
{
    // Stored before anything else, because showKnobValue() reads it further down.
    observationAvailable = isAvailable;
    beforeLearningInfoButton.setVisible (needsInstructions());

    // A Linux VST3 editor is built off the message thread. A change made from there waits for the next audio block,
    // and would then overwrite a project that has been restored in the meantime.
    if (! isAvailable)
        tarn::AsyncInvoker::callAsync (this, [this] { resetDuckingUnlessLearned(); });

    frequencyBorders.setObservationAvailable (isAvailable);

    for (auto* field : std::initializer_list<tarn::TextBoxSlider*> { &duckingSlider, &speedSlider, &resolutionSlider })
    {
        // The value text depends on the enabled state: a disabled field shows "-". The text
        // therefore has to be rebuilt after setEnabled(), or it would still belong to the old
        // state.
        field->setEnabled (isAvailable);
        field->updateValueBoxText();
    }

    // While progress is on display the knob is left as it is. learningProgressChanged() calls
    // showKnobValue() once the progress is gone, and the knob then picks up the new availability.
    if (! duckingKnob.isShowingProgress())
        showKnobValue();

    analyzer.setAlpha (isAvailable ? 1.0f : analyzerAlphaBeforeLearning);
    repaint();
}

void MainContainer::resetDuckingUnlessLearned()
{
    // The processor knows before we are told.
    if (auto link = getLockedLink(); link && ! link->getResourcesListener().getValue (resources::observationAvailable))
    {
        // The reference is good only while the locked link is held, so all three calls stay within
        // this block. If the view has lost its link by the time this runs, nothing is changed.
        auto& parameterLink = link->getParameters();
        // The start and end of the gesture enclose the new value, so that the host can take it as
        // one complete edit.
        parameterLink.notifyGesture (parameters::ducking.id, vexa::ParameterGestureHint::startOfGesture);
        parameterLink.setValue (parameters::ducking.id, 0.0f);
        parameterLink.notifyGesture (parameters::ducking.id, vexa::ParameterGestureHint::endOfGesture);
    }
}

void MainContainer::learningProgressChanged (float progress)
{
    const auto filled = tarn::LearningProgressBar::getFilledProportion (progress);

    // Reports that leave the filled part unchanged end here, which saves needless repaints.
    if (! juce::approximatelyEqual (filled, displayedProgress))
    {
        displayedProgress = filled;
        duckingKnob.setProgress (filled);
        // The progress value is set first, so the knob never switches to its progress display with
        // an outdated amount. A filled part of zero switches back to the normal display.
        duckingKnob.setShowingProgress (filled > 0.0f);

        if (duckingKnob.isShowingProgress())
            learningStarted = true;
        else
            showKnobValue();

        repaint();
    }

    // Stands outside the test, so the button is refreshed on every report, and after
    // learningStarted has been brought up to date.
    beforeLearningInfoButton.setVisible (needsInstructions());
}

void MainContainer::showKnobValue()
{
    duckingKnob.setEnabled (observationAvailable);
    // The hover state is asked for anew, since hoverChanged() leaves the ring alone during
    // progress. Without this, a mouse that came or went in the meantime would leave the wrong
    // highlight.
    duckingKnob.setRingGradient (createKnobGradient (isAnyComponentHovered()));
}

void MainContainer::hoverChanged (juce::Component*, bool isHovered)
{
    if (! duckingKnob.isShowingProgress())
        duckingKnob.setRingGradient (createKnobGradient (isHovered));

    // Unlike the ring, the caption follows the mouse during progress as well.
    duckingSlider.setCaptionHighlighted (isHovered);
}

void MainContainer::componentVisibilityChanged (juce::Component&)
{
    // The button sits beside the profile caption, which paint() leaves out while the warning is
    // visible, so the two have to go and return together. The repaint below takes care of the
    // caption.
    profileInfoButton.setVisible (! lowSignalWarningLabel.isVisible());
    repaint();
}

void MainContainer::setOpenGLEnabled (bool shouldBeEnabled)
{
    analyzer.setOpenGLEnabled (shouldBeEnabled);
    duckingKnob.setOpenGLEnabled (shouldBeEnabled);
    outputMeter.setOpenGLEnabled (shouldBeEnabled);
    gainReductionMeter.setOpenGLEnabled (shouldBeEnabled);
}

void MainContainer::updateDisplays (const PlotController::DisplayData& data)
{
    // updatePlots() belongs on the thread that draws the frames, so this whole method has to be
    // called there. Work that needs the message thread must not be added here.
    duckingKnob.updateAnimation();
    analyzer.updatePlots (data.inputBands, data.sidechainBands, data.outputBands, data.reductionBands);
    outputMeter.draw (data.outputLevel);
    gainReductionMeter.draw (data.gainReduction);
}

//==============================================================================
juce::ColourGradient MainContainer::createRisingGradient (juce::Colour endColour) const
{
    // The start is the rail colour with 5% of the accent, the middle has 80%, and the end is the
    // given colour. Callers may add further stops in between.
    const auto rail = findColour (palette::darkestGrey), accent = findColour (palette::accent);

    // The length only sets how fine the gradient's lookup table is.
    auto gradient = juce::ColourGradient::horizontal (rail.interpolatedWith (accent, 0.05f), 0.0f, endColour, 1000.0f);
    gradient.addColour (0.5, rail.interpolatedWith (accent, 0.8f));
    return gradient;
}

juce::ColourGradient MainContainer::createProgressGradient() const
{
    return createRisingGradient (findColour (palette::accent));
}

juce::ColourGradient MainContainer::createKnobGradient (bool highlighted) const
{
    const auto productColour = findColour (LookAndFeel_VellMirel::productColourId);

    auto gradient = createRisingGradient (productColour);
    // These stops squeeze the change from accent to product colour into the stretch from 0.7 to
    // 0.8. From there to the end the colour stays the same.
    gradient.addColour (0.7, findColour (palette::accent));
    gradient.addColour (0.8, productColour);

    // Comes last so that the loop reaches every stop, those of createRisingGradient() included. A
    // stop added afterwards would stay dark under the mouse.
    if (highlighted)
        for (int i = 0; i < gradient.getNumColours(); ++i)
            gradient.setColour (i, gradient.getColour (i).brighter (knobHighlight));

    return gradient;
}

void MainContainer::resized()
{
    // The side depends on the width alone, which keeps the analyser square: a panel 1000 wide
    // gives 791 pixels.
    const auto side = proportionOfWidth (analyzerSize);
    analyzer.setBounds (getLocalBounds().withSizeKeepingCentre (side, side));
    // The same bounds as the analyser, so that a proportion of the width means the same frequency
    // in both.
    frequencyBorders.setBounds (analyzer.getBounds());

    layOutLearningRow();
    lowSignalWarningLabel.setBoundsRelative (warningArea);
    resolutionSlider.setBoundsRelative (resolutionArea);
    duckingSlider.setBoundsRelative (duckingArea);
    duckingKnob.setBoundsRelative (knobArea);
    speedSlider.setBoundsRelative (speedArea);

    // The rings grow outwards from the knob, whose bounds must already be set. At a width of 1000
    // the knob starts at x = 70, this meter at 35 and the output meter at 15.
    gainReductionMeter.setBounds (duckingKnob.getBounds().expanded (proportionOfWidth (gainReductionMeterMargin)));
    outputMeter.setBounds (gainReductionMeter.getBounds().expanded (proportionOfWidth (outputMeterMargin)));
    // Needs the dropdown's new bounds, which layOutLearningRow() has set above, because the
    // caption area is derived from them.
    layOutSmallButtons();
}

void MainContainer::layOutLearningRow()
{
    const auto width = proportionOfWidth (learningRowWidth), height = proportionOfHeight (learningRowHeight);
    const juce::Rectangle row ((getWidth() - width) / 2, proportionOfHeight (learningRowY), width, height);

    // Using the height as the width makes the button square. With a panel of 1000 by 1000 the row
    // starts at x = 174 and is 71 high, so the button ends at 245 and the dropdown starts at 174 +
    // 112 = 286.
    learningButton.setBounds (row.withWidth (height));
    profileDropdown.setBounds (row.withTrimmedLeft ((int) (dropdownIndentInRowHeights * (float) height)));
}

void MainContainer::layOutSmallButtons()
{
    const auto side = proportionOfWidth (infoButtonSize);
    const juce::Rectangle info (proportionOfWidth (infoButtonX), proportionOfHeight (infoButtonY), side, side);
    const auto besideCaption =
        info.withPosition (info.getX() - proportionOfWidth (profileInfoShift), getProfileCaptionArea().getY());

    beforeLearningInfoButton.setBounds (info);
    // Shrunk on all four sides: at a width of 1000, a square of 50 at x = 653 becomes one of 36 at
    // x = 660.
    profileInfoButton.setBounds (besideCaption.reduced (proportionOfWidth (smallButtonInset)));
    // Takes over the size and row of the profile button and changes only x, so it has to be placed
    // after it.
    sidechainMonitoringButton.setBounds (profileInfoButton.getBounds().withX (proportionOfWidth (monitoringButtonX)));
}

juce::Rectangle<int> MainContainer::getProfileCaptionArea() const
{
    // As large as the dropdown, but moved to just below it. paint() and layOutSmallButtons() both
    // rely on this area, which keeps the text and the buttons in one row.
    return profileDropdown.getBounds().withY (profileDropdown.getBottom() + proportionOfHeight (captionGap));
}

void MainContainer::paint (juce::Graphics& g)
{
    // The warning appears where the caption would be, and the two texts would otherwise run into
    // each other.
    if (lowSignalWarningLabel.isVisible())
        return;

    g.setFont (getFontForId (tarn::LookAndFeel::normal));
    g.setColour (findColour (palette::midGrey));
    g.drawText ("Sidechain Profile", getProfileCaptionArea(), juce::Justification::topLeft);
}

void MainContainer::paintOverChildren (juce::Graphics& g)
{
    if (! needsInstructions())
        return;

    const auto font = getFontForId (tarn::LookAndFeel::large);
    const auto white = juce::Colours::white, accent = findColour (palette::accent);

    juce::AttributedString steps;
    steps.setJustification (juce::Justification::centred);
    steps.append ("1. Route", font, white);
    // Three line breaks leave two empty lines between the steps. The first of them is filled by
    // the text that is drawn separately below.
    steps.append ("\n\n\n2. ", font, white);
    steps.append ("Playback audio ", font, accent);
    steps.append ("and\n", font, white);
    steps.append ("click ", font, white);
    steps.append ("record button", font, accent);
    steps.draw (g, getLocalBounds().toFloat());

    // The second line shares its row with the info button, so it is not centred.
    g.setFont (font);
    g.setColour (accent);
    // The area keeps the full size of the panel and is only shifted, so it extends past the right
    // and bottom edges. With topLeft justification just its corner matters, which is where the
    // text begins.
    g.drawText ("sidechain signal ",
                getLocalBounds().withPosition (proportionOfWidth (instructionsX), proportionOfHeight (instructionsY)),
                juce::Justification::topLeft);
}
} // namespace view
