#pragma once

#include "tarn/core/axes/Axis.h"
#include "tarn/gui/dragging/Dragable.h"

#include <atomic>

namespace tarn
{
/** Ties the two axes of a dragable to two values, in both directions. The dragable must outlive it.

    A subclass calls attach() at the end of its constructor. Message thread, unless noted.
*/
class DraggableAttachmentBase : public juce::AsyncUpdater, public Dragable::Listener
{
public:
    DraggableAttachmentBase (const juce::String& xParameterID,
                             const juce::String& yParameterID,
                             Dragable&,
                             const Axis& xAxis,
                             const Axis& yAxis);
    ~DraggableAttachmentBase() override;

    /** Moves the dragable to the current values, and starts to follow it. */
    void attach();

    /** Any thread. Reports that a value has changed elsewhere. */
    void valueChanged (const juce::String& id, float value);

    void sendValues (float x, float y);

    /** Any thread. Moves the dragable to the latest known values: at once on the message thread, else soon. */
    void updateDragable();

    /** Moves the dragable to getValues(). */
    virtual void refreshFromValues();

    virtual void setValue (const juce::String& id, float value) = 0;
    virtual juce::Point<float> getValues() = 0;

    /** These two strictly alternate. */
    virtual void gestureStarted() {}
    virtual void gestureEnded() {}

    void positionChanged (Dragable*, const juce::Point<float>& normalisedPosition) override;
    void dragStarted (Dragable*) override;
    void dragEnded (Dragable*) override { endGestureIfStarted(); }

protected:
    /** For the destructor of a subclass too, which may come in the middle of a drag. */
    void endGestureIfStarted();

    const juce::String xParameterID, yParameterID;

private:
    void handleAsyncUpdate() override { applyValues (xValue, yValue); }
    void applyValues (float x, float y);

    Dragable& dragable;
    const Axis xAxis, yAxis;
    std::atomic<float> xValue, yValue;
    bool ignoreCallbacks = false, gestureInProgress = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DraggableAttachmentBase)
};
} // namespace tarn
