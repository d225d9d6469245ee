#pragma once

#include "tarn/gui/sliders/TextBoxSlider.h"

namespace tarn
{
/** A text-box slider for a few discrete values. A left click steps it up and a right click down, wrapping round at the
    ends. It cannot be dragged, scrolled or typed into. */
class ClickToggleSlider : public TextBoxSlider
{
public:
    /** A negative step stands for the slider's interval. */
    ClickToggleSlider (const juce::String& name, double step);

    bool ignoreLeftClick = false, ignoreRightClick = false;

    void mouseUp (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

private:
    void stepBy (double distance);

    const double step;
};
} // namespace tarn
