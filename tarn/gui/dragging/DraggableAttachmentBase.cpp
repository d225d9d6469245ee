/*
 * Keeps a dragable and two values in step. Changes from outside are stored in two atomics, then
 * applied at once on the message thread or through an asynchronous update, where several changes
 * may merge into one move. In the other direction, a reported position is converted by the axes
 * and passed to the subclass through setValue(), while drag starts and ends become gestures.
 */
#include "tarn/gui/dragging/DraggableAttachmentBase.h"

#include <utility>

namespace tarn
{
DraggableAttachmentBase::DraggableAttachmentBase (const juce::String& xID,
                                                  const juce::String& yID,
                                                  Dragable& dragableToAttach,
                                                  const Axis& horizontalAxis,
                                                  const Axis& verticalAxis)
    : xParameterID (xID),
      yParameterID (yID),
      dragable (dragableToAttach),
      xAxis (horizontalAxis),
      yAxis (verticalAxis),
      xValue (xAxis.getRange().getStart()),
      yValue (yAxis.getRange().getStart())
{}

DraggableAttachmentBase::~DraggableAttachmentBase()
{
    // Both links are cut here, so neither the dragable nor a pending update can call a destroyed
    // object.
    dragable.removeListener (this);
    cancelPendingUpdate();
}

void DraggableAttachmentBase::attach()
{
    // Calls the pure virtual getValues(), so the constructor of this class cannot do it.
    refreshFromValues();
    dragable.addListener (this);
}

void DraggableAttachmentBase::refreshFromValues()
{
    const auto values = getValues();
    xValue = values.x;
    yValue = values.y;
    updateDragable();
}

void DraggableAttachmentBase::valueChanged (const juce::String& id, float value)
{
    if (id == xParameterID)
        xValue = value;
    else if (id == yParameterID)
        yValue = value;

    updateDragable();
}

void DraggableAttachmentBase::sendValues (float x, float y)
{
    setValue (xParameterID, x);
    setValue (yParameterID, y);
}

void DraggableAttachmentBase::updateDragable()
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        triggerAsyncUpdate();
        return;
    }

    // This move already uses the latest values, so an update still pending has nothing to add.
    cancelPendingUpdate();
    applyValues (xValue, yValue);
}

void DraggableAttachmentBase::applyValues (float x, float y)
{
    // Keeps a value that arrives from outside from being sent back by positionChanged() during the
    // move.
    const juce::ScopedValueSetter ignoring (ignoreCallbacks, true);
    dragable.setNormalisedPosition ({ xAxis.toNormalised (x), yAxis.toNormalised (y) }, false);
}

void DraggableAttachmentBase::positionChanged (Dragable*, const juce::Point<float>& position)
{
    if (! ignoreCallbacks && ! juce::ModifierKeys::currentModifiers.isRightButtonDown())
        sendValues (xAxis.fromNormalised (position.x), yAxis.fromNormalised (position.y));
}

void DraggableAttachmentBase::dragStarted (Dragable*)
{
    // A repeated start is swallowed here, as is an end without a start below.
    if (! std::exchange (gestureInProgress, true))
        gestureStarted();
}

void DraggableAttachmentBase::endGestureIfStarted()
{
    if (std::exchange (gestureInProgress, false))
        gestureEnded();
}
} // namespace tarn
