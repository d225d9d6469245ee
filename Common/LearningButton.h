#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Common
{
/** A toggle that looks like a record button. Its dot pulses while it is on. */
class LearningButton final : public juce::Button, private juce::Timer
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x45c6100,
        outlineColourId = 0x45c6101, ///< Follows the palette.
        outlineHighlightColourId = 0x45c6102,
        dotColourId = 0x45c6103, ///< Follows the palette.
        dotPulseColourId = 0x45c6104
    };

    explicit LearningButton (const juce::String& name);

    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;

private:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    void buttonStateChanged() override;
    void timerCallback() override;

    float phase = 0.0f; ///< In pulses.
};
} // namespace Common
