/*
 * Ties a draggable control to two parameters of a plug-in's state. Drags arrive through
 * setValue(), between gestureStarted() and gestureEnded(), and parameter changes come back through
 * the state's listener. The parameter pointers are looked up once, in the constructor, and may be
 * null, so each use checks them.
 */
#include "tarn/gui/dragging/APVTSDraggableAttachment.h"

namespace tarn
{
namespace
{
Axis makeAxis (const juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    // getRange() keeps just the two ends and drops any skew, so 20 to 20000 has 10010 at its
    // middle.
    return Axis (state.getParameterRange (id).getRange());
}
} // namespace

APVTSDraggableAttachment::APVTSDraggableAttachment (juce::AudioProcessorValueTreeState& stateToUse,
                                                    const juce::String& xID,
                                                    const juce::String& yID,
                                                    Dragable& dragableToAttach)
    : DraggableAttachmentBase (xID, yID, dragableToAttach, makeAxis (stateToUse, xID), makeAxis (stateToUse, yID)),
      state (stateToUse),
      xParameter (state.getParameter (xID)),
      yParameter (state.getParameter (yID)),
      xRawValue (state.getRawParameterValue (xID)),
      yRawValue (state.getRawParameterValue (yID))
{
    state.addParameterListener (yParameterID, this);
    state.addParameterListener (xParameterID, this);
    // Comes last, when the pointers that setValue() and getValues() need are in place.
    attach();
}

APVTSDraggableAttachment::~APVTSDraggableAttachment()
{
    // Done here because a call from the base class's destructor would no longer reach this class's
    // gestureEnded().
    endGestureIfStarted();
    state.removeParameterListener (xParameterID, this);
    state.removeParameterListener (yParameterID, this);
}

void APVTSDraggableAttachment::setValue (const juce::String& id, float value)
{
    auto* parameter = id == xParameterID ? xParameter : (id == yParameterID ? yParameter : nullptr);

    if (parameter == nullptr)
        return;

    // Takes the parameter's own units: 50 in a linear range of 0 to 200 becomes 0.25. An unchanged
    // value is not sent to the host again.
    if (const auto normalised = parameter->convertTo0to1 (value); normalised != parameter->getValue())
        parameter->setValueNotifyingHost (normalised);
}

juce::Point<float> APVTSDraggableAttachment::getValues()
{
    return { xRawValue != nullptr ? xRawValue->load() : 0.0f, yRawValue != nullptr ? yRawValue->load() : 0.0f };
}

void APVTSDraggableAttachment::gestureStarted()
{
    for (auto* parameter : { xParameter, yParameter })
    {
        if (parameter == nullptr)
            continue;

        // Makes the drag an undo step of its own. The second pass adds no empty step, because a
        // transaction opens with the next action.
        if (state.undoManager != nullptr)
            state.undoManager->beginNewTransaction();

        parameter->beginChangeGesture();
    }
}

void APVTSDraggableAttachment::gestureEnded()
{
    // Closes what gestureStarted() opened, on both parameters even if just one of them moved.
    for (auto* parameter : { xParameter, yParameter })
        if (parameter != nullptr)
            parameter->endChangeGesture();
}
} // namespace tarn
