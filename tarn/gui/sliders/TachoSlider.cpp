/*
 * Draws a rotary slider as a dial and lets a text-box slider laid over it take the mouse and the
 * typing. Box and dial each hold a value: a change of the box reaches the dial through
 * sliderValueChanged(), and the dial's value goes back through updateValueBox() without
 * notification, so the two do not call each other in a loop. The box leaves its proportions to the
 * dial, so a drag follows the dial's skew and inversion. The box has to exist before the dial is
 * coloured, resized or given a tooltip, since all three are passed on to it.
 */
#include "tarn/gui/sliders/TachoSlider.h"

#include "tarn/gui/Callbacks.h"

#include <optional>

namespace tarn
{
namespace
{
constexpr auto pi = juce::MathConstants<float>::pi;
constexpr juce::uint32 backgroundColour = 0xff5b5b5b;
constexpr juce::uint32 accentColour = 0xff5caa7f;
constexpr float disabledDarkening = 0.4f;
constexpr float arcStartAlpha = 0.2f;

// Pairs a colour id used by the value box or its editor with the slider colour id that supplies
// it.
struct ColourMapping
{
    int valueBoxId, sliderId;
};

// Setting these on the box runs its colourChanged(), which copies them to its label, and a new
// editor takes its colours from there. Label and editor share sources, so the text keeps its look
// while it is edited.
constexpr ColourMapping valueBoxColourMap[] {
    { juce::Label::textColourId, juce::Slider::textBoxTextColourId },
    { juce::Label::outlineColourId, juce::Slider::textBoxOutlineColourId },
    { juce::TextEditor::textColourId, juce::Slider::textBoxTextColourId },
    { juce::TextEditor::backgroundColourId, juce::Slider::textBoxBackgroundColourId },
    { juce::TextEditor::outlineColourId, juce::Slider::textBoxOutlineColourId },
    { juce::TextEditor::focusedOutlineColourId, juce::Slider::textBoxOutlineColourId },
    { juce::TextEditor::highlightColourId, juce::Slider::rotarySliderFillColourId },
    { juce::TextEditor::highlightedTextColourId, juce::TextEditor::highlightedTextColourId },
};
} // namespace

// The dial is given the press and the release, so that its listeners see a drag of the box as one gesture.
void TachoSlider::ValueBox::mouseDown (const juce::MouseEvent& event)
{
    // Tells sliderValueChanged() that the dial's own gesture covers the changes to come.
    pressed = true;
    TextBoxSlider::mouseDown (event);
    owner.mouseDown (event);
}

void TachoSlider::ValueBox::mouseUp (const juce::MouseEvent& event)
{
    // The box is released first, while the dial's gesture is still open, and the flag stays set
    // until both are done. A change sent during the release then falls into that gesture and opens
    // no second one.
    TextBoxSlider::mouseUp (event);
    owner.mouseUp (event);
    pressed = false;
}

void TachoSlider::ValueBox::mouseDoubleClick (const juce::MouseEvent& event)
{
    // The clicks may have opened the editor. Its text is discarded, so that it cannot be applied
    // over the value to which the dial returns.
    getValueBox().hideEditor (true);
    owner.mouseDoubleClick (event);
}

TachoSlider::TachoSlider (const juce::String& name) : RangeAwareSlider (name)
{
    // Comes first, because setColour() below calls colourChanged(), which uses the box.
    createValueBox();
    valueBoxLayout = [this] (TextBoxSlider& box) { box.setBounds (getLocalBounds()); };

    setSliderStyle (RotaryHorizontalVerticalDrag);
    setTextBoxStyle (NoTextBox, true, 0, 0);
    // Angles run clockwise from the top: 1.5 pi is nine o'clock and 2.5 pi is three o'clock, which
    // leaves the upper half.
    setRotaryParameters (1.5f * pi, 2.5f * pi, true);

    setColour (textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (backgroundColourId, juce::Colour (backgroundColour));
    setColour (trackColourId, juce::Colours::white);
    setColour (rotarySliderFillColourId, juce::Colour (accentColour));
}

TachoSlider::~TachoSlider()
{
    // The box is destroyed only after this body, and must not call a dial that is already going.
    valueBox->removeListener (this);
}

TachoSlider::ValueBox& TachoSlider::createValueBox()
{
    // Deletes the previous box, so a reference from an earlier getValueBox() is dead after this,
    // and settings made on that box have to be made again.
    valueBox = std::make_unique<ValueBox> (getName() + "_SliderTextBox", *this);
    valueBox->getValueBox().setJustificationType (juce::Justification::centred);
    // A single click opens the editor, a double-click is left free for the reset, and losing the
    // focus applies the text.
    valueBox->getValueBox().setEditable (true, false, false);
    valueBox->setTooltip (getTooltip());
    valueBox->addListener (this);
    addAndMakeVisible (*valueBox);

    updateValueBox();
    colourChanged();
    resized();
    return *valueBox;
}

void TachoSlider::updateValueBox()
{
    // The range goes first, because the box clamps a value to the range it has: at 0 to 1, a dial
    // value of 5 would become 1.
    if (valueBox->getRange() != getRange() || valueBox->getInterval() != getInterval())
        valueBox->setRange (getRange(), getInterval());

    // Without notification: a late one would bring this value back after a newer one has been set.
    valueBox->setValue (getValue(), juce::dontSendNotification);
    // The silent setValue() does not reach valueChanged(), so the text has to be renewed here.
    valueBox->updateValueBoxText();
}

void TachoSlider::sliderValueChanged (juce::Slider*)
{
    // A typed or scrolled value comes without a press, and needs a gesture of its own.
    std::optional<ScopedDragNotification> gesture;

    if (! valueBox->isPressed())
        gesture.emplace (*this);

    // Synchronous, so that listeners hear the change before the gesture ends with this method.
    setValue (valueBox->getValue(), juce::sendNotificationSync);

    // The dial's range may have refused the value.
    updateValueBox();
}

void TachoSlider::setInverted (bool arc, bool proportion)
{
    invertedArc = arc;
    invertedProportion = proportion;
    repaint();
}

double TachoSlider::proportionOfLengthToValue (double proportion)
{
    // Must stay the inverse of valueToProportionOfLength(), or a drag would jump. Inverted over a
    // linear range of 0 to 10, the proportion 0.2 becomes 0.8 and gives 8, and 8 gives 0.2 again.
    return juce::Slider::proportionOfLengthToValue (invertedProportion ? 1.0 - proportion : proportion);
}

double TachoSlider::valueToProportionOfLength (double value)
{
    const auto proportion = juce::Slider::valueToProportionOfLength (value);
    return invertedProportion ? 1.0 - proportion : proportion;
}

void TachoSlider::setTooltip (const juce::String& tooltip)
{
    juce::Slider::setTooltip (tooltip);
    // The box lies over the dial, so it is the box's tooltip that the mouse finds.
    valueBox->setTooltip (tooltip);
}

void TachoSlider::resized()
{
    setTextBoxStyle (NoTextBox, true, 0, 0);
    callIfSet (valueBoxLayout, *valueBox);
}

void TachoSlider::colourChanged()
{
    for (const auto& mapping : valueBoxColourMap)
        valueBox->setColour (mapping.valueBoxId, findColour (mapping.sliderId));

    repaint();
}

float TachoSlider::getArcProportion() const
{
    if (getRange().isEmpty())
        return 0.0f;

    // The dial follows the range's skew, but none of its mapping functions.
    const juce::NormalisableRange arcRange (getMinimum(), getMaximum(), 0.0, getSkewFactor(), isSymmetricSkew());
    // In a range of 0 to 10 without skew, 2.5 gives 0.25, or 0.75 with an inverted arc.
    const auto proportion = (float) arcRange.convertTo0to1 (getValue());
    return invertedArc ? 1.0f - proportion : proportion;
}

juce::Line<float> TachoSlider::getPointer (const juce::Path& innerArc, float proportion)
{
    // Moved sideways by half its width, so that it stays inside the bounds at both ends of the dial.
    const auto shift = getIndicatorWidth() / (getRotaryParameters().endAngleRadians < 2.0f * pi ? -2.0f : 2.0f);
    // Vertical at the ends of the dial and horizontal at its top. For an indicator 6 pixels wide,
    // the proportions 0 and 1 both give (0, 3), which lifts the pointer 3 pixels off the lower
    // edge.
    const auto offset =
        juce::Point (std::abs (std::sin (proportion * pi)), std::abs (std::cos (proportion * pi))) * shift;

    const auto start = innerArc.getPointAlongPath (innerArc.getLength() * proportion) - offset;
    return { start, juce::Line (start, getArcBounds().getCentre() - offset).getPointAlongLine (getIndicatorLength()) };
}

void TachoSlider::paint (juce::Graphics& g)
{
    const auto getColour = [this] (int colourId)
    { return findColour (colourId).darker (isEnabled() ? 0.0f : disabledDarkening); };

    const auto start = getRotaryParameters().startAngleRadians, end = getRotaryParameters().endAngleRadians;
    const auto proportion = getArcProportion();
    const juce::PathStrokeType trackStroke (getTrackWidth());
    // A stroke lies half on each side of its path, so the ellipse shrinks by half the track's
    // width to keep the track inside the bounds.
    const auto ellipse = getArcBounds().reduced (getTrackWidth() / 2.0f);
    const auto centre = ellipse.getCentre();

    const auto createArc = [&] (float from, float to)
    {
        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, ellipse.getWidth() / 2.0f, ellipse.getHeight() / 2.0f, 0.0f, from, to,
                           true);
        return arc;
    };

    const auto track = createArc (start, end);
    g.setColour (getColour (backgroundColourId));
    g.strokePath (track, trackStroke);

    const auto fill = getColour (rotarySliderFillColourId);
    // Fades in from a fifth of the fill's opacity at the left edge to all of it in the middle, and
    // stays there.
    g.setGradientFill (juce::ColourGradient::horizontal (fill.withMultipliedAlpha (arcStartAlpha), 0.0f, fill,
                                                         (float) getWidth() / 2.0f));
    // An inverted arc runs back from the end. The proportion 0.75 puts its tip at 1.5 pi + 0.75 pi
    // = 2.25 pi, so the last quarter is filled.
    g.strokePath (createArc (invertedArc ? end : start, start + (end - start) * proportion), trackStroke);

    auto innerArc = track;
    // Scaling about the centre keeps the track's angles, so one proportion serves the fill and the
    // pointer.
    innerArc.applyTransform (
        juce::AffineTransform::scale (getInnerProportion(), getInnerProportion(), centre.x, centre.y));
    g.setColour (getColour (trackColourId));
    g.strokePath (innerArc, juce::PathStrokeType (getIndicatorWidth()));
    g.drawLine (getPointer (innerArc, proportion), getIndicatorWidth());
}
} // namespace tarn
