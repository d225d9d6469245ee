/*
 * Keeps a child at the thumb's place and has the look-and-feel draw the switch from that child's
 * bounds. A change of layout puts the thumb straight to its resting place, while a change of
 * toggle state slides it there.
 */
#include "tarn/gui/buttons/ToggleSwitch.h"

namespace tarn
{
constexpr int slideMs = 100;
constexpr double slideStartSpeed = 1.0, slideEndSpeed = 0.1;

ToggleSwitch::ToggleSwitch (const juce::String& name) : juce::Button (name)
{
    setToggleable (true);
    addAndMakeVisible (thumb);
    // Clicks on the thumb must reach the button beneath it.
    thumb.setInterceptsMouseClicks (false, false);
}

void ToggleSwitch::setThumbMargin (float proportion)
{
    thumbMargin = proportion;
    resized();
}

void ToggleSwitch::setThumbWidth (float proportion)
{
    thumbWidth = proportion;
    resized();
}

void ToggleSwitch::setReversed (bool shouldBeReversed)
{
    reversed = shouldBeReversed;
    resized();
}

juce::Rectangle<int> ToggleSwitch::getRestingThumbBounds() const
{
    const auto margin = proportionOfWidth (thumbMargin), width = proportionOfWidth (thumbWidth);
    // With the default fractions on a switch 100 wide, the thumb is 10 wide and rests at x = 10
    // when off and 80 when on; reversing swaps the two.
    return { getToggleState() != reversed ? getWidth() - width - margin : margin, 0, width, getHeight() };
}

void ToggleSwitch::resized()
{
    // A slide under way would end at the place meant for the old size.
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&thumb, false);
    thumb.setBounds (getRestingThumbBounds());
}

void ToggleSwitch::buttonStateChanged()
{
    // Hovering and pressing lead here too, so the old state is compared with the new one. An empty
    // thumb has nothing to slide; resized() will place it.
    if (std::exchange (lastToggleState, getToggleState()) == getToggleState() || thumb.getBounds().isEmpty())
        return;

    juce::Desktop::getInstance().getAnimator().animateComponent (&thumb, getRestingThumbBounds(), 1.0f, slideMs, false,
                                                                 slideStartSpeed, slideEndSpeed);
}

void ToggleSwitch::paintButton (juce::Graphics& g, bool, bool)
{
    if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
        methods->drawToggleSwitch (g, *this, thumb.getBounds());
}
} // namespace tarn
