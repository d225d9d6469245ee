#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn
{
/** An on/off switch whose thumb slides along a track. Call setClickingTogglesState() to have clicks toggle it. */
class ToggleSwitch : public juce::Button
{
public:
    enum ColourIds
    {
        switchOffColourId = 0x2008001,
        switchOnColourId = 0x2008002,
        outlineColourId = 0x2008003,
        thumbColourId = 0x2008004,
        switchDisabledColourId = 0x2008005,
        thumbDisabledColourId = 0x2008006
    };

    class LookAndFeelMethods
    {
    public:
        virtual ~LookAndFeelMethods() = default;
        virtual void drawToggleSwitch (juce::Graphics&, ToggleSwitch&, juce::Rectangle<int> thumbBounds) = 0;
    };

    explicit ToggleSwitch (const juce::String& name);

    /** The thumb's distance from the near edge, as a fraction of the switch's width. */
    void setThumbMargin (float proportion);

    /** As a fraction of the switch's width. */
    void setThumbWidth (float proportion);

    /** Puts the thumb on the left while the switch is on. */
    void setReversed (bool shouldBeReversed);

    /** Where the thumb is at the moment, which may be on its way. */
    juce::Rectangle<int> getThumbBounds() const { return thumb.getBounds(); }

    void resized() override;

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    void buttonStateChanged() override;

private:
    juce::Rectangle<int> getRestingThumbBounds() const;

    juce::Component thumb; // Draws nothing: it gives the animator something to move.
    bool lastToggleState = false;
    float thumbMargin = 0.1f, thumbWidth = 0.1f;
    bool reversed = false;
};
} // namespace tarn
