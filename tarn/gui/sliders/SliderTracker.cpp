/*
 * Logs a slider's name and value to analytics at the end of each drag and, if trackValueChanges is
 * set, at each value change it hears of.
 */
#include "tarn/gui/sliders/SliderTracker.h"

#include "tarn/core/analytics/AnalyticsEvents.h"

namespace tarn
{
SliderTracker::SliderTracker (juce::Slider& slider, bool trackValueChanges)
    : slider (slider),
      trackValueChanges (trackValueChanges)
{
    slider.addListener (this);
}

SliderTracker::~SliderTracker()
{
    // The slider is held by reference and used here, so it has to outlive the tracker.
    slider.removeListener (this);
}

void SliderTracker::sliderValueChanged (juce::Slider* changed)
{
    // With this on, a drag logs its changes along the way and then its final value again from
    // sliderDragEnded().
    if (changed == &slider && trackValueChanges)
        reportValue();
}

void SliderTracker::sliderDragEnded (juce::Slider* dragged)
{
    if (dragged == &slider)
        reportValue();
}

void SliderTracker::reportValue()
{
    juce::StringPairArray parameters;
    parameters.set ("SliderValue", juce::String (slider.getValue()));
    analytics::logEvent (slider.getName(), parameters, analytics::sliderDragged);
}
} // namespace tarn
