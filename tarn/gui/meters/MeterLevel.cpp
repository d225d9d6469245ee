/*
 * Draws a column of decibel labels and shares its width with a MeterBar. The labels and the font
 * determine labelWidth, and resized() derives from it where the labels and the bar go. Code that
 * changes the position or the gap therefore calls resized() itself, as the component's size stays
 * the same.
 */
#include "tarn/gui/meters/MeterLevel.h"

#include "tarn/gui/meters/MeterDrawing.h"

namespace tarn
{
namespace
{
constexpr juce::uint32 textColour = 0xffffffff;
constexpr int initialWidth = 50, initialHeight = 100;
} // namespace

// Six labels 10 dB apart give a range of 60 dB. As members are initialised in the order of their
// declaration, numLabels and labelStepDb must be declared before rangeDb.
MeterLevel::MeterLevel (int numBars,
                        int labelCount,
                        int stepDb,
                        juce::Colour background,
                        juce::Colour low,
                        juce::Colour mid,
                        juce::Colour high,
                        const juce::Font& labelFont,
                        float fontOfHeight,
                        float labelGapOfWidth,
                        float barGapProportion,
                        float clipProportion)
    : numLabels (labelCount),
      labelStepDb (stepDb),
      rangeDb (numLabels * labelStepDb),
      fontHeightProportion (fontOfHeight),
      labelGapProportion (labelGapOfWidth),
      meterBar (numBars, background, low, mid, high, barGapProportion, 1.0f - clipProportion),
      font (labelFont),
      backgroundTop (background),
      backgroundBottom (background)
{
    addAndMakeVisible (meterBar);
    // The labels must exist before setSize(), whose call of resized() measures them.
    setTopValue (0);
    setSize (initialWidth, initialHeight);
}

void MeterLevel::setTopValue (int decibels)
{
    // paint() reads numLabels entries by index, so the list is always rebuilt to that length.
    labels.clear();

    for (int i = 0; i < numLabels; ++i)
        labels.emplace_back (decibels - i * labelStepDb);

    updateLabelWidth();
    repaint();
}

void MeterLevel::setFont (const juce::Font& newFont)
{
    font = newFont;
    updateLabelWidth();
    repaint();
}

void MeterLevel::setLabelPosition (LabelPosition position)
{
    labelPosition = position;
    resized();
    repaint();
}

void MeterLevel::setLabelGapProportion (float proportion)
{
    labelGapProportion = proportion;
    resized();
}

void MeterLevel::setBackgroundColours (juce::Colour top, juce::Colour bottom)
{
    backgroundTop = top;
    backgroundBottom = bottom;
    // The bar covers its area with a background of its own, so it needs the same colours. Nothing
    // here repaints.
    meterBar.setBackgroundColours (top, bottom);
}

float MeterLevel::getMeterX() const
{
    // In a width of 200 with labels 30 wide and a gap of 0.05, the meter begins at 40 and is 160
    // wide.
    return labelPosition == LabelPosition::left ? (float) getWidth() * labelGapProportion + (float) labelWidth : 0.0f;
}

float MeterLevel::getMeterWidth() const
{
    return (float) (getWidth() - labelWidth - proportionOfWidth (labelGapProportion));
}

void MeterLevel::updateLabelWidth()
{
    labelWidth = 0;

    for (const auto& label : labels)
        labelWidth = juce::jmax (labelWidth, font.getStringWidth (label));
}

void MeterLevel::paint (juce::Graphics& g)
{
    meters::fillBackground (g, *this, backgroundTop, backgroundBottom);

    g.setColour (juce::Colour (textColour));
    g.setFont (font);

    // Each label's top edge marks its level: at a height of 300, six labels begin at 0, 50, 100
    // and so on. Multiplying before dividing keeps rounding errors from adding up.
    for (int i = 0; i < numLabels; ++i)
        g.drawText (labels[(size_t) i], labelX, i * getHeight() / numLabels, labelWidth,
                    juce::roundToInt (font.getHeight()), juce::Justification::topRight, true);
}

void MeterLevel::resized()
{
    // The order matters: the font follows the height, the label width follows the font, and the
    // bar gets what width is left.
    font.setHeight ((float) getHeight() * fontHeightProportion);
    updateLabelWidth();

    const auto barWidth = (int) getMeterWidth();
    labelX = labelPosition == LabelPosition::right ? getWidth() - labelWidth : 0;
    meterBar.setBounds (labelPosition == LabelPosition::left ? getWidth() - barWidth : 0, 0, barWidth, getHeight());
}
} // namespace tarn
