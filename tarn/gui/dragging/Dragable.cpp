/*
 * Moves a component so that its anchor point stays within a constraint, and keeps that point as a
 * proportion of an area. Setters and drags alike end in placeAnchorAt(), which constrains the
 * target, stores the proportion, moves the component and then, if asked, tells the listeners
 * before the callback. Mouse events reach the groupMouse methods through the component's own
 * handlers, or from a group that calls them directly. Since a listener may delete the component,
 * tellListeners() reports whether it survived, and members are touched again only if it did.
 */
#include "tarn/gui/dragging/Dragable.h"

#include "tarn/core/async/AsyncInvoker.h"
#include "tarn/gui/Callbacks.h"

#include <cmath>
#include <utility>

namespace tarn
{
namespace
{
constexpr float disabledOpacity = 0.3f;
} // namespace

Dragable::Constraint::Constraint (juce::Rectangle<int> rectangle)
{
    outline.addRectangle (rectangle);
}

Dragable::Constraint::Constraint (juce::Path path, bool onOutlineOnly)
    : outline (std::move (path)),
      outlineOnly (onOutlineOnly)
{}

Dragable::Constraint::Constraint (juce::Line<float> line, bool onOutlineOnly, float thickness)
    : outlineOnly (onOutlineOnly)
{
    outline.addLineSegment (line, thickness);
}

Dragable::Constraint::Constraint (juce::Range<float> xValues,
                                  juce::Range<float> yValues,
                                  juce::Rectangle<int> area,
                                  const Axis& xAxis,
                                  const Axis& yAxis)
{
    const auto corner = [&] (float x, float y)
    { return area.toFloat().getRelativePoint (xAxis.toNormalised (x), yAxis.toNormalised (y)); };

    // The corners may come in either order, so an axis whose larger values lie nearer the top
    // works too. In an area that starts at x 10 and is 200 wide, a normalised 0.25 lies at 10 +
    // 0.25 * 200 = 60.
    outline.addRectangle (juce::Rectangle<float> (corner (xValues.getStart(), yValues.getStart()),
                                                  corner (xValues.getEnd(), yValues.getEnd())));
}

juce::Point<int> Dragable::Constraint::constrain (juce::Point<int> point) const
{
    if (customConstrain)
        return customConstrain (point);

    if (! outlineOnly && outline.contains (point.toFloat()))
        return point;

    // Reached from outside the outline, or from anywhere if only the outline is allowed. With a
    // rectangle from (0, 0) to (200, 100), the point (250, 50) becomes (200, 50). Rounding to
    // whole pixels can leave the result slightly off a slanted or curved outline.
    juce::Point<float> nearest;
    outline.getNearestPoint (point.toFloat(), nearest);
    return nearest.roundToInt();
}

Dragable::Constraint Dragable::Constraint::scaled (float xFactor, float yFactor) const
{
    const auto centre = getBounds().getCentre();
    return transformedBy (juce::AffineTransform::scale (xFactor, yFactor, centre.x, centre.y));
}

Dragable::Constraint Dragable::Constraint::transformedBy (const juce::AffineTransform& transform) const
{
    Constraint result (outline, outlineOnly);
    result.outline.applyTransform (transform);
    return result;
}

//==============================================================================
Dragable::Dragable (juce::Rectangle<int> initialArea, Constraint initialConstraint)
    : area (initialArea),
      constraint (std::move (initialConstraint))
{
    AsyncInvoker::prepareTarget (this);
}

// Rounds to a whole pixel, from which placeAnchorAt() works out the stored value again. In an area
// 200 wide, 0.333 gives 66.6, so the anchor lands on 67 and 0.335 is kept.
void Dragable::setNormalisedPosition (juce::Point<float> position, bool notify)
{
    const auto size = area.toFloat();
    const juce::Point offset { size.getWidth() * position.x, size.getHeight() * position.y };
    placeAnchorAt (area.getPosition() + offset.roundToInt(), notify);
}

void Dragable::setArea (juce::Rectangle<int> newArea, bool notify)
{
    setAreaAndConstraint (newArea, Constraint (newArea), notify);
}

void Dragable::setAreaAndConstraint (juce::Rectangle<int> newArea, Constraint newConstraint, bool notify)
{
    // Both have to be in place before the anchor is positioned again, which reads them. If the new
    // constraint pulls the anchor elsewhere, the new proportion replaces the old one, and widening
    // the constraint later does not bring it back.
    area = newArea;
    constraint = std::move (newConstraint);
    setNormalisedPosition (normalisedPosition, notify);
}

void Dragable::setAreaInsetByAnchor (juce::Rectangle<int> newArea, bool notify)
{
    // The anchor point depends on the current size, so the size must be set first. A 20 by 20
    // dragable anchored in its centre gets limits 10 pixels inside each edge, while proportions
    // still refer to the full area.
    const auto anchor = getAnchorPoint();
    setAreaAndConstraint (newArea, Constraint (newArea.reduced (anchor.x, anchor.y)), notify);
}

void Dragable::setConstraint (Constraint newConstraint)
{
    setAreaAndConstraint (area, std::move (newConstraint), false);
}

void Dragable::setAnchorMode (AnchorMode mode, bool notify)
{
    anchorMode = mode;
    // The anchor keeps its place in the area, so it is the component that shifts around it.
    setNormalisedPosition (normalisedPosition, notify);
}

void Dragable::setImage (const juce::Drawable* drawable)
{
    image = drawable != nullptr ? drawable->createCopy() : nullptr;
}

juce::Point<int> Dragable::getAnchorPoint() const
{
    const auto width = getWidth(), height = getHeight();
    const auto halfWidth = proportionOfWidth (0.5f), halfHeight = proportionOfHeight (0.5f);

    switch (anchorMode)
    {
        case AnchorMode::topCentre: return { halfWidth, 0 };
        case AnchorMode::topRight: return { width, 0 };
        case AnchorMode::rightCentre: return { width, halfHeight };
        case AnchorMode::bottomRight: return { width, height };
        case AnchorMode::bottomCentre: return { halfWidth, height };
        case AnchorMode::bottomLeft: return { 0, height };
        case AnchorMode::leftCentre: return { 0, halfHeight };
        case AnchorMode::centre: return getLocalBounds().getCentre();
        case AnchorMode::topLeft: break;
    }

    return {};
}

juce::Point<float> Dragable::normalise (juce::Point<int> anchorPosition) const
{
    // A point outside the area is clamped: an offset of 250 in a width of 200 gives 1, and -5
    // gives 0. An empty area gives 0 instead of dividing by zero.
    const auto proportion = [] (int offset, int size)
    { return size > 0 ? juce::jlimit (0.0f, 1.0f, (float) offset / (float) size) : 0.0f; };

    const auto offset = anchorPosition - area.getPosition();
    return { proportion (offset.x, area.getWidth()), proportion (offset.y, area.getHeight()) };
}

void Dragable::placeAnchorAt (juce::Point<int> target, bool notify)
{
    const auto allowed = constraint.constrain (target);
    // Set here as well as in moved(), which does not run if the component is already at the right
    // pixel, as can happen when only the area has changed.
    normalisedPosition = normalise (allowed);
    setTopLeftPosition (allowed - getAnchorPoint());

    // The lambda holds a copy of the position, so the listeners are all told the same one even if
    // one of them moves the dragable again.
    if (notify
        && tellListeners ([this, position = normalisedPosition] (Listener& l) { l.positionChanged (this, position); }))
        callIfSet (onPositionChanged, normalisedPosition, area);
}

bool Dragable::tellListeners (std::function<void (Listener&)> call)
{
    // The checker is a local that watches the component, so it can still be asked once the
    // component is gone. After a false result the caller must not touch any member.
    const BailOutChecker checker (this);
    listeners.callChecked (this, std::move (call));
    return ! checker.shouldBailOut();
}

void Dragable::moved()
{
    // Keeps the proportion right when the owner moves the component directly. Such a move is
    // neither constrained nor reported.
    normalisedPosition = normalise (getAnchorPosition());
}

void Dragable::paint (juce::Graphics& g)
{
    if (image != nullptr)
        image->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred,
                           isEnabled() ? 1.0f : disabledOpacity);
}

//==============================================================================
void Dragable::beginDrag (const juce::MouseEvent& event)
{
    mouseDown (event.withNewPosition (getAnchorPosition()));
}

void Dragable::beginTemporaryDrag (const juce::MouseEvent& event, Constraint temporaryConstraint)
{
    // Has to be saved before setConstraint() replaces it. Each call needs its endTemporaryDrag(),
    // since a second one in between would save the temporary constraint instead.
    savedConstraint = constraint;
    setConstraint (std::move (temporaryConstraint));
    beginDrag (event);
}

void Dragable::endTemporaryDrag (const juce::MouseEvent& event)
{
    const BailOutChecker checker (this);
    mouseUp (event);

    // Restored after the release, so the end of the drag is still reported under the temporary
    // limits. The second test is for a constraint that consists of a custom function alone, which
    // isEmpty() does not see. The exchange leaves nothing to restore twice.
    if (! checker.shouldBailOut() && (! savedConstraint.isEmpty() || savedConstraint.customConstrain))
        setConstraint (std::exchange (savedConstraint, {}));
}

void Dragable::mouseDown (const juce::MouseEvent& event)
{
    // The qualified name bypasses virtual dispatch, so an override of the group method does not
    // run for the component's own events. The same goes for the next two handlers.
    if (handlesOwnMouseEvents)
        Dragable::groupMouseDown (event);
}

void Dragable::mouseDrag (const juce::MouseEvent& event)
{
    if (handlesOwnMouseEvents)
        Dragable::groupMouseDrag (event);
}

void Dragable::mouseUp (const juce::MouseEvent& event)
{
    if (handlesOwnMouseEvents)
        Dragable::groupMouseUp (event);
}

void Dragable::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (handlesOwnMouseEvents && isEnabled())
        callIfSet (onDoubleClick, event);
}

void Dragable::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (! handlesOwnMouseEvents || ! isEnabled() || onMouseWheel == nullptr)
        return;

    // Some wheel events are delivered twice.
    if (std::exchange (lastWheelEventTime, event.eventTime) == event.eventTime)
        return;

    // The axis with the larger movement wins, and a tie goes to the vertical. With deltaX 0.5 and
    // deltaY 0.2 the delta is -0.5, or 0.5 if the wheel is reversed.
    const auto delta = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;

    if (delta != 0.0f)
        callIfSet (onMouseWheel, event, wheel.isReversed ? -delta : delta);
}

void Dragable::groupMouseDown (const juce::MouseEvent& event)
{
    // As no drag begins here, the drag events that follow are ignored and the release reports no
    // end. An alt click is acted on at the release.
    if (! isEnabled() || isAltClick (event))
        return;

    dragInProgress = true;
    mouseDownPosition = event.getMouseDownPosition();

    if (tellListeners ([this] (Listener& l) { l.dragStarted (this); }))
        callIfSet (onDragStart, event);
}

void Dragable::groupMouseDrag (const juce::MouseEvent& event)
{
    // A right button pressed during a drag only suspends it: dragInProgress stays set, so the
    // release still reports the end.
    if (! isEnabled() || ! dragInProgress || event.mods.isRightButtonDown()
        || juce::ModifierKeys::currentModifiers.isRightButtonDown())
        return;

    const BailOutChecker checker (this);
    // A copy, because the callback may delete the dragable, and with it the function that is still
    // running.
    const auto mapDrag = onDrag;
    auto skip = false;
    const auto dragPoint = mapDrag ? mapDrag (this, event, skip) : event.getPosition();

    if (checker.shouldBailOut())
        return;

    lastDragPosition = dragPoint;

    // Drag points are relative to the component, which follows the mouse, so the difference from
    // the press is what is still to be moved. Pressed at (5, 5) and now at (8, 5), an anchor at
    // (100, 100) goes to (103, 100). The mouse is then at (5, 5) again, and the difference is
    // zero.
    if (! skip)
        placeAnchorAt (getAnchorPosition() + dragPoint - mouseDownPosition, true);
}

void Dragable::groupMouseUp (const juce::MouseEvent& event)
{
    const BailOutChecker checker (this);

    // Even if it has been disabled since the press: a host must see the end of every gesture.
    if (std::exchange (dragInProgress, false) && tellListeners ([this] (Listener& l) { l.dragEnded (this); }))
        callIfSet (onDragEnd, event);

    if (! checker.shouldBailOut() && isEnabled() && isAltClick (event))
        callIfSet (onAltClick, event);
}
} // namespace tarn
