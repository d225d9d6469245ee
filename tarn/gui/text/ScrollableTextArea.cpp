#include "tarn/gui/text/ScrollableTextArea.h"

namespace tarn
{
void ScrollableTextArea::Body::layOut (int width)
{
    const auto textWidth = (float) (width - textMargins.getLeftAndRight());

    if (balancedLines)
        layout.createLayoutWithBalancedLineLengths (text, textWidth);
    else
        layout.createLayout (text, textWidth);

    setSize (width, (int) std::ceil (layout.getHeight()) + textMargins.getTopAndBottom());
    repaint();
}

void ScrollableTextArea::Body::paint (juce::Graphics& g)
{
    layout.draw (g, textMargins.subtractedFrom (getLocalBounds()).toFloat());
}

ScrollableTextArea::ScrollableTextArea (const juce::AttributedString& text)
{
    body.text = text;
    setViewedComponent (&body, false);
}

void ScrollableTextArea::setText (const juce::String& text)
{
    body.text.setText (text);
    layOutBody();
}

void ScrollableTextArea::setFont (const juce::Font& font)
{
    body.text.setFont (font);
    setViewPosition (0, 0);
    layOutBody();
}

void ScrollableTextArea::setTextColour (juce::Colour colour)
{
    body.text.setColour (colour);
    layOutBody();
}

void ScrollableTextArea::setJustification (juce::Justification justification)
{
    body.text.setJustification (justification);
    layOutBody();
}

void ScrollableTextArea::setTextMargins (juce::BorderSize<int> margins)
{
    body.textMargins = margins;
    layOutBody();
}

void ScrollableTextArea::useNaturalLineBreaks()
{
    body.balancedLines = false;
    layOutBody();
}

void ScrollableTextArea::useBalancedLineBreaks()
{
    body.balancedLines = true;
    layOutBody();
}

void ScrollableTextArea::resized()
{
    juce::Viewport::resized();
    layOutBody();
}

void ScrollableTextArea::layOutBody()
{
    if (getWidth() == 0)
        return;

    const auto position = getViewPosition();
    body.layOut (getWidth());

    // Only now is it known whether a scroll bar takes some of the width.
    if (getMaximumVisibleWidth() < getWidth())
        body.layOut (getMaximumVisibleWidth());

    setViewPosition (position);
}
} // namespace tarn
