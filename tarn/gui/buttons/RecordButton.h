#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace tarn
{
/** Shows a record dot while off, and a blinking pause sign while on. Call setClickingTogglesState() to have clicks
    toggle it. It is invisible until it has been given colours. */
class RecordButton : public juce::Button, private juce::Timer
{
public:
    struct Colours
    {
        juce::Colour borderColour;
        juce::Colour recordGlyphColour, recordGlyphOverColour, recordBackgroundColour;
        juce::Colour pauseGlyphColour, blinkGlyphColour, pauseGlyphOverColour;
        juce::Colour pauseBackgroundColour, blinkBackgroundColour;
        juce::Colour disabledGlyphColour;
    };

    explicit RecordButton (const juce::String& name);
    ~RecordButton() override;

    void setColours (const Colours& newColours);

    /** Ignored unless both fades are shorter than the period. */
    void setTimings (int newFadeInMs, int newFadeOutMs, int newBlinkPeriodMs);

    /** The size of the dot and the pause sign, as a fraction of the width. */
    void setGlyphProportion (float proportion);

    void setMaxCornerSize (float pixels);

    /** Lights up the area behind the record dot, and lets it fade. */
    void flashHighlight (int milliseconds);

    void setTooltip (const juce::String& tooltip) override;
    void setMouseCursor (const juce::MouseCursor& cursor);

    void resized() override;

protected:
    void paintButton (juce::Graphics&, bool, bool) override {}
    void buttonStateChanged() override;
    void mouseEnter (const juce::MouseEvent&) override { updateIconColours (true); }
    void mouseExit (const juce::MouseEvent&) override { updateIconColours (false); }
    void mouseUp (const juce::MouseEvent&) override;

private:
    class StateIcon;

    void timerCallback() override;
    void updateIconColours (bool hovered);
    void cancelFades();
    std::array<StateIcon*, 3> getIcons() const { return { recordIcon.get(), pauseIcon.get(), blinkIcon.get() }; }

    std::unique_ptr<StateIcon> recordIcon, pauseIcon, blinkIcon;
    Colours colours;
    juce::ComponentAnimator& animator = juce::Desktop::getInstance().getAnimator();
    bool blinkOn = false;
    int fadeInMs = 400, fadeOutMs = 400, blinkPeriodMs = 700;
};
} // namespace tarn
