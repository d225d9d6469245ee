#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace tarn
{
/** A slider that is told when its range is set.

    JUCE's setters aren't virtual, so code that sets a range through a plain juce::Slider calls valueChanged() itself.
*/
class RangeAwareSlider : public juce::Slider
{
public:
    using juce::Slider::Slider;

    void setRange (double minimum, double maximum, double interval = 0.0)
    {
        juce::Slider::setRange (minimum, maximum, interval);
        rangeChanged();
    }

    void setRange (juce::Range<double> range, double interval)
    {
        setRange (range.getStart(), range.getEnd(), interval);
    }

    void setNormalisableRange (juce::NormalisableRange<double> range)
    {
        juce::Slider::setNormalisableRange (std::move (range));
        rangeChanged();
    }

    virtual void rangeChanged() = 0;
};
} // namespace tarn
