#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn
{
/** A slider that chooses between two values with two buttons. The button whose value is nearer is on. */
class DiscreteValueSlider : public juce::Slider, private juce::Button::Listener
{
public:
    enum class Orientation
    {
        horizontal,
        vertical
    };

    DiscreteValueSlider();

    void setFirstOption (const juce::String& text, float value) { first.set (text, value); }
    void setSecondOption (const juce::String& text, float value) { second.set (text, value); }

    /** Vertical by default. The first button is on top, or on the left. */
    void setOrientation (Orientation newOrientation);

    juce::String getSelectedText() const { return getSelected().button.getButtonText(); }
    float getSelectedValue() const { return getSelected().value; }
    juce::String getOtherText() const { return getOther().button.getButtonText(); }
    float getOtherValue() const { return getOther().value; }

    void valueChanged() override;
    void setTooltip (const juce::String& tooltip) override;
    void paint (juce::Graphics&) override {}
    void resized() override;

private:
    struct Option
    {
        void set (const juce::String& text, float newValue)
        {
            button.setButtonText (text);
            value = newValue;
        }

        juce::TextButton button { "<not set>" };
        float value = -1.0f;
    };

    void addOptionButton (juce::Button& button);
    void buttonClicked (juce::Button*) override;
    const Option& getSelected() const { return first.button.getToggleState() ? first : second; }
    const Option& getOther() const { return first.button.getToggleState() ? second : first; }

    Option first, second;
    Orientation orientation = Orientation::vertical;
};
} // namespace tarn
