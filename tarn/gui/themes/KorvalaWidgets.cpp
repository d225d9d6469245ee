/*
 * Draws tables, expandable containers, outlines, dropdowns, toggle switches and pop-ups. Local
 * helpers build the paths and rectangles, and the drawing methods look up colours and then fill
 * and stroke. Strokes are centred on their paths, so frames are inset by half the line thickness
 * to stay in view. Two methods also change components while painting: drawExpandableContainer
 * places the toggle button over the arrow, and drawToggleSwitch stores fallback colours in the
 * switch. The pop-up's title band relies on the colour that drawVeilAndBox leaves set.
 */
#include "tarn/gui/themes/KorvalaLookAndFeel.h"
#include "tarn/gui/themes/ThemeDrawing.h"

namespace tarn
{
using namespace themes;

namespace
{
using Container = ExpandableContainer;

constexpr float headerFontHeight = 0.8f; // of the header's height
constexpr int sortArrowMargin = 2;
constexpr int containerButtonMargin = 4;
constexpr float switchOutlineThickness = 0.5f;
constexpr float popupCornerSize = 5.0f, popupOutlineThickness = 2.0f;

/** The frame has square corners where the container grows from, and on the left or at the top no edge there. */
juce::Path createContainerFrame (juce::Rectangle<float> bounds, float cornerSize, float thickness, int direction)
{
    // The fixed side is opposite to the direction of growth: a container that grows upwards stands
    // on its bottom edge.
    const auto fromBottom = direction == Container::upwards, fromLeft = direction == Container::rightwards;
    const auto fromTop = direction == Container::downwards, fromRight = direction == Container::leftwards;
    // Half the stroke falls outside the path, so this inset puts the stroke's outer edge on the
    // bounds.
    auto frame = bounds.reduced (thickness / 2.0f);

    // Moves the left edge alone and keeps the right one. With a thickness of 4 the path lies at -2
    // and its stroke covers -4 to 0, just outside a component whose bounds start at 0.
    if (fromLeft)
        frame.setLeft (-thickness / 2.0f);

    if (fromTop)
        frame.setTop (-thickness / 2.0f);

    juce::Path path;
    // The four flags mean top left, top right, bottom left and bottom right. Growing downwards
    // gives false, false, true, true. A direction that matches none of the four rounds every
    // corner.
    path.addRoundedRectangle (frame.getX(), frame.getY(), frame.getWidth(), frame.getHeight(), cornerSize, cornerSize,
                              ! (fromLeft || fromTop), ! (fromTop || fromRight), ! (fromBottom || fromLeft),
                              ! (fromBottom || fromRight));
    return path;
}

juce::Rectangle<int> getContainerArrowBounds (const Container& container, int width, int height, int placement)
{
    // Sizes are taken from the parent where there is one, so the arrow does not grow along with
    // the container as it expands.
    const auto* parent = container.getParentComponent();
    const auto& reference = parent != nullptr ? *parent : container;
    // Widths and heights are both proportions of the reference's height, capped at half the room.
    // With a parent 400 high, 0.05 gives 20, but a container 30 wide cuts that to 15.
    const auto measure = [&] (float proportion, int room)
    { return juce::jmin (room / 2, reference.proportionOfHeight (proportion)); };

    const juce::Rectangle arrow (measure (container.arrowWidth, width), measure (container.arrowHeight, height));
    const auto spareWidth = width - arrow.getWidth(), spareHeight = height - arrow.getHeight();

    // The right position mirrors the left margin. In a width of 100, an arrow of 20 with a margin
    // of 10 goes to x 10 on the left, or to 80 - 10 = 70 on the right, where it ends at 90.
    const auto left = measure (container.arrowHorizontalMargin, width), right = spareWidth - left;
    const auto top = measure (container.arrowVerticalMargin, height), bottom = spareHeight - top;
    const auto centre = juce::roundToInt (spareWidth / 2.0), middle = juce::roundToInt (spareHeight / 2.0);

    switch (placement)
    {
        case Container::topRight: return arrow.withPosition (right, top);
        case Container::topCentre: return arrow.withPosition (centre, top);
        case Container::topLeft: return arrow.withPosition (left, top);
        case Container::bottomRight: return arrow.withPosition (right, bottom);
        case Container::bottomCentre: return arrow.withPosition (centre, bottom);
        case Container::bottomLeft: return arrow.withPosition (left, bottom);
        case Container::middleRight: return arrow.withPosition (right, middle);
        case Container::middleLeft: return arrow.withPosition (left, middle);
        // An unlisted placement gives an empty rectangle at the origin, and so an arrow with no
        // area.
        default: return {};
    }
}

/** Points up until it is turned clockwise about its centre. */
juce::Path createArrow (juce::Rectangle<float> area, int quarterTurns)
{
    juce::Path arrow;
    arrow.addTriangle ({ area.getCentreX(), area.getY() }, area.getBottomLeft(), area.getBottomRight());
    // One turn points right, two down and three left. An odd number of turns swaps the arrow's
    // width and height, so in an area that isn't square it reaches past two of the sides.
    arrow.applyTransform (juce::AffineTransform::rotation ((float) quarterTurns * juce::MathConstants<float>::halfPi,
                                                           area.getCentreX(), area.getCentreY()));
    return arrow;
}

/** The top of the box, in fractions of the whole pop-up. */
juce::Path createPopupTitleBand (const Popup& popup)
{
    // proportionOfWidth and proportionOfHeight round to whole pixels before the conversion to
    // float.
    const auto at = [&] (float x, float y)
    { return juce::Point (popup.proportionOfWidth (x), popup.proportionOfHeight (y)).toFloat(); };

    juce::Path band;
    // Runs clockwise from the left edge, with curved corners at the top and square ones at the
    // bottom. The fractions are fixed and don't follow getContentArea(), so a change to the box's
    // placement has to be made here too.
    band.startNewSubPath (at (0.3f, 0.3294f));
    band.cubicTo (at (0.3f, 0.324f), at (0.3025f, 0.3196f), at (0.3056f, 0.3196f));
    band.lineTo (at (0.6944f, 0.3196f));
    band.cubicTo (at (0.6975f, 0.3196f), at (0.7f, 0.324f), at (0.7f, 0.3294f));
    band.lineTo (at (0.7f, 0.3823f));
    band.lineTo (at (0.3f, 0.3823f));
    band.closeSubPath();
    return band;
}
} // namespace

void KorvalaLookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    // The header asks the look-and-feel for its colours, so colours set on a single table don't
    // reach it.
    g.fillAll (findColour (DataTable::headerBackgroundColourId));
    g.setColour (findColour (DataTable::headerLineColourId));
    g.fillRect (header.getLocalBounds().removeFromBottom (1));
}

void KorvalaLookAndFeel::drawTableHeaderColumn (juce::Graphics& g,
                                                juce::TableHeaderComponent&,
                                                const juce::String& columnName,
                                                int,
                                                int width,
                                                int height,
                                                bool isMouseOver,
                                                bool isMouseDown,
                                                int columnFlags)
{
    using Header = juce::TableHeaderComponent;

    // JUCE clips the drawing to one column at a time, so fillAll covers this column and not the
    // whole header.
    if (isMouseOver || isMouseDown)
        g.fillAll (findColour (DataTable::headerHighlightColourId));

    // The side margin is the height that the font leaves free: 5 pixels for a 20-pixel font in a
    // 25-pixel header.
    const auto font = getFont (boldFontName, headerFontHeight * (float) height, juce::Font::bold);
    auto area = juce::Rectangle (width, height).reduced (height - juce::roundToInt (font.getHeight()), 0);

    if ((columnFlags & (Header::sortedForwards | Header::sortedBackwards)) != 0)
    {
        juce::Path arrow;
        // y grows downwards, so -0.8 puts the tip above the base: forwards points up, backwards
        // down. The size doesn't matter, as the path is scaled to fit below.
        arrow.addTriangle (0.0f, 0.0f, 0.5f, (columnFlags & Header::sortedForwards) != 0 ? -0.8f : 0.8f, 1.0f, 0.0f);

        // removeFromRight also shortens area, which keeps the column name clear of the arrow.
        const auto arrowArea = area.removeFromRight (height / 2).reduced (sortArrowMargin).toFloat();
        g.setColour (findColour (DataTable::headerSortArrowColourId));
        g.fillPath (arrow, arrow.getTransformToScaleToFit (arrowArea, true));
    }

    g.setColour (findColour (DataTable::headerTextColourId));
    g.setFont (font);
    g.drawFittedText (columnName, area, juce::Justification::centredLeft, 1);

    g.setColour (findColour (DataTable::headerLineColourId));
    // The separator takes the column's last pixel and is drawn last, over the highlight.
    g.fillRect (width - 1, 0, 1, height);
}

void KorvalaLookAndFeel::drawTableRowBackground (
    juce::Graphics& g, int row, bool selected, int lineWidth, DataTable& table)
{
    // Stripes go by row number, beginning with the even colour at row 0. A selected row uses
    // neither.
    const auto stripe = row % 2 == 0 ? DataTable::evenRowColourId : DataTable::oddRowColourId;
    const auto& header = table.getHeader();

    g.fillAll (table.findColour (selected ? DataTable::selectedRowColourId : stripe));
    // Grid lines take the look-and-feel's colour, while the fill above asks the table. The lines
    // lie inside their columns: a right edge at 120 and a lineWidth of 1 put the line at x 119.
    g.setColour (findColour (juce::ListBox::outlineColourId));

    for (int i = 0; i < header.getNumColumns (false); ++i)
        g.fillRect (header.getColumnPosition (i).getRight() - lineWidth, 0, lineWidth, table.getRowHeight());
}

void KorvalaLookAndFeel::drawTableCell (
    juce::Graphics& g, int row, int columnId, int width, int height, bool selected, DataTable& table)
{
    const auto justification = table.getColumnJustification (columnId);
    juce::Rectangle area (width, height);

    // Centred text keeps the full width so that it stays in the middle. Otherwise the start moves
    // in by the height that the font leaves free plus a fifth of the row: 10 + 6 = 16 pixels for a
    // 20-pixel font in a 30-pixel row.
    if (justification != juce::Justification::centred)
    {
        const auto inset = juce::roundToInt ((float) height - table.getFont().getHeight());
        area = area.withTrimmedLeft (inset).translated (juce::roundToInt (0.2f * (float) height), 0);
    }

    g.setColour (table.findColour (selected ? DataTable::selectedCellTextColourId : DataTable::cellTextColourId));
    g.setFont (table.getFont());
    g.drawFittedText (table.getRowValue (row, columnId), area, justification, 1);
}

//==============================================================================
void KorvalaLookAndFeel::drawExpandableContainer (juce::Graphics& g,
                                                  int width,
                                                  int height,
                                                  bool expanded,
                                                  juce::Component& toggleButton,
                                                  bool buttonHovered,
                                                  ExpandableContainer& container)
{
    const juce::Rectangle bounds (width, height);

    // Leaves the toggle button where it was.
    if (bounds.isEmpty())
        return;

    const auto direction = container.getDirection();
    const auto cornerSize = getCornerSize (bounds), thickness = cornerSize / 2.0f;
    // Takes the same thickness as the stroke below, because the frame's inset is worked out from
    // it.
    const auto frame = createContainerFrame (bounds.toFloat(), cornerSize, thickness, direction);

    g.setGradientFill (juce::ColourGradient::vertical (container.findColour (Container::gradientTopColourId),
                                                       container.findColour (Container::gradientBottomColourId),
                                                       bounds));
    g.fillPath (frame);
    g.setColour (container.findColour (Container::outlineColourId));
    g.strokePath (frame, juce::PathStrokeType (thickness));

    const auto arrow = getContainerArrowBounds (
        container, width, height, expanded ? container.arrowPlacementExpanded : container.arrowPlacementCollapsed);
    // The difference from upwards serves as the number of quarter turns, so the arrow points where
    // the container grows as long as the enumerators run clockwise from upwards to leftwards, one
    // apart. Being expanded adds a half turn to point back: 3 + 2 = 5 turns look like 1. Other
    // directions start from pointing up.
    const auto slides = direction >= Container::upwards && direction <= Container::leftwards;
    const auto quarterTurns = (slides ? direction - Container::upwards : 0) + (expanded ? 2 : 0);
    // Gives 0.9 when hovered and 0.63 at rest, or 0.2 and 0.14 when the container is disabled.
    const auto alpha = (buttonHovered ? 1.0f : 0.7f) * (container.isEnabled() ? 0.9f : 0.2f);

    g.setColour (container.findColour (Container::arrowColourId).withAlpha (alpha));
    g.fillPath (createArrow (arrow.toFloat(), quarterTurns));
    // The button follows the arrow with 4 more pixels on every side, so a 20 by 10 arrow gets a 28
    // by 18 click area. It moves when the container is painted, not when it is laid out.
    toggleButton.setBounds (arrow.expanded (containerButtonMargin));
}

void KorvalaLookAndFeel::drawOutline (juce::Graphics& g, float thickness, OutlineComponent& outline)
{
    g.setColour (outline.findColour (OutlineComponent::outlineColourId));
    // createPath gets the same thickness as the stroke, so change the two together.
    g.strokePath (outline.createPath (thickness, getCornerSize (outline.getLocalBounds())),
                  juce::PathStrokeType (thickness));
}

void KorvalaLookAndFeel::drawDropdown (juce::Graphics& g, int width, int height, Dropdown& dropdown)
{
    const auto bounds = juce::Rectangle (width, height).toFloat();
    const auto cornerSize = getCornerSize ({ width, height }), thickness = cornerSize / 2.0f;
    const auto inner = bounds.reduced (thickness / 2.0f);
    juce::Path frame;

    if (dropdown.isMenuShowing())
    {
        // Open at the bottom, where the menu joins it.
        frame.startNewSubPath (inner.getX(), bounds.getBottom());
        frame.lineTo (inner.getTopLeft());
        frame.lineTo (inner.getTopRight());
        frame.lineTo (inner.getRight(), bounds.getBottom());
        // Rounds the two upper corners. The path stays open, so the stroke has no bottom edge,
        // while a fill closes it by itself.
        frame = frame.createPathWithRoundedCorners (cornerSize);
    }
    else
    {
        frame.addRoundedRectangle (inner, cornerSize);
    }

    // A custom fill replaces the plain colour, so it has to leave g with the colour or gradient
    // that fillPath then uses.
    if (dropdown.backgroundFill)
        dropdown.backgroundFill (g);
    else
        g.setColour (dropdown.findColour (Dropdown::backgroundColourId));

    g.fillPath (frame);
    g.setColour (dropdown.findColour (Dropdown::outlineColourId));
    g.strokePath (frame, juce::PathStrokeType (thickness));

    const auto side = 0.3f * bounds.getHeight();
    // The arrow is a square of 0.3 times the height, set in from the right by its own width. In a
    // dropdown of 100 by 30 it measures 9 and spans x 82 to 91.
    const auto arrow = bounds.withSizeKeepingCentre (side, side).withRightX (bounds.getRight() - side);

    g.setColour (fadeIfDisabled (dropdown.findColour (Dropdown::arrowColourId), dropdown, inactiveOpacity));
    // Points up while the menu is showing and down while it is closed.
    g.fillPath (createArrow (arrow, dropdown.isMenuShowing() ? 0 : 2));
}

void KorvalaLookAndFeel::drawToggleSwitch (juce::Graphics& g, ToggleSwitch& toggle, juce::Rectangle<int> thumbBounds)
{
    using Switch = ToggleSwitch;

    // Without colours for being disabled, a switch keeps the look that it was first drawn with.
    for (const auto& [disabledId, enabledId] : { std::pair (Switch::switchDisabledColourId, Switch::switchOffColourId),
                                                 std::pair (Switch::thumbDisabledColourId, Switch::thumbColourId) })
        if (! toggle.isColourSpecified (disabledId))
            toggle.setColour (disabledId, toggle.findColour (enabledId));

    // Nothing remains of a switch that is at most 1 pixel wide or 2 high. The fallback colours
    // above are stored even then.
    const auto inner = toggle.getLocalBounds().toFloat().reduced (0.5f, 1.0f);

    if (inner.isEmpty())
        return;

    const auto cornerSize = getLimitedCornerSize (inner.getWidth(), inner.getHeight(), 0.1f, 10.0f);
    const auto track = createButtonShape (toggle, 2.0f, 0.5f, 2.0f, 0.5f, cornerSize, switchOutlineThickness);
    const auto enabled = toggle.isEnabled();
    // Matters while the switch is enabled. A disabled track has one colour for both states, so it
    // doesn't tell on from off.
    const auto trackId = toggle.getToggleState() ? Switch::switchOnColourId : Switch::switchOffColourId;

    fillButtonShape (g, toggle.findColour (enabled ? trackId : Switch::switchDisabledColourId), track);
    strokeButtonShape (g, toggle.findColour (Switch::outlineColourId), track, switchOutlineThickness);

    g.setColour (toggle.findColour (enabled ? Switch::thumbColourId : Switch::thumbDisabledColourId));
    g.fillRoundedRectangle (thumbBounds.toFloat(), cornerSize / 2.0f);
}

void KorvalaLookAndFeel::drawVeilAndBox (juce::Graphics& g, const Popup& popup)
{
    // The veil covers the whole pop-up, so it has to go under the box.
    g.fillAll (popup.findColour (Popup::veilColourId));
    g.setColour (popup.findColour (Popup::boxColourId));
    g.fillRoundedRectangle (popup.getContentArea(), popupCornerSize);
    g.setColour (popup.findColour (Popup::boxOutlineColourId));
    // The line is centred on the box's edge, so 1 of its 2 pixels lies outside the content area.
    // The outline colour stays set in g afterwards.
    g.drawRoundedRectangle (popup.getContentArea(), popupCornerSize, popupOutlineThickness);
}

void KorvalaLookAndFeel::drawPopupBackground (juce::Graphics& g, int, int, Popup& popup)
{
    drawVeilAndBox (g, popup);
    // No colour is set here: the band is filled with the box's outline colour, left in g by
    // drawVeilAndBox. A different last colour there would change the band as well.
    g.fillPath (createPopupTitleBand (popup));
}
} // namespace tarn
