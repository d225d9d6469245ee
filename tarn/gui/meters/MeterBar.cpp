/*
 * Turns levels in decibels into bar positions and paints them over a background. setLevel() stores
 * where each bar begins and whether it has clipped, resized() works out the widths and the
 * gradient that depend on the size, and paint() only combines the two. The clip flags are held
 * until a click resets them.
 */
#include "tarn/gui/meters/MeterBar.h"

#include "tarn/gui/meters/MeterDrawing.h"

#include <cmath>
#include <utility>

namespace tarn
{
namespace
{
constexpr float clipLevelDb = -1.0f;
constexpr double midColourStop = 0.2, lowColourStop = 0.4;
constexpr int initialSize = 10;
} // namespace

MeterBar::MeterBar (int numBars,
                    juce::Colour background,
                    juce::Colour low,
                    juce::Colour mid,
                    juce::Colour high,
                    float gapOfWidth,
                    float meterOfHeight)
    : bars ((size_t) juce::jmax (0, numBars)),
      gapProportion (gapOfWidth),
      meterProportion (meterOfHeight),
      backgroundTop (background),
      backgroundBottom (background),
      lowColour (low),
      midColour (mid),
      highColour (high)
{
    // This calls resized(), which sets up the gradient and the bar width before the first paint.
    // Being opaque obliges paint() to cover the whole area, which it does by filling the
    // background first.
    setSize (initialSize, initialSize);
    setOpaque (true);
}

void MeterBar::setLevel (int barIndex, float levelDb, int rangeDb, bool repaintNow)
{
    if (! juce::isPositiveAndBelow (barIndex, bars.size()) || rangeDb <= 0)
    {
        jassertfalse;
        return;
    }

    auto& bar = bars[(size_t) barIndex];
    const auto range = (float) rangeDb;
    const auto level = std::isnan (levelDb) ? -range : levelDb;
    // The row is limited before the cast, because converting an infinite or huge float to int is
    // undefined.
    const auto pixelLevel = (int) meters::limitPixels ((float) getHeight() * -level / range);

    // Levels that stay within the same pixel row cost no repaint. At a height of 200 and a range
    // of 60 dB, both -30 and -30.2 give row 100.
    if (std::exchange (bar.pixelLevel, pixelLevel) != pixelLevel)
    {
        const auto clipProportion = 1.0f - meterProportion;

        if (level <= -range)
            bar.proportion = 1.0f;
        else
            bar.proportion = level > clipProportion * range ? clipProportion : -level / range;

        bar.clipped = bar.clipped || level > clipLevelDb;
        needsRepaint = true;
    }

    // The flag is cleared only when a repaint is asked for, so a change to an earlier bar waits
    // for the last bar's call.
    if (repaintNow && std::exchange (needsRepaint, false))
        repaint();
}

void MeterBar::setBackgroundColours (juce::Colour top, juce::Colour bottom)
{
    backgroundTop = top;
    backgroundBottom = bottom;
}

void MeterBar::setGapProportion (float proportion)
{
    gapProportion = proportion;
    resized();
}

void MeterBar::mouseDown (const juce::MouseEvent&)
{
    for (auto& bar : bars)
        bar.clipped = false;

    repaint();
}

void MeterBar::paint (juce::Graphics& g)
{
    meters::fillBackground (g, *this, backgroundTop, backgroundBottom);

    auto column = getLocalBounds().withWidth (barWidth);

    for (const auto& bar : bars)
    {
        // The gradient spans the meter and not the bar, so a colour belongs to a height and a
        // rising bar uncovers more of them.
        g.setGradientFill (gradient);
        g.fillRect (column.withTop ((int) ((float) getHeight() * bar.proportion)));

        if (bar.clipped)
        {
            g.setColour (highColour);
            g.fillRect (column.withHeight (clipHeight));
        }

        column.translate (barWidth + gap, 0);
    }
}

void MeterBar::resized()
{
    const auto numBars = juce::jmax (1, (int) bars.size());
    gap = proportionOfWidth (gapProportion);
    // Three bars in a width of 100 with gaps of 10 are 26 wide each; the 2 pixels left over stay
    // background at the right.
    barWidth = juce::jmax (0, (getWidth() - gap * (numBars - 1)) / numBars);

    const auto meterHeight = proportionOfHeight (meterProportion);
    clipHeight = juce::jmax (0, getHeight() - meterHeight);

    // With a height of 200 and a meterProportion of 0.9, the colours run from high at 0 through
    // mid at 36 to low at 72 and below, and the clip strip is 20 high.
    gradient = juce::ColourGradient::vertical (highColour, 0.0f, lowColour, (float) meterHeight);
    gradient.addColour (midColourStop, midColour);
    gradient.addColour (lowColourStop, lowColour);
}
} // namespace tarn
