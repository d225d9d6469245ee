#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace tarn
{
/** A bar that fills slowly at first and quickly towards the end. */
class LearningProgressBar : public juce::Component
{
public:
    explicit LearningProgressBar (juce::Colour colour) : colour (colour) {}

    /** The fraction of the bar that is filled at a progress from 0 to 1. */
    static float getFilledProportion (float progress) { return (std::pow (10.0f, progress) - 1.0f) / 9.0f; }

    /** Message thread. From 0 to 1; a change of no more than one pixel's worth is ignored. */
    virtual void setProgress (float newProgress);

    /** Any thread. */
    float getProgress() const { return progress; }

    using juce::Component::setColour;
    void setColour (juce::Colour newColour);

    void paint (juce::Graphics&) override;

private:
    std::atomic<float> progress { 0.0f };
    juce::Colour colour;
};
} // namespace tarn
