/*
 * Stores a progress value and draws it as a bar whose width follows getFilledProportion(): at
 * progress 0.5 about 0.24 of the width is filled.
 */
#include "tarn/gui/progress/LearningProgressBar.h"

namespace tarn
{
void LearningProgressBar::setProgress (float newProgress)
{
    // At width 200 a change has to exceed 0.005. Without a width, any change counts.
    const auto smallestStep = getWidth() > 0 ? 1.0f / (float) getWidth() : 0.0f;

    if (std::abs (progress - newProgress) > smallestStep)
    {
        progress = juce::jlimit (0.0f, 1.0f, newProgress);
        repaint();
    }
}

void LearningProgressBar::setColour (juce::Colour newColour)
{
    colour = newColour;
    repaint();
}

void LearningProgressBar::paint (juce::Graphics& g)
{
    g.setColour (colour);
    g.fillRect (0, 0, proportionOfWidth (getFilledProportion (progress)), getHeight());
}
} // namespace tarn
