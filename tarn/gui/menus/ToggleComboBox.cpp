/*
 * Lays two invisible buttons over a combo box and turns clicks on them into steps through its
 * items. The box listens to both buttons, so their clicks arrive in its own mouseDown(), where the
 * event's component tells the direction.
 */
#include "tarn/gui/menus/ToggleComboBox.h"

namespace tarn
{
constexpr juce::uint32 frameColour = 0xffaaaaaa;

ToggleComboBox::ToggleComboBox()
{
    for (auto* button : { &leftButton, &rightButton })
    {
        addAndMakeVisible (button);
        button->addMouseListener (this, false);
        button->setAlwaysOnTop (true);
    }

    setColour (textColourId, juce::Colours::white);
    setColour (outlineColourId, juce::Colour (frameColour));
    setColour (arrowColourId, juce::Colour (frameColour));
}

void ToggleComboBox::setFontHeightFactor (float factor)
{
    fontHeightFactor = factor;
    repaint();
}

void ToggleComboBox::setBackgroundColour (juce::Colour colour)
{
    setColour (backgroundColourId, colour);
    repaint();
}

void ToggleComboBox::mouseDown (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    if (! useArrows || event.eventComponent == &rightButton)
        step (true);
    else if (event.eventComponent == &leftButton)
        step (false);
}

void ToggleComboBox::step (bool forwards)
{
    const auto lastId = getNumItems();
    auto id = getSelectedId();

    // One try per item is enough to come round to the start, so the loop ends without a change if
    // the box is empty or no item is enabled.
    for (int tries = 0; tries < lastId; ++tries)
    {
        // An id outside the range, such as 0 for no selection, leads to the first item forwards
        // and the last one backwards. With three items, 3 steps forwards to 1.
        if (forwards)
            id = id >= 1 && id < lastId ? id + 1 : 1;
        else
            id = id > 1 && id <= lastId ? id - 1 : lastId;

        if (isItemEnabled (id))
        {
            setSelectedId (id, juce::sendNotificationAsync);
            return;
        }
    }
}

void ToggleComboBox::resized()
{
    juce::ComboBox::resized();

    const auto half = proportionOfWidth (0.5f);
    leftButton.setBounds (0, 0, half, getHeight());
    rightButton.setBounds (half, 0, half, getHeight());
}
} // namespace tarn
