#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

/** What the software-drawn meters have in common. */
namespace tarn::meters
{
/** Levels can be infinite or not a number, and so can the positions made from them. This one fits an int. */
inline float limitPixels (float pixels)
{
    constexpr auto farOffScreen = 1.0e6f;
    return std::isnan (pixels) ? 0.0f : juce::jlimit (-farOffScreen, farOffScreen, pixels);
}

inline void fillBackground (juce::Graphics& g, const juce::Component& meter, juce::Colour top, juce::Colour bottom)
{
    g.setGradientFill (juce::ColourGradient::vertical (top, 0.0f, bottom, (float) meter.getHeight()));
    g.fillRect (meter.getLocalBounds());
}
} // namespace tarn::meters
