/*
 * Spins an arc by advancing its start angle on a timer and repainting. start() and stop() control
 * the timer, and visibility just when asked, so a hidden spinner can go on turning.
 */
#include "tarn/gui/progress/ProgressSpinner.h"

namespace tarn
{
constexpr int frameMs = 20;

ProgressSpinner::ProgressSpinner (juce::Colour colour, std::uint64_t revolutionMs)
    : revolutionMs (std::max<std::uint64_t> (revolutionMs, 1)),
      colour (colour)
{}

void ProgressSpinner::start (bool show)
{
    if (show)
        setVisible (true);

    startTimer (frameMs);
}

void ProgressSpinner::stop (bool hide)
{
    stopTimer();

    if (hide)
        setVisible (false);
}

void ProgressSpinner::setStrokeStyle (float newThicknessProportion,
                                      juce::PathStrokeType::JointStyle joints,
                                      juce::PathStrokeType::EndCapStyle ends)
{
    thicknessProportion = newThicknessProportion;
    jointStyle = joints;
    endCapStyle = ends;
    repaint();
}

void ProgressSpinner::setArcLength (float radians)
{
    arcLength = radians;
    repaint();
}

void ProgressSpinner::timerCallback()
{
    constexpr auto turn = juce::MathConstants<float>::twoPi;

    // Each callback advances by a fixed frame, whatever time has really passed: at 1000 ms a
    // revolution, 20 / 1000 of a turn. fmod keeps the angle below one turn, so it does not lose
    // precision as it runs.
    angle = std::fmod (angle + turn * frameMs / (float) revolutionMs, turn);
    repaint();
}

void ProgressSpinner::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto thickness = bounds.getHeight() * thicknessProportion;
    // A stroke is centred on its path, so half the thickness lies outside the radius. At height
    // 100 and thickness 5 the radius is 47.5, and the outer edge just reaches 50.
    const auto radius = (bounds.getHeight() - thickness) / 2.0f;

    juce::Path arc;
    arc.addCentredArc (bounds.getCentreX(), bounds.getCentreY(), radius, radius, angle, 0.0f, arcLength, true);

    g.setColour (colour);
    g.strokePath (arc, juce::PathStrokeType (thickness, jointStyle, endCapStyle));
}
} // namespace tarn
