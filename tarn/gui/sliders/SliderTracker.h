#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn
{
/** Reports the end of each drag of a slider as a usage event, if the user has consented. The slider must outlive it. */
class SliderTracker : public juce::Slider::Listener
{
public:
    /** With trackValueChanges, every change of the value is reported as well. */
    SliderTracker (juce::Slider& slider, bool trackValueChanges);
    ~SliderTracker() override;

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

private:
    void reportValue();

    juce::Slider& slider;
    const bool trackValueChanges;

    JUCE_DECLARE_NON_COPYABLE (SliderTracker)
};
} // namespace tarn
