#pragma once

#include "tarn/gui/meters/MeterBar.h"

#include <vector>

namespace tarn
{
/** A MeterBar with a column of decibel labels beside it. Its range starts as one label step for each label, so that
    the top of a label lines up with its level. Message thread only.
*/
class MeterLevel : public juce::Component
{
public:
    enum class LabelPosition
    {
        left = 0,
        right = 1
    };

    /** The gaps are proportions of the width; the font's and the clip strips' heights are proportions of the height. */
    MeterLevel (int numBars,
                int numLabels,
                int labelStepDb,
                juce::Colour background,
                juce::Colour low,
                juce::Colour mid,
                juce::Colour high,
                const juce::Font& font,
                float fontHeightProportion,
                float labelGapProportion,
                float barGapProportion,
                float clipProportion);

    /** @see MeterBar::setLevel */
    void setLevel (int barIndex, float levelDb, bool repaintNow)
    {
        meterBar.setLevel (barIndex, levelDb, rangeDb, repaintNow);
    }

    /** Changes the labels, but not the bars. */
    void setTopValue (int decibels);

    /** Changes the bars, but not the labels. */
    void setRange (float decibels) { rangeDb = juce::roundToInt (decibels); }

    void setFont (const juce::Font&);
    void setLabelPosition (LabelPosition);
    void setLabelGapProportion (float proportion);
    void setBarGapProportion (float proportion) { meterBar.setGapProportion (proportion); }

    /** Does not repaint. */
    void setBackgroundColours (juce::Colour top, juce::Colour bottom);

    /** In pixels. */
    float getFontHeight() const { return font.getHeight(); }
    float getMeterX() const;
    float getMeterWidth() const;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void updateLabelWidth();

    const int numLabels, labelStepDb;
    int rangeDb, labelX = 0, labelWidth = 0;
    LabelPosition labelPosition = LabelPosition::right;
    const float fontHeightProportion;
    float labelGapProportion;
    MeterBar meterBar;
    std::vector<juce::String> labels;
    juce::Font font;
    juce::Colour backgroundTop, backgroundBottom;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterLevel)
};
} // namespace tarn
