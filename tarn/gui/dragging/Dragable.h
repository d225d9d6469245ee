#pragma once

#include "tarn/core/axes/Axis.h"
#include "tarn/gui/ThreadAwareListenerList.h"
#include "tarn/gui/dragging/ComponentGroup.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tarn
{
/** A small component that the user drags around an area of its parent, such as a handle on a curve.

    Its position is that of its anchor point, in pixels and as a proportion of the area, and a constraint limits where
    that point can go. The owner sets the size. Any listener or callback may delete it. Message thread only.
*/
class Dragable : public juce::Component, public juce::SettableTooltipClient, public ComponentGroup::Listener
{
public:
    /** Where an anchor point may lie, in the coordinates of the dragable's parent. */
    class Constraint
    {
    public:
        Constraint() = default;
        explicit Constraint (juce::Rectangle<int> rectangle);
        Constraint (juce::Path outline, bool outlineOnly);
        Constraint (juce::Line<float> line, bool outlineOnly, float thickness);

        /** The part of an area in which two axes show these values. */
        Constraint (juce::Range<float> xValues,
                    juce::Range<float> yValues,
                    juce::Rectangle<int> area,
                    const Axis& xAxis,
                    const Axis& yAxis);

        /** The nearest point that is allowed. */
        juce::Point<int> constrain (juce::Point<int> point) const;

        /** Scales about the centre. Neither of these two keeps the custom function. */
        [[nodiscard]] Constraint scaled (float xFactor, float yFactor) const;
        [[nodiscard]] Constraint transformedBy (const juce::AffineTransform&) const;

        /** These three disregard the custom function. */
        juce::Rectangle<float> getBounds() const { return outline.getBounds(); }
        bool isEmpty() const { return outline.isEmpty(); }
        bool operator== (const Constraint& other) const
        {
            return outline == other.outline && outlineOnly == other.outlineOnly;
        }

        /** If set, this alone decides. */
        std::function<juce::Point<int> (juce::Point<int>)> customConstrain;

        juce::Path outline;

        /** Allows the outline itself, but not its inside. */
        bool outlineOnly = false;
    };

    /** Which point of the component is its anchor. */
    enum class AnchorMode
    {
        topLeft = 1,
        topCentre,
        topRight,
        rightCentre,
        bottomRight,
        bottomCentre,
        bottomLeft,
        leftCentre,
        centre
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void positionChanged (Dragable*, const juce::Point<float>& /*normalisedPosition*/) {}
        virtual void dragStarted (Dragable*) {}

        /** Only ever follows a start. */
        virtual void dragEnded (Dragable*) {}
    };

    /** The area is in the parent's coordinates and, unless there is another, is the constraint too. */
    Dragable() : Dragable (juce::Rectangle<int>()) {}
    explicit Dragable (juce::Rectangle<int> area) : Dragable (area, Constraint (area)) {}
    Dragable (juce::Rectangle<int> area, Constraint constraint);

    //==============================================================================
    /** From (0, 0) at the area's top left to (1, 1). What is kept is the position of the pixel where the anchor lands.
     */
    void setNormalisedPosition (juce::Point<float> position, bool notify);
    juce::Point<float> getNormalisedPosition() const { return normalisedPosition; }

    /** These keep the normalised position as far as the constraint allows. The first makes the area the constraint. */
    void setArea (juce::Rectangle<int> newArea, bool notify);
    void setAreaAndConstraint (juce::Rectangle<int> newArea, Constraint newConstraint, bool notify);
    void setConstraint (Constraint newConstraint);
    void setAnchorMode (AnchorMode mode, bool notify);

    /** With the anchor in the centre, this keeps the whole dragable inside the area. */
    void setAreaInsetByAnchor (juce::Rectangle<int> newArea, bool notify);

    /** Keeps a copy, or nothing if it is null. Does not repaint. */
    void setImage (const juce::Drawable* drawable);

    /** How far a group may take the anchor, in the parent's coordinates. */
    virtual juce::Point<int> constrainPosition (juce::Point<int> position) const
    {
        return constraint.constrain (position);
    }

    /** The anchor in the coordinates of the dragable, of its parent, and of any component. */
    virtual juce::Point<int> getAnchorPoint() const;
    juce::Point<int> getAnchorPosition() const { return getPosition() + getAnchorPoint(); }
    juce::Point<int> getAnchorPointIn (const juce::Component& other) const
    {
        return other.getLocalPoint (this, getAnchorPoint());
    }

    /** The last point of a drag, in the coordinates that the dragable had just before it. */
    juce::Point<int> getLastDragPosition() const { return lastDragPosition; }

    //==============================================================================
    /** Starts a drag for an owner that received the press, and will pass on the drag events. */
    void beginDrag (const juce::MouseEvent&);

    /** The same, under another constraint until the drag is ended. */
    void beginTemporaryDrag (const juce::MouseEvent& event, juce::Rectangle<int> limits)
    {
        beginTemporaryDrag (event, Constraint (limits));
    }
    void beginTemporaryDrag (const juce::MouseEvent&, Constraint temporaryConstraint);
    void endTemporaryDrag (const juce::MouseEvent&);

    /** A group switches this off in its members. */
    void setHandlesOwnMouseEvents (bool shouldHandle) { handlesOwnMouseEvents = shouldHandle; }

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** These three follow the listeners. */
    std::function<void (juce::Point<float> normalisedPosition, juce::Rectangle<int> area)> onPositionChanged;
    std::function<void (const juce::MouseEvent&)> onDragStart, onDragEnd;

    /** Positive is up or to the left. */
    std::function<void (const juce::MouseEvent&, float delta)> onMouseWheel;
    std::function<void (const juce::MouseEvent&)> onDoubleClick;

    /** If set, a press with alt held starts no drag. */
    std::function<void (const juce::MouseEvent&)> onAltClick;

    /** Says which point, in the dragable's coordinates, counts as the mouse position. Setting skip leaves it in place.
     */
    std::function<juce::Point<int> (Dragable*, const juce::MouseEvent&, bool& skip)> onDrag;

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void moved() override;

    void groupMouseDown (const juce::MouseEvent&) override;
    void groupMouseDrag (const juce::MouseEvent&) override;
    void groupMouseUp (const juce::MouseEvent&) override;

private:
    bool isAltClick (const juce::MouseEvent& event) const { return event.mods.isAltDown() && onAltClick != nullptr; }
    juce::Point<float> normalise (juce::Point<int> anchorPosition) const;
    void placeAnchorAt (juce::Point<int> target, bool notify);

    /** Returns false if a listener deleted the dragable. */
    bool tellListeners (std::function<void (Listener&)> call);

    juce::Rectangle<int> area;
    Constraint constraint, savedConstraint;
    AnchorMode anchorMode = AnchorMode::centre;
    std::unique_ptr<juce::Drawable> image;
    juce::Point<float> normalisedPosition;
    bool handlesOwnMouseEvents = true, dragInProgress = false;
    juce::Point<int> mouseDownPosition, lastDragPosition;
    ThreadAwareListenerList<Listener> listeners;
    juce::Time lastWheelEventTime;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Dragable)
};
} // namespace tarn
