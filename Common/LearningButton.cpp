/*
 * Paints a toggle button with a dot that pulses in size and colour while the toggle is on. The
 * running timer doubles as the record of whether the pulse is active: buttonStateChanged() starts
 * or stops it, timerCallback() advances the phase, and paintButton() derives the dot from both.
 * Two of the colours are copied from the palette again whenever the look and feel or the parent
 * changes.
 */
#include "Common/LearningButton.h"

#include "Common/Palette.h"

namespace Common
{
constexpr int tickIntervalMs = 20;
// At 20 ms a tick, 50 ticks make one pulse, so it lasts about a second.
constexpr float phaseIncrement = 0.02f;
constexpr float cornerSize = 0.05f, dotInset = 0.23f; // Proportions of the width.
constexpr float dotSwing = 0.05f;                     // A proportion of the dot.

LearningButton::LearningButton (const juce::String& name) : Button (name)
{
    setColour (backgroundColourId, juce::Colours::transparentBlack);
    setColour (outlineHighlightColourId, juce::Colours::white);
    setColour (dotPulseColourId, juce::Colours::white);
    setClickingTogglesState (true);
    setWantsKeyboardFocus (false);
}

void LearningButton::parentHierarchyChanged()
{
    // Without a parent there is no palette to ask.
    if (getParentComponent() != nullptr)
        sendLookAndFeelChange();
}

void LearningButton::lookAndFeelChanged()
{
    setColour (outlineColourId, findColour (palette::midGrey));
    setColour (dotColourId, findColour (palette::accent));
}

void LearningButton::buttonStateChanged()
{
    // Hovering and pressing also end up here. Without this check they would set the phase back in
    // the middle of a pulse.
    if (getToggleState() == isTimerRunning())
        return;

    if (getToggleState())
        startTimer (tickIntervalMs);
    else
        stopTimer();

    phase = 0.0f;
    repaint();
}

void LearningButton::timerCallback()
{
    phase += phaseIncrement;
    repaint();
}

void LearningButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto area = getLocalBounds().toFloat();
    const auto pulseAt = [] (float pulses)
    { return juce::square (std::sin (juce::MathConstants<float>::pi * pulses)); };

    g.setColour (findColour (backgroundColourId));
    g.fillRoundedRectangle (area, cornerSize * area.getWidth());
    g.setColour (findColour (highlighted ? outlineHighlightColourId : outlineColourId));
    g.drawRoundedRectangle (area.reduced (0.5f), cornerSize * area.getWidth(), 1.0f);

    auto dot = area.reduced (dotInset * area.getWidth());

    // The size runs a quarter of a pulse ahead of the colour. At phase 0 pulseAt (0.25) is 0.5,
    // which maps to no expansion, so the dot starts at its resting size. The swing applies to both
    // sides: a dot 54 pixels wide varies between 48.6 and 59.4.
    if (isTimerRunning())
        dot = dot.expanded (juce::jmap (pulseAt (phase + 0.25f), -dotSwing, dotSwing) * dot.getWidth());

    g.setColour (findColour (dotColourId).interpolatedWith (findColour (dotPulseColourId), pulseAt (phase)));
    g.fillEllipse (dot);
}
} // namespace Common
