/*
 * Keeps a button's toggle state and one parameter in step. The constructor shows the parameter's
 * present value and then listens for clicks. A click sends the start of a gesture, the value and
 * the end of the gesture, while a change from the parameter sets the toggle state silently, so it
 * doesn't come back as a click.
 */
#pragma once

#include "vexa/view/attachments/ParameterAttachmentAdapter.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vexa
{
/** Binds a button's toggle state to a parameter. Each click is one whole gesture. Either may be destroyed first. */
template <ParameterType T>
class ButtonAttachmentAdapter final : public ParameterAttachmentAdapter<T>, public juce::Button::Listener
{
public:
    ButtonAttachmentAdapter (juce::Button& button,
                             const ParameterSpecConstants<T>& spec,
                             ParameterAttachmentContext context,
                             T valueWhenOn,
                             T valueWhenOff)
        : ParameterAttachmentAdapter<T> (button, { spec }, { context }),
          widget (&button),
          onValue (valueWhenOn),
          offValue (valueWhenOff)
    {
        updateWidgetValue (0, this->getParameterValue());
        button.addListener (this);
    }

    ~ButtonAttachmentAdapter() override
    {
        // The safe pointer turns null when the button is deleted, and then there is no listener
        // left to remove.
        if (widget != nullptr)
            widget->removeListener (this);
    }

    void buttonClicked (juce::Button* button) override
    {
        const auto value = button->getToggleState() ? onValue : offValue;

        this->sendGesture (ParameterGestureHint::startOfGesture);
        this->setParameterValue (value);
        this->sendGesture (ParameterGestureHint::endOfGesture);
    }

private:
    void updateWidgetValue (int, const ParameterValue& value) override
    {
        // Any value other than onValue shows as off, even one that is not offValue either.
        if (widget != nullptr)
            widget->setToggleState (std::get<T> (value) == onValue, juce::dontSendNotification);
    }

    juce::Component::SafePointer<juce::Button> widget;
    const T onValue, offValue;
};
} // namespace vexa
