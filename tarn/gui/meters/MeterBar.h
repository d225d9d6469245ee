#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tarn
{
/** Vertical level bars side by side, with 0 dB at the top. A level above -1 dB lights the bar's clip strip, which stays
    lit until the meter is clicked. Message thread only.
*/
class MeterBar : public juce::Component
{
public:
    /** @param gapProportion    the gap between two bars, as a proportion of the width
        @param meterProportion  the proportion of the height that lies below the clip strips
    */
    MeterBar (int numBars,
              juce::Colour background,
              juce::Colour low,
              juce::Colour mid,
              juce::Colour high,
              float gapProportion,
              float meterProportion);

    /** The bar is empty at -rangeDb, and for a level that is not a number. To update several bars with one repaint,
        ask for it with the last.
    */
    void setLevel (int barIndex, float levelDb, int rangeDb, bool repaintNow);

    /** Neither of these repaints. */
    void setBackgroundColours (juce::Colour top, juce::Colour bottom);
    void setGapProportion (float proportion);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    struct Bar
    {
        float proportion = 1.0f; // where its coloured part begins, from the top
        int pixelLevel = 0;
        bool clipped = false;
    };

    std::vector<Bar> bars;
    juce::ColourGradient gradient;
    int gap = 0, clipHeight = 0, barWidth = 0;
    float gapProportion;
    const float meterProportion;
    juce::Colour backgroundTop, backgroundBottom;
    const juce::Colour lowColour, midColour, highColour;
    bool needsRepaint = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterBar)
};
} // namespace tarn
