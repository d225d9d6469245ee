#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn
{
/** A compact meter that draws a signed value as a bar up or down from a centre line. Message thread only. */
class MeterLevelSmall : public juce::Component
{
public:
    MeterLevelSmall() { setOpaque (true); }

    /** Ignores a change too small to move the bar. A level that is not a number draws no bar. */
    void setLevel (float newLevel);

    /** Only an active meter draws its bar. */
    void setActive (bool shouldBeActive);
    void setHighlighted (bool shouldBeHighlighted);

    using Component::setColour;
    void setColour (juce::Colour newColour);
    void setBackgroundColour (juce::Colour newColour);

    void paint (juce::Graphics&) override;

private:
    int toPixelsAboveCentre (float value) const;

    bool active = false, highlighted = false;
    float level = 0.0f;
    juce::Colour colour = juce::Colours::white, backgroundColour = juce::Colours::grey;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterLevelSmall)
};
} // namespace tarn
