/*
 * Sets up a corner handle whose size limits live in its own constrainer. The constructor turns the
 * ranges into pixel limits and, where it can, a fixed aspect ratio. The base class applies them
 * during a drag, and mouseDown can raise the maximum first.
 */
#include "tarn/gui/layout/ResizerComponent.h"

#include "tarn/core/EditorSize.h"
#include "tarn/gui/mouse/Modifiers.h"

namespace tarn
{
ResizerComponent::ResizerComponent (juce::Component* componentToResize)
    : ResizerComponent (componentToResize,
                        { editorSize::minimumWidth, editorSize::maximumWidth },
                        { editorSize::minimumHeight, editorSize::maximumHeight })
{}

ResizerComponent::ResizerComponent (juce::Component* componentToResize,
                                    const juce::NormalisableRange<float>& widthRange,
                                    const juce::NormalisableRange<float>& heightRange)
    : juce::ResizableCornerComponent (componentToResize, &constrainer)
{
    // Minimums are set first because the maximums are clamped to them; a start of -10 becomes 0.
    constrainer.setMinimumWidth (juce::jmax (0, (int) widthRange.start));
    constrainer.setMinimumHeight (juce::jmax (0, (int) heightRange.start));
    constrainer.setMaximumWidth (juce::jmax (constrainer.getMinimumWidth(), (int) widthRange.end));
    constrainer.setMaximumHeight (juce::jmax (constrainer.getMinimumHeight(), (int) heightRange.end));

    // Starts of 600 and 400 fix the ratio at 1.5; a zero height would divide by zero.
    if (widthRange.start > 0.0f && heightRange.start > 0.0f)
        constrainer.setFixedAspectRatio (widthRange.start / heightRange.start);
}

void ResizerComponent::mouseDown (const juce::MouseEvent& event)
{
    // Done before the base class starts the drag, so this drag already has the new maximum.
    if (isCtrlAltClick (event))
        constrainer.setMaximumSize (editorSize::liftedMaximum, editorSize::liftedMaximum);

    juce::ResizableCornerComponent::mouseDown (event);
}
} // namespace tarn
