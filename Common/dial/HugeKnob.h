#pragma once

#include "Common/dial/HugeKnobLayers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace Common
{
/** A large ring with a handle, turned by dragging up or down. The ring can show a progress in place of the value.
    Members belong to the message thread unless they say otherwise.
*/
class HugeKnob final : public juce::Slider
{
public:
    /** The rail is the part of the ring beyond the value. */
    HugeKnob (const juce::String& name, juce::Colour railColour);

    /** The colours of the ring from the start of its travel to the end. Needs at least two stops. */
    void setRingGradient (const juce::ColourGradient& gradient);

    /** Becomes the ring's gradient whenever the knob starts showing progress, and stays until it is given another. */
    void setProgressGradient (const juce::ColourGradient& gradient);

    /** From 0 to 1. */
    void setProgress (float newProgress);

    /** Disables the knob and hides its handle while the progress shows, and enables it afterwards. */
    void setShowingProgress (bool shouldShowProgress);
    bool isShowingProgress() const noexcept { return showingProgress; }

    void setOpenGLEnabled (bool shouldBeEnabled);

    /** Once for each frame, on the thread that draws it. */
    void updateAnimation();

    /** Any thread. Where the animation has got to, from 0 to 1. */
    float getDisplayedProportion() const noexcept { return ring.getProportion(); }

    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void valueChanged() override;

private:
    static constexpr int numAnimationSteps = 2;

    float getShownProportion() const noexcept { return showingProgress ? progress : valueProportion; }
    void jumpTo (float proportion);
    void updateHandleVisibility();
    void paintHandle (juce::Graphics&) const;

    HugeKnobGLRing ring;
    HugeKnobGLIndicator indicator;
    juce::Image ringImage;
    juce::ColourGradient ringGradient, progressGradient;
    const juce::Colour railColour;

    std::atomic<float> progress { 0.0f }, valueProportion { 0.0f };
    std::atomic<bool> showingProgress { false };

    juce::SpinLock animationLock;
    juce::SmoothedValue<float> displayedProportion;
};
} // namespace Common
