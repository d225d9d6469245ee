/*
 * Draws a green-accented theme in flat greys and lays out sliders and their text boxes itself. Its
 * constructor fixes the colours before it applies the accent, and the draw methods then mix those
 * colours with style keys read from single components. Slider work runs in two stages: the layout
 * splits the bounds between track and text box, and drawing later receives the track's part. Line,
 * ticks, bars and range all derive from one thickness, so they fit together. Tooltips are measured
 * and painted from the same text layout. Where no special treatment is wanted, calls go to
 * KorvalaLookAndFeel by name, which passes over KorvalaLookAndFeel_V2.
 */
#include "tarn/gui/themes/KorvalaLookAndFeel_V3.h"

#include "tarn/gui/sliders/TextBoxSlider.h"
#include "tarn/gui/themes/ThemeDrawing.h"

#include <typeinfo>

namespace tarn
{
using namespace themes;

namespace
{
// Colours are written as alpha, red, green, blue. The translucent slate is the slate with an alpha
// of 0xcc, that is 204 of 255 or 80 percent.
constexpr juce::uint32 accent = 0xff5daa80;
constexpr juce::uint32 coal = 0xff272727, charcoal = 0xff2e2e2e, slate = 0xff575757, translucentSlate = 0xcc575757;
constexpr juce::uint32 silver = 0xff9f9f9f, offWhite = 0xfff0f0f0;
constexpr juce::uint32 softSeparatorShadow = 0x33080808;

// Entries that use the accent constant, such as the menu header's text, are fixed: only the ids in
// accentColourIds change with setAccentColour().
constexpr ColourSetting colourSettings[] {
    { juce::Slider::trackColourId, charcoal },
    { juce::Slider::textBoxBackgroundColourId, transparent },
    { juce::Slider::textBoxOutlineColourId, transparent },
    { juce::Slider::textBoxHighlightColourId, accent },
    { juce::ProgressBar::backgroundColourId, charcoal },
    { juce::TextButton::buttonOnColourId, silver },
    { juce::TextButton::textColourOffId, silver },
    { juce::TextButton::textColourOnId, charcoal },
    { juce::Label::textColourId, slate },
    { juce::TooltipWindow::backgroundColourId, black },
    { juce::TooltipWindow::textColourId, white },
    { juce::PopupMenu::backgroundColourId, coal },
    { juce::PopupMenu::textColourId, silver },
    { juce::PopupMenu::highlightedBackgroundColourId, silver },
    { juce::PopupMenu::highlightedTextColourId, charcoal },
    { juce::PopupMenu::headerTextColourId, accent },
    { juce::ComboBox::backgroundColourId, coal },
    { juce::ComboBox::outlineColourId, silver },
    { juce::ComboBox::arrowColourId, silver },
    { juce::ComboBox::textColourId, offWhite },
    { Dropdown::backgroundColourId, coal },
    { Dropdown::arrowColourId, silver },
    { Dropdown::outlineColourId, silver },
    { Dropdown::textColourId, offWhite },
    { DataTable::headerTextColourId, silver },
    { DataTable::headerBackgroundColourId, transparent },
    { DataTable::headerLineColourId, translucentSlate },
    { DataTable::evenRowColourId, transparent },
    { DataTable::oddRowColourId, slate },
    { DataTable::headerSortArrowColourId, silver },
    { DataTable::headerHighlightColourId, charcoal },
    { juce::ListBox::outlineColourId, translucentSlate },
};

/** Each colour of a slider's text box, and the slider's colour that it is taken from. */
constexpr std::pair<int, int> textBoxColourSources[] {
    { juce::Label::textColourId, juce::Slider::textBoxTextColourId },
    { juce::Label::outlineColourId, juce::Slider::textBoxOutlineColourId },
    { juce::TextEditor::textColourId, juce::Slider::textBoxTextColourId },
    { juce::TextEditor::backgroundColourId, juce::Slider::textBoxBackgroundColourId },
    { juce::TextEditor::outlineColourId, juce::Slider::textBoxOutlineColourId },
    { juce::TextEditor::focusedOutlineColourId, juce::Slider::textBoxOutlineColourId },
    { juce::TextEditor::highlightColourId, juce::Slider::textBoxHighlightColourId },
    { juce::TextEditor::highlightedTextColourId, juce::TextEditor::highlightedTextColourId },
};

constexpr float scrollbarCornerSize = 2.0f, scrollbarHoverAmount = 0.25f;
constexpr float maxButtonTextPadding = 6.0f;
// Typed as uint8 on purpose: Colour::withAlpha() takes either a byte from 0 to 255 or a float from
// 0 to 1, and the type picks the overload. These stand for about 50 and 60 percent.
constexpr juce::uint8 disabledFrameAlpha = 0x80, hoveredTextAlpha = 0x99;

// Fractions of the height of a menu item or a combo box.
constexpr float itemFontHeight = 0.75f, itemIndent = 0.3f, itemArrowHeight = 0.4f;
constexpr float comboBoxFontHeight = 0.95f, comboBoxLabelHeight = 0.75f;
constexpr int menuIconTopMargin = 3;

// Shared by the track, its ticks, the bars and the range between two bars. They meet without gaps
// because they use the same value.
constexpr float sliderLineThickness = 0.05f;                       // of the width
constexpr float sliderTickHeight = 0.4f, sliderRangeHeight = 0.8f; // of the height
constexpr float disabledKnobDarkening = 0.4f;
// What a text box must leave for the slider itself: the width counts for a box at the side, the
// height for the other positions.
constexpr int minSliderWidth = 30, minSliderHeight = 15;

constexpr float tooltipFontHeight = 13.0f, tooltipIndent = 9.0f;

/** Subclasses are drawn like any other slider. */
bool isPlainTextBoxSlider (const juce::Slider& slider)
{
    // Compares the runtime type, where a dynamic_cast would accept subclasses as well.
    return typeid (slider) == typeid (TextBoxSlider);
}

// Gives a size at position 0, 0; placeTextBox() moves it. For example, a slider of 100 by 50 with
// a box of 80 by 20 on the left yields 70 by 10: the width is cut to leave 30 pixels, and the
// height is halved.
juce::Rectangle<int> getTextBoxSize (const juce::Slider& slider)
{
    if (isPlainTextBoxSlider (slider))
        return { slider.proportionOfWidth (0.8f), slider.proportionOfHeight (0.8f) };

    const auto position = slider.getTextBoxPosition();
    const auto beside = position == juce::Slider::TextBoxLeft || position == juce::Slider::TextBoxRight;
    const auto width = juce::jmin (slider.getWidth() - (beside ? minSliderWidth : 0), slider.getTextBoxWidth());
    const auto height = juce::jmin (slider.getHeight() - (beside ? 0 : minSliderHeight), slider.getTextBoxHeight());

    // A slider smaller than the reserved minimum would give a negative size, which is raised to
    // zero here.
    return { juce::jmax (0, width), juce::jmax (0, juce::roundToInt (0.5 * height)) };
}

// The order of the tests matters: a TextBoxSlider keeps its box at the origin whatever its text
// box position, and a bar's box covers the whole slider, whatever size was worked out.
juce::Rectangle<int> placeTextBox (const juce::Slider& slider, juce::Rectangle<int> box)
{
    const auto position = slider.getTextBoxPosition();

    if (isPlainTextBoxSlider (slider))
        return box;

    if (position == juce::Slider::NoTextBox)
        return {};

    if (slider.isBar())
        return slider.getLocalBounds();

    // Above and below both take the centred case.
    const auto spareWidth = slider.getWidth() - box.getWidth();
    const auto x = position == juce::Slider::TextBoxLeft    ? 0
                   : position == juce::Slider::TextBoxRight ? spareWidth
                                                            : spareWidth / 2;

    // The style key overrides the vertical place that follows from the text box position, but not
    // the horizontal one.
    const auto alignment = style::get<int> (slider, style::textBoxAlignment, style::byTextBoxPosition);

    // Leaves a gap of a fifth of the box's height above it: a box 10 pixels high starts at 2.
    if (alignment == style::textBoxAtTop)
        return box.withPosition (x, juce::roundToInt (0.2 * box.getHeight()));

    // The same gap, at the bottom: in a slider 50 pixels high, a box of 10 starts at 38 and ends
    // at 48.
    if (alignment == style::textBoxAtBottom || position == juce::Slider::TextBoxBelow)
        return box.withPosition (x, juce::roundToInt (slider.getHeight() - 1.2 * box.getHeight()));

    return box.withPosition (x,
                             position == juce::Slider::TextBoxAbove ? 0 : (slider.getHeight() - box.getHeight()) / 2);
}
} // namespace

KorvalaLookAndFeel_V3::KorvalaLookAndFeel_V3()
{
    setColours (*this, colourSettings);

    // Must precede setAccentColour(). KorvalaLookAndFeel_V2 registers the button's "on" colour as
    // following the accent, and with that id still in the set the call would replace the silver
    // chosen in the table.
    accentColourIds.clear();
    accentColourIds.add (juce::Slider::rotarySliderFillColourId);
    // This changes the accent of the whole process, not just of this instance.
    setAccentColour (juce::Colour (accent));
}

void KorvalaLookAndFeel_V3::drawScrollbar (juce::Graphics& g,
                                           juce::ScrollBar& scrollbar,
                                           int x,
                                           int y,
                                           int width,
                                           int height,
                                           bool vertical,
                                           int thumbStart,
                                           int thumbSize,
                                           bool isMouseOver,
                                           bool)
{
    // The thumb takes its start and length along the bar and keeps the bar's full breadth. A
    // vertical bar of 10 by 200 with a start of 50 and a size of 40 gets a thumb from 50 to 90, 10
    // pixels wide.
    const auto area = juce::Rectangle (x, y, width, height);
    const auto thumb =
        vertical ? area.withY (thumbStart).withHeight (thumbSize) : area.withX (thumbStart).withWidth (thumbSize);

    g.setColour (scrollbar.findColour (juce::ScrollBar::trackColourId));
    // One pixel narrower on each side than the thumb, which is drawn over it.
    g.fillRoundedRectangle (area.reduced (1).toFloat(), scrollbarCornerSize);
    // An amount of zero leaves the colour as it is, so one expression serves both states.
    g.setColour (
        scrollbar.findColour (juce::ScrollBar::thumbColourId).brighter (isMouseOver ? scrollbarHoverAmount : 0.0f));
    g.fillRoundedRectangle (thumb.toFloat(), scrollbarCornerSize);
}

//==============================================================================
void KorvalaLookAndFeel_V3::drawButtonBackground (
    juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    if (button.getBounds().isEmpty())
        return;

    // The stroke is half as thick as the corner's size, so a corner of 4 gets a frame of 2.
    // createButtonShape() needs the thickness as well, to keep the frame inside the zero margins.
    const auto cornerSize = getCornerSize (button.getLocalBounds()), thickness = cornerSize / 2.0f;
    const auto shape = createButtonShape (button, 0.0f, 0.0f, 0.0f, 0.0f, cornerSize, thickness);
    const auto on = button.findColour (juce::TextButton::buttonOnColourId);

    fillButtonShape (g, getButtonFill (button), shape);

    // The frame is on unless the style key turns it off. An enabled button's frame is made opaque
    // even if the "on" colour is translucent, so that the weaker disabled frame stands out from
    // it.
    if (style::get (button, style::buttonHasFrame, true))
        strokeButtonShape (g, button.isEnabled() ? on.withAlpha (1.0f) : on.withAlpha (disabledFrameAlpha), shape,
                           thickness);
}

juce::Font KorvalaLookAndFeel_V3::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    const auto height = (float) buttonHeight;
    // The padding is 6 pixels, or half the height for buttons lower than 12: a height of 20 gives
    // a font of 14, and a height of 8 gives 4. The style key replaces the result outright.
    const auto fitting = height - juce::jmin (0.5f * height, maxButtonTextPadding);

    return getFont (regularFontName, style::get (button, style::fontHeight, fitting), juce::Font::bold);
}

void KorvalaLookAndFeel_V3::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    auto colour = button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                             : juce::TextButton::textColourOffId);

    // The style key wins over the default, which keeps the text's colour and only weakens it.
    if (highlighted || down)
        colour = style::getColour (button, style::hoverColour, colour.withAlpha (hoveredTextAlpha));

    const auto font = getTextButtonFont (button, button.getHeight());
    const auto textHeight = juce::roundToInt (font.getHeight());
    // Integer division drops an odd pixel, which the font height below takes up again. A 13-pixel
    // font in a button of 20 gives a top of 3, and the text is drawn at 20 - 2 * 3 = 14.
    const auto top = (button.getHeight() - textHeight) / 2;
    const auto area = getButtonTextArea (button, (int) font.getHeight(), top, textHeight);

    // Applies to unfitted text as well, though that is drawn across the whole button.
    if (area.getWidth() <= 0)
        return;

    g.setColour (fadeIfDisabled (colour, button));
    g.setFont (font.withHeight ((float) (button.getHeight() - 2 * top)));

    // Unfitted text keeps its size and may be cut off without an ellipsis. Fitted text may break
    // into two lines and be squeezed to stay in its area.
    if (style::has (button, style::unfitted))
        g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, false);
    else
        g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 2);
}

// Names the first theme explicitly. Without this override, the light grey frame of
// KorvalaLookAndFeel_V2 would be used.
void KorvalaLookAndFeel_V3::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    KorvalaLookAndFeel::drawTextEditorOutline (g, width, height, editor);
}

// Takes just the height from the label, so the font style keys that KorvalaLookAndFeel_V2 reads
// have no effect here.
juce::Font KorvalaLookAndFeel_V3::getLabelFont (juce::Label& label)
{
    return getFont (regularFontName, label.getFont().getHeight(), juce::Font::bold);
}

//==============================================================================
void KorvalaLookAndFeel_V3::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));

    // The top stays open, to join the box that the menu hangs from.
    g.setColour (findColour (juce::ComboBox::outlineColourId));
    // Three filled strips stand in for drawRect(), which would close the top edge too. They use
    // the combo box's outline colour so that box and menu look like one shape.
    g.fillRect (0, 0, 1, height);
    g.fillRect (width - 1, 0, 1, height);
    g.fillRect (0, height - 1, width, 1);
}

juce::Font KorvalaLookAndFeel_V3::getPopupMenuFont()
{
    return getFont (regularFontName, menuFontHeight, juce::Font::bold);
}

void KorvalaLookAndFeel_V3::drawPopupMenuItem (juce::Graphics& g,
                                               const juce::Rectangle<int>& area,
                                               bool isSeparator,
                                               bool isActive,
                                               bool isHighlighted,
                                               bool,
                                               bool hasSubMenu,
                                               const juce::String& text,
                                               const juce::String& shortcut,
                                               const juce::Drawable* icon,
                                               const juce::Colour* itemColour)
{
    if (isSeparator)
        return drawMenuSeparator (g, area, juce::Colour (softSeparatorShadow));

    const auto height = (float) area.getHeight();
    auto item = area;
    // Gets the full area, so highlights of neighbouring items touch and reach the menu's sides.
    beginMenuItem (g, item, isActive, isHighlighted, itemColour);

    if (icon != nullptr)
        drawMenuIcon (g, *icon, item, menuIconTopMargin);
    else
        item.setX ((int) (itemIndent * height));

    // Arrow and font scale with the item: at a height of 20 the arrow is 10 by 8 and the font is
    // 15.
    if (hasSubMenu)
        drawSubMenuArrow (g, item, juce::roundToInt (1.3f * itemArrowHeight * height), itemArrowHeight * height);

    // setX() moves the item without narrowing it, so its right end can stick out. In an area of
    // 200 by 20 that starts at 0, an item without an icon runs from 6 to 206, and the intersection
    // cuts it back to 200.
    drawMenuText (g, item.getIntersection (area), getPopupMenuFont().withHeight (itemFontHeight * height), text,
                  shortcut);
}

juce::Font KorvalaLookAndFeel_V3::getComboBoxFont (juce::ComboBox& box)
{
    return getFont (regularFontName, comboBoxFontHeight * (float) box.getHeight(), juce::Font::bold);
}

void KorvalaLookAndFeel_V3::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Must come first, since a ToggleComboBox has its text centred over the whole box.
    if (positionToggleComboBoxText (box, label))
        return;

    const auto height = box.proportionOfHeight (comboBoxLabelHeight);

    label.setJustificationType (juce::Justification::centredLeft);
    // Centres the label vertically: a box 24 pixels high gets a label of 18, placed at 12 - 9 = 3.
    label.setBounds (0, box.proportionOfHeight (0.5f) - juce::roundToInt (0.5 * height), box.getWidth(), height);
    // Only the height changes; typeface and style stay those the label already has.
    label.setFont (label.getFont().withHeight ((float) height));
}

//==============================================================================
void KorvalaLookAndFeel_V3::drawLinearSlider (juce::Graphics& g,
                                              int x,
                                              int y,
                                              int width,
                                              int height,
                                              float position,
                                              float minPosition,
                                              float maxPosition,
                                              juce::Slider::SliderStyle style,
                                              juce::Slider& slider)
{
    // A TextBoxSlider shows nothing but its text box.
    if (isPlainTextBoxSlider (slider))
        return;

    // With two values the ends of the range are in minPosition and maxPosition, so position goes
    // unused in this branch.
    if (style == juce::Slider::TwoValueHorizontal)
    {
        drawTwoValueLinearSlider (g, x, y, width, height, minPosition, maxPosition);
    }
    else if (style == juce::Slider::LinearHorizontal)
    {
        drawLinearSliderTrack (g, x, y, width, height);
        drawLinearSliderBar (g, y, width, height, position);
    }
    else
    {
        KorvalaLookAndFeel::drawLinearSlider (g, x, y, width, height, position, minPosition, maxPosition, style,
                                              slider);
    }
}

// Draws a line with a tick at either end. The ticks are centred on the ends of the slider's
// travel, so a bar at its lowest or highest value covers a tick exactly in width.
void KorvalaLookAndFeel_V3::drawLinearSliderTrack (juce::Graphics& g, int x, int y, int width, int height)
{
    const auto thickness = sliderLineThickness * (float) width;
    // The shift by half a thickness does the centring. With x at 10 and a width of 100 the
    // thickness is 5, the area runs from 7.5 to 107.5, and ticks that start at those edges are
    // centred on 10 and 110.
    const auto area = juce::Rectangle (x, y, width, height).toFloat().translated (-thickness / 2.0f, 0.0f);
    const auto tick = area.withSizeKeepingCentre (thickness, sliderTickHeight * area.getHeight());

    // One path for the three rectangles means that their overlap is painted once, which matters if
    // the track's colour is translucent.
    juce::Path track;
    track.addRectangle (area.withSizeKeepingCentre (area.getWidth(), thickness));
    track.addRectangle (tick.withX (area.getX()));
    track.addRectangle (tick.withX (area.getRight()));

    // Asked of the theme and not of a slider, so a track colour set on a single slider does not
    // show here.
    g.setColour (findColour (juce::Slider::trackColourId));
    g.fillPath (track);
}

// The bar is centred on position and takes the slider's full height. Its thickness has to follow
// the same formula as the track's, or it no longer matches the ticks.
void KorvalaLookAndFeel_V3::drawLinearSliderBar (juce::Graphics& g, int y, int width, int height, float position)
{
    const auto thickness = sliderLineThickness * (float) width;

    g.setColour (findColour (juce::Slider::thumbColourId));
    g.fillRect (position - thickness / 2.0f, (float) y, thickness, (float) height);
}

void KorvalaLookAndFeel_V3::drawTwoValueLinearSlider (
    juce::Graphics& g, int x, int y, int width, int height, float minPosition, float maxPosition)
{
    drawLinearSliderTrack (g, x, y, width, height);
    drawLinearSliderBar (g, y, width, height, minPosition);
    drawLinearSliderBar (g, y, width, height, maxPosition);

    const juce::Rectangle range (minPosition, (float) y, maxPosition - minPosition, (float) height);

    g.setColour (findColour (juce::Slider::rotarySliderFillColourId));
    // Half a thickness off each end makes the range start at the inner edges of the bars. With a
    // size of 100 by 20 and values at 30 and 70, it covers 32.5 to 67.5 across and 2 to 18 down.
    // Where the bars touch or overlap, the width is limited to zero and nothing is filled.
    g.fillRect (
        range.reduced (sliderLineThickness * (float) width / 2.0f, (1.0f - sliderRangeHeight) * (float) height / 2.0f));
}

void KorvalaLookAndFeel_V3::drawRotarySlider (juce::Graphics& g,
                                              int x,
                                              int y,
                                              int width,
                                              int height,
                                              float position,
                                              float startAngle,
                                              float endAngle,
                                              juce::Slider& slider)
{
    // Zero leaves the colours unchanged, so enabled and disabled knobs share the code below. The
    // same amount goes to body, pointer and fill, which keeps their relation.
    const auto darkening = slider.isEnabled() ? 0.0f : disabledKnobDarkening;
    const auto fill = slider.findColour (juce::Slider::rotarySliderFillColourId).darker (darkening);

    // A knob counts as symmetric if the shared test says so or if its style key asks for it.
    RotaryKnob { .body = RotaryKnob::smallBody,
                 .bodyColour = juce::Colour (translucentGrey).darker (darkening),
                 .pointerColour = juce::Colour (charcoal).darker (darkening),
                 .arcColour = RotaryKnob::getArcColour (slider, fill),
                 .symmetric = RotaryKnob::isSymmetric (slider) || style::get (slider, style::symmetricSlider, false) }
        .draw (g, { x, y, width, height }, position, startAngle, endAngle);
}

// The returned label belongs to the slider that asked for it.
juce::Label* KorvalaLookAndFeel_V3::createSliderTextBox (juce::Slider& slider)
{
    auto* label = KorvalaLookAndFeel::createSliderTextBox (slider);
    label->setFont (getFont (regularFontName, label->getFont().getHeight(), juce::Font::bold));
    label->setColour (juce::TextEditor::shadowColourId, juce::Colour (transparent));

    // The label and its editor look up their own colour ids, not the slider's, so the slider's
    // text box colours have to be copied over to them.
    for (const auto& [labelColourId, sliderColourId] : textBoxColourSources)
        label->setColour (labelColourId, slider.findColour (sliderColourId));

    return label;
}

// Returns the slider's area first and the text box second. The box is placed within the whole
// slider, before the area is cut.
juce::Slider::SliderLayout KorvalaLookAndFeel_V3::getSliderLayout (juce::Slider& slider)
{
    const auto box = placeTextBox (slider, getTextBoxSize (slider));
    auto area = slider.getLocalBounds();

    // A bar's text lies on top of it, so no strip is taken off for the box.
    if (slider.isBar())
        return { area.reduced (1), box };

    switch (slider.getTextBoxPosition())
    {
        case juce::Slider::TextBoxLeft: area.removeFromLeft (box.getWidth()); break;
        case juce::Slider::TextBoxRight: area.removeFromRight (box.getWidth()); break;
        case juce::Slider::TextBoxAbove: area.removeFromTop (box.getHeight()); break;
        case juce::Slider::TextBoxBelow: area.removeFromBottom (box.getHeight()); break;
        case juce::Slider::NoTextBox: break;
    }

    // Shortens the area along the direction of travel, so that a thumb centred on an end value has
    // room. A rotary slider is neither horizontal nor vertical and keeps its area.
    const auto indent = getSliderThumbRadius (slider);
    return { area.reduced (slider.isHorizontal() ? indent : 0, slider.isVertical() ? indent : 0), box };
}

//==============================================================================
juce::TextLayout KorvalaLookAndFeel_V3::createTooltipTextLayout (const juce::String& text, juce::Colour colour)
{
    // Both the measuring and the drawing go through this, so a change of font or justification
    // reaches them together.
    return layOutTooltip (text, getFont (textFontName, tooltipFontHeight, juce::Font::plain), colour,
                          juce::Justification::centredLeft);
}

juce::Rectangle<int> KorvalaLookAndFeel_V3::getTooltipBounds (const juce::String& text,
                                                              juce::Point<int> mouse,
                                                              juce::Rectangle<int> parentArea)
{
    // Colour does not affect the size, so any would do here. The indent is doubled to allow for
    // both sides.
    return placeTooltip (createTooltipTextLayout (text, juce::Colours::black), 2.0f * tooltipIndent, mouse, parentArea);
}

void KorvalaLookAndFeel_V3::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    drawTooltipBox (g, *this, width, height);
    // The text is left-justified and centred vertically, so the indent decides where its lines
    // start. The box comes first, as it would otherwise cover the text.
    createTooltipTextLayout (text, findColour (juce::TooltipWindow::textColourId))
        .draw (g, { tooltipIndent, 0.0f, (float) width, (float) height });
}
} // namespace tarn
