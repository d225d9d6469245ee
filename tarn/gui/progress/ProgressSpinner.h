#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace tarn
{
/** A rotating arc. It stops where it is, and starts again from there. */
class ProgressSpinner : public juce::Component, private juce::Timer
{
public:
    ProgressSpinner (juce::Colour colour, std::uint64_t revolutionMs);

    /** The flags also show and hide the component. */
    void start (bool show);
    void stop (bool hide);

    /** The thickness is a fraction of the height. */
    void
    setStrokeStyle (float newThicknessProportion, juce::PathStrokeType::JointStyle, juce::PathStrokeType::EndCapStyle);

    void setArcLength (float radians);

    /** Where the arc begins, in radians clockwise from straight up. */
    float getCurrentAngle() const { return angle; }

    void paint (juce::Graphics&) override;

private:
    void timerCallback() override;

    const std::uint64_t revolutionMs;
    float angle = 0.0f;
    juce::Colour colour;
    float arcLength = juce::MathConstants<float>::halfPi;
    float thicknessProportion = 0.05f;
    juce::PathStrokeType::JointStyle jointStyle = juce::PathStrokeType::curved;
    juce::PathStrokeType::EndCapStyle endCapStyle = juce::PathStrokeType::rounded;
};
} // namespace tarn
