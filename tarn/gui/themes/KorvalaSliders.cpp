/*
 * Draws linear and rotary sliders and makes the label that shows a slider's value.
 * drawLinearSlider fills the background, then either hands a bar style to drawBar or paints the
 * track and the thumb over it, in that order. The thumb comes from drawLinearSliderKnob where the
 * proportions allow it and from JUCE otherwise. drawRotarySlider works out colours and leaves the
 * geometry to RotaryKnob. Colours come partly from the slider, so an owner can set them, and
 * partly from the theme's accent.
 */
#include "tarn/gui/themes/KorvalaLookAndFeel.h"
#include "tarn/gui/themes/ThemeDrawing.h"

namespace tarn
{
using namespace themes;

namespace
{
// barAlpha scales the alpha that the bar's colour already has, while restingArcAlpha replaces the
// arc's.
constexpr float barAlpha = 0.8f, restingArcAlpha = 0.6f;
// In pixels. The knob's halo and offset stay the same at every slider size, while the rest of the
// knob scales.
constexpr float trackThickness = 0.5f, knobHaloThickness = 8.0f, knobOffset = 3.6f;

// position is the pixel where the value lies, measured along y for a vertical slider and along x
// for a horizontal one.
void drawBar (juce::Graphics& g, juce::Rectangle<float> area, float position, const juce::Slider& slider)
{
    // A vertical bar hangs from position down to height + 1, which is the area's bottom when its y
    // is 1. With y 1, height 98 and position 40 the bar is 59 high and ends at 99. A horizontal
    // bar runs from the area's left edge to position.
    const auto bar = slider.isVertical() ? area.withY (position).withHeight (area.getHeight() + 1.0f - position)
                                         : area.withWidth (position - area.getX());

    g.setColour (slider.findColour (juce::Slider::rotarySliderFillColourId)
                     .withMultipliedSaturation (slider.isEnabled() ? 1.0f : 0.5f)
                     .withMultipliedAlpha (barAlpha));

    // At the lowest value the bar can have no size. The outline below is still drawn, in the same
    // colour.
    if (! bar.isEmpty())
        g.fillRect (bar);

    // The outline follows the whole component and not the area passed in, which may be inset.
    g.drawRect (slider.getLocalBounds().toFloat(),
                0.1f * getLimitedCornerSize (area.getWidth(), area.getHeight(), 0.45f, 15.0f));
}
} // namespace

void KorvalaLookAndFeel::drawLinearSlider (juce::Graphics& g,
                                           int x,
                                           int y,
                                           int width,
                                           int height,
                                           float position,
                                           float minPosition,
                                           float maxPosition,
                                           juce::Slider::SliderStyle style,
                                           juce::Slider& slider)
{
    // Has to come first, because it covers everything within the clip region.
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
        return drawBar (g, juce::Rectangle (x, y, width, height).toFloat(), position, slider);

    drawLinearSliderBackground (g, x, y, width, height, position, minPosition, maxPosition, style, slider);
    drawLinearSliderThumb (g, x, y, width, height, position, minPosition, maxPosition, style, slider);
}

void KorvalaLookAndFeel::drawLinearSliderBackground (juce::Graphics& g,
                                                     int x,
                                                     int y,
                                                     int width,
                                                     int height,
                                                     float,
                                                     float,
                                                     float,
                                                     juce::Slider::SliderStyle,
                                                     juce::Slider& slider)
{
    // A horizontal slider gets no track line, just the background and the thumb.
    if (slider.isHorizontal())
        return;

    // The line moves left of the centre by half of what the thumb radius exceeds 5. For x 0, width
    // 40 and radius 9 it lies at 20 - 2 = 18.
    const auto lineX = (float) x + (float) width / 2.0f - (float) (getSliderThumbRadius (slider) - 5) / 2.0f;
    // The split comes from the slider's value and not from the position passed in. A value a
    // quarter of the way up a height of 200 gives 150.
    const auto valueY = (float) (height * (1.0 - slider.valueToProportionOfLength (slider.getValue())));

    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.drawLine (lineX, -0.5f, lineX, valueY, trackThickness);
    g.setColour (getAccentColour());
    // With a margin of y both above and below, 2 * y + height is the component's full height: y 8
    // and height 184 give 200. The accent therefore runs from the value to the bottom edge.
    g.drawLine (lineX, valueY, lineX, (float) (2 * y + height) + 0.5f, trackThickness);
}

void KorvalaLookAndFeel::drawLinearSliderThumb (juce::Graphics& g,
                                                int x,
                                                int y,
                                                int width,
                                                int height,
                                                float position,
                                                float minPosition,
                                                float maxPosition,
                                                juce::Slider::SliderStyle style,
                                                juce::Slider& slider)
{
    // These proportions are made for narrow faders. They leave a wide slider no knob, so it gets JUCE's.
    const auto eighth = (float) width / 8.0f;
    // Positive while the width is less than eight thumb radii. Width 32 and radius 10 give eighth
    // 4, reach 6 and across -1, so the knob is asked for at a diameter of 24. For a horizontal
    // slider the width is its length, so a radius of 10 gets JUCE's thumb from 80 pixels on.
    const auto reach = (float) getSliderThumbRadius (slider) - eighth;
    const auto across = -(float) width / 32.0f;

    if (reach > 0.0f && style == juce::Slider::LinearHorizontal)
        drawLinearSliderKnob (g, position - reach, (float) y + across, reach * eighth);
    else if (reach > 0.0f && style == juce::Slider::LinearVertical)
        drawLinearSliderKnob (g, (float) x + across, position - reach, reach * eighth);
    else
        juce::LookAndFeel_V2::drawLinearSliderThumb (g, x, y, width, height, position, minPosition, maxPosition, style,
                                                     slider);
}

// x and y are the corner from which the knob is offset, not its centre.
void KorvalaLookAndFeel::drawLinearSliderKnob (juce::Graphics& g, float x, float y, float diameter)
{
    // The halo is stroked along the ellipse's edge and adds half its thickness on either side, so
    // the painted knob is 0.83 * diameter across. For 24 the ellipse measures 11.92 and the whole
    // knob 19.92.
    const auto size = 0.83f * diameter - knobHaloThickness;

    juce::Path knob;
    knob.addEllipse (x + knobOffset + 0.14f * diameter, y + knobOffset, size, size);

    g.setColour (getAccentColour().withAlpha (0.5f));
    g.strokePath (knob, juce::PathStrokeType (knobHaloThickness));
    // Filled after the stroke, so that the white hides the inner half of the halo and leaves a
    // ring 4 pixels wide.
    g.setColour (juce::Colours::white);
    g.fillPath (knob);
}

void KorvalaLookAndFeel::drawRotarySlider (juce::Graphics& g,
                                           int x,
                                           int y,
                                           int width,
                                           int height,
                                           float position,
                                           float startAngle,
                                           float endAngle,
                                           juce::Slider& slider)
{
    const auto accent = getAccentColour();
    const auto background = slider.findColour (juce::Slider::backgroundColourId);
    const auto fill = slider.findColour (juce::Slider::rotarySliderFillColourId);
    const auto alpha = slider.isEnabled() ? 1.0f : 0.5f;

    // An owner lights a knob up from elsewhere by giving it the accent as its highlight colour.
    const auto highlighted =
        RotaryKnob::isHovered (slider)
        || (slider.isEnabled() && slider.findColour (juce::Slider::textBoxHighlightColourId) == accent);

    // withAlpha replaces the background's own alpha, so even a transparent background gives a
    // visible body.
    auto body = background.withAlpha (alpha);
    // When the fill is the accent itself, the arc keeps its colour and a highlight shows through
    // its alpha alone.
    auto arc = highlighted && fill != accent ? fill.withBrightness (1.0f) : accent;

    // One colour for both would give body and arc nothing to differ by, so each is set to its own
    // brightness and the accent is dropped. The test uses background and not body, whose alpha has
    // already been changed.
    if (background == fill)
    {
        body = body.withBrightness (0.5f);
        arc = fill.withBrightness (highlighted ? 1.0f : 0.8f);
    }

    // Designated initialisers have to follow the order in which RotaryKnob declares its members.
    // The arc's alpha depends on the highlight alone, while the body and pointer fade when the
    // slider is disabled.
    RotaryKnob { .body = RotaryKnob::largeBody,
                 .bodyColour = body,
                 .pointerColour = juce::Colours::white.withAlpha (alpha),
                 .arcColour = arc.withAlpha (highlighted ? 1.0f : restingArcAlpha),
                 .symmetric = RotaryKnob::isSymmetric (slider) }
        .draw (g, { x, y, width, height }, position, startAngle, endAngle);
}

juce::Label* KorvalaLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto label = std::make_unique<juce::Label>();
    label->setFont (juce::Font (sliderTextHeight * (float) slider.getTextBoxHeight()));
    label->setJustificationType (style::get<int> (slider, style::textBoxJustification, juce::Justification::centred));
    // A single click starts editing, and losing the focus keeps what was typed.
    label->setEditable (true, false, false);
    label->setBorderSize ({});
    // The label's colour id is looked up on the slider, so an owner can recolour the text without
    // reaching the label.
    label->setColour (juce::Label::textColourId, slider.findColour (juce::Label::textColourId));
    // Gives up ownership, which passes to the slider that asked for the label.
    return label.release();
}
} // namespace tarn
