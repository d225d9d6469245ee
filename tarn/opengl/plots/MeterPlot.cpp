/*
 * Stacks three bars and passes each level, colour and gradient setting on to the right one. The
 * array is in drawing order, not in the order of the arguments, so setLevels() translates between
 * the two, while the setters with a key index the array directly through findBar().
 */
#include "tarn/opengl/plots/MeterPlot.h"

namespace tarn
{
MeterPlot::MeterPlot (const BarPlot::Options& first, const BarPlot::Options& second, const BarPlot::Options& third)
    : bars { BarPlot::createBarPlot (second), BarPlot::createBarPlot (first), BarPlot::createBarPlot (third) }
{
    // Later children lie in front of earlier ones, so the order of the array decides which bar
    // covers which.
    for (const auto& bar : bars)
        addAndMakeVisible (*bar);
}

void MeterPlot::setLevels (
    float first, float second, float third, float firstColour, float secondColour, float thirdColour)
{
    bars[1]->setValue (first, firstColour);
    bars[0]->setValue (second, secondColour);
    bars[2]->setValue (third, thirdColour);
}

void MeterPlot::setHeadColour (int key, juce::Colour colour)
{
    if (auto* bar = findBar (key))
        bar->setHeadColour (colour);
}

void MeterPlot::setGradientPosition (int key, int index, double position)
{
    if (auto* bar = findBar (key))
        bar->setGradientPosition (index, position);
}

void MeterPlot::setGradientColour (int key, int index, const juce::Colour& colour)
{
    if (auto* bar = findBar (key))
        bar->setGradientColour (index, colour);
}

void MeterPlot::resized()
{
    for (auto* child : getChildren())
        child->setBounds (getLocalBounds());
}

BarPlot* MeterPlot::findBar (int key) const
{
    // Negative keys and those from 3 up give null, which the callers check for.
    return juce::isPositiveAndBelow (key, bars.size()) ? bars[(size_t) key].get() : nullptr;
}
} // namespace tarn
