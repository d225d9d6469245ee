#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn
{
/** Shows attributed text, wrapped to the visible width, and scrolls when it is too long. */
class ScrollableTextArea : public juce::Viewport
{
public:
    explicit ScrollableTextArea (const juce::AttributedString& text);

    /** Replaces the characters. The last attribute stretches over a longer text. */
    void setText (const juce::String& text);
    const juce::AttributedString& getText() const { return body.text; }

    /** These apply to the whole text. A new font also scrolls back to the top. */
    void setFont (const juce::Font& font);
    void setTextColour (juce::Colour colour);
    void setJustification (juce::Justification justification);

    void setTextMargins (juce::BorderSize<int> margins);

    /** Fills each line before it starts the next, which is the default. */
    void useNaturalLineBreaks();

    /** Gives the lines about the same length. */
    void useBalancedLineBreaks();

    void resized() override;

private:
    class Body : public juce::Component
    {
    public:
        /** Wraps the text to a width, and takes the height that it then needs. */
        void layOut (int width);

        void paint (juce::Graphics&) override;

        juce::TextLayout layout;
        juce::AttributedString text;
        juce::BorderSize<int> textMargins;
        bool balancedLines = false;
    };

    void layOutBody();

    Body body;
};
} // namespace tarn
