/*
 * Shows a slider's value, or a progress in its place, as a ring and a handle, drawn either by two
 * OpenGL child layers or by paint. The message thread stores both proportions in atomics;
 * updateAnimation, on the drawing thread, moves displayedProportion towards the one being shown
 * and hands the result to both layers. jumpTo changes that smoothed value too, so both hold
 * animationLock. Painting without OpenGL skips the animation and reads the shown proportion
 * directly.
 */
#include "Common/dial/HugeKnob.h"

#include "Common/dial/Dial.h"

namespace Common
{
// Proportions of the knob, for painting without OpenGL.
constexpr float ringThickness = 0.04f, handleWidth = 0.012f, handleLength = 0.14f;

HugeKnob::HugeKnob (const juce::String& name, juce::Colour railColourToUse)
    : Slider (RotaryVerticalDrag, NoTextBox),
      ring (railColourToUse),
      railColour (railColourToUse)
{
    setName (name);
    setBufferedToImage (true);
    setRepaintsOnMouseActivity (false);
    addAndMakeVisible (ring);
    addAndMakeVisible (indicator);
    displayedProportion.reset (numAnimationSteps);
}

void HugeKnob::setRingGradient (const juce::ColourGradient& gradient)
{
    ringGradient = gradient;
    ring.setGradient (gradient);
    jumpTo (getShownProportion());
    repaint();
}

void HugeKnob::setProgressGradient (const juce::ColourGradient& gradient)
{
    progressGradient = gradient;
    repaint();
}

void HugeKnob::setProgress (float newProgress)
{
    progress = newProgress;
    repaint();
}

void HugeKnob::setShowingProgress (bool shouldShowProgress)
{
    // This may call enablementChanged while showingProgress still has its old value, so the handle
    // is updated again below.
    setEnabled (! shouldShowProgress);

    // The exchange stores the flag on each call, but only the change from hidden to shown restarts
    // the ring from 0. With a progress of 0.6, the next two frames show 0.3 and 0.6.
    if (! showingProgress.exchange (shouldShowProgress) && shouldShowProgress)
    {
        if (progressGradient.getNumColours() >= 2)
            setRingGradient (progressGradient);

        jumpTo (0.0f);
    }

    updateHandleVisibility();
    repaint();
}

void HugeKnob::setOpenGLEnabled (bool shouldBeEnabled)
{
    ring.setOpenGLEnabled (shouldBeEnabled);
    indicator.setOpenGLEnabled (shouldBeEnabled);
    repaint();
}

void HugeKnob::jumpTo (float proportion)
{
    const juce::SpinLock::ScopedLockType scopedLock (animationLock);
    displayedProportion.setCurrentAndTargetValue (proportion);
}

void HugeKnob::updateAnimation()
{
    const juce::SpinLock::ScopedLockType scopedLock (animationLock);
    // Setting the same target again leaves a running move alone, so going from 0 to 1 shows 0.5,
    // then 1.
    displayedProportion.setTargetValue (getShownProportion());

    const auto proportion = displayedProportion.getNextValue();
    ring.setProportion (proportion);
    indicator.setProportion (proportion);
}

void HugeKnob::updateHandleVisibility()
{
    indicator.setVisible (isEnabled() && ! showingProgress);
}

void HugeKnob::enablementChanged()
{
    updateHandleVisibility();
}

void HugeKnob::valueChanged()
{
    valueProportion = (float) valueToProportionOfLength (getValue());
    repaint();
}

void HugeKnob::resized()
{
    Slider::resized();
    ring.setBounds (getLocalBounds());
    indicator.setBounds (getLocalBounds());
}

void HugeKnob::paint (juce::Graphics& g)
{
    if (ring.isDrawnByOpenGL())
        return;

    const auto width = (float) getWidth(), thickness = width * ringThickness;
    // The extra pixel keeps the outer edge inside the bounds: a width of 100 gives a thickness of
    // 4, a middle radius of 47 and an outer radius of 49.
    const auto midRadius = (width - thickness) / 2.0f - 1.0f;
    dial::paintRing (g, ringImage, { getLocalBounds(), midRadius, thickness }, getShownProportion(), ringGradient,
                     railColour);

    if (indicator.isVisible())
        paintHandle (g);
}

void HugeKnob::paintHandle (juce::Graphics& g) const
{
    const auto centre = getLocalBounds().toFloat().getCentre();
    const auto angle = dial::toTurns (valueProportion) * juce::MathConstants<float>::twoPi;
    const auto width = proportionOfWidth (handleWidth), length = proportionOfHeight (handleLength);

    const juce::Graphics::ScopedSaveState savedState (g);
    g.addTransform (juce::AffineTransform::rotation (angle, centre.x, centre.y));
    g.setColour (juce::Colours::white);
    g.fillRect ((getWidth() - width) / 2, getHeight() - length, width, length);
}
} // namespace Common
