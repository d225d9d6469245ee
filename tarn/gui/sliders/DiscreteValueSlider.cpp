/*
 * Keeps two radio buttons and a slider value in step. A click sets the value through
 * buttonClicked(), and a new value switches on the nearer button through valueChanged(). The
 * selected text and value are read from the buttons' state, not from the slider.
 */
#include "tarn/gui/sliders/DiscreteValueSlider.h"

namespace tarn
{
DiscreteValueSlider::DiscreteValueSlider()
{
    addOptionButton (first.button);
    addOptionButton (second.button);
    first.button.setToggleState (true, juce::dontSendNotification);

    setOrientation (Orientation::vertical);
    setColour (backgroundColourId, juce::Colours::transparentBlack);
}

void DiscreteValueSlider::addOptionButton (juce::Button& button)
{
    button.setClickingTogglesState (true);
    // A radio group covers just the buttons of one parent, so several of these sliders can share
    // the number.
    button.setRadioGroupId (1);
    button.addListener (this);
    addAndMakeVisible (button);
}

void DiscreteValueSlider::setOrientation (Orientation newOrientation)
{
    orientation = newOrientation;

    const auto vertical = orientation == Orientation::vertical;
    first.button.setConnectedEdges (vertical ? juce::Button::ConnectedOnBottom : juce::Button::ConnectedOnRight);
    second.button.setConnectedEdges (vertical ? juce::Button::ConnectedOnTop : juce::Button::ConnectedOnLeft);
    // A new orientation leaves the size as it is, so JUCE would not lay the buttons out again by
    // itself.
    resized();
}

void DiscreteValueSlider::resized()
{
    // The buttons overlap by a pixel, to share one line of outline.
    if (orientation == Orientation::vertical)
    {
        first.button.setBounds (0, 0, getWidth(), getHeight() / 2);
        second.button.setBounds (first.button.getBounds().withY (getHeight() / 2 - 1));
    }
    else
    {
        first.button.setBounds (0, 0, getWidth() / 2, getHeight());
        second.button.setBounds (first.button.getBounds().withX (getWidth() / 2 - 1));
    }
}

void DiscreteValueSlider::valueChanged()
{
    // With options 0 and 1, a value of 0.4 selects the first. At 0.5 the distances are equal and
    // the second wins.
    auto& nearer = std::abs (second.value - getValue()) > std::abs (first.value - getValue()) ? first : second;
    // A notification would reach buttonClicked(), which would replace a value such as 0.4 with the
    // option's own.
    nearer.button.setToggleState (true, juce::dontSendNotification);
}

void DiscreteValueSlider::buttonClicked (juce::Button* button)
{
    // The button that its partner switches off reports a click as well, and must not set its
    // value.
    if (button->getToggleState())
        setValue (button == &first.button ? first.value : second.value, juce::sendNotificationAsync);
}

void DiscreteValueSlider::setTooltip (const juce::String& tooltip)
{
    juce::Slider::setTooltip (tooltip);
    // The buttons cover the slider, so the mouse finds their tooltips and not the slider's.
    first.button.setTooltip (tooltip);
    second.button.setTooltip (tooltip);
}
} // namespace tarn
