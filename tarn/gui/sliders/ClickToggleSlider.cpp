/*
 * Turns a mouse release into one step of the slider's value. mouseUp() picks the direction from
 * the button, and stepBy() wraps the result and sets it.
 */
#include "tarn/gui/sliders/ClickToggleSlider.h"

namespace tarn
{
ClickToggleSlider::ClickToggleSlider (const juce::String& name, double step) : TextBoxSlider (name), step (step)
{
    setTextBoxIsEditable (false);
    setScrollWheelEnabled (false);
}

void ClickToggleSlider::mouseUp (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    const auto distance = step < 0.0 ? getInterval() : step;

    if (event.mods.isRightButtonDown())
    {
        if (! ignoreRightClick)
            stepBy (-distance);
    }
    else if (event.mods.isLeftButtonDown() && ! ignoreLeftClick)
    {
        stepBy (distance);
    }
}

void ClickToggleSlider::stepBy (double distance)
{
    // 0.2 + 0.1 has reached an end at 0.3, not overshot it.
    const auto roundingError = std::abs (distance) * 1.0e-9;
    auto value = getValue() + distance;

    // An overshoot goes to the opposite end, not to the nearer one: from 0 to 10 in steps of 4, 8
    // is followed by 0.
    if (value > getMaximum() + roundingError)
        value = getMinimum();
    else if (value < getMinimum() - roundingError)
        value = getMaximum();

    // Makes the step look like a complete drag, so listeners get a start and an end around the
    // synchronous value change.
    const ScopedDragNotification gesture (*this);
    setValue (value, juce::sendNotificationSync);
}
} // namespace tarn
