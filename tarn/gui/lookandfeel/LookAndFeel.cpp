/*
 * Draws buttons, switches, labels, sliders, scrollbars, outlines and tooltips in one style. The
 * drawing methods combine a component's JUCE colours with optional style entries and fixed
 * defaults. Fonts are kept in a table by id: resetFonts fills it with the look-and-feel's
 * typeface, and updateFontHeights scales the entries to a reference component. A tooltip is
 * measured in getTooltipBounds and painted in drawTooltip, which must agree on the padding.
 * ComponentMethods gives components the same fonts, and copes with a different look-and-feel.
 */
#include "tarn/gui/lookandfeel/LookAndFeel.h"

#include "tarn/gui/lookandfeel/EmbeddedFonts.h"

namespace tarn
{
namespace
{
constexpr juce::uint32 widgetBackground = 0xff333333;
constexpr juce::uint32 defaultFill = 0xffddddff;
constexpr juce::uint32 disabledGrey = 0xff666666;
constexpr juce::uint32 hoveredRotaryBackground = 0xff4d4d4d;

constexpr float buttonCornerSize = 2.0f;
constexpr float scrollbarCornerSize = 2.5f;
constexpr float scrollbarHoverAmount = 0.25f;
constexpr float tooltipCornerSize = 5.0f;
constexpr float tooltipLineSpacing = 1.3f;
constexpr float unlimitedHeight = 1.0e7f;

constexpr float rotaryTrackProportion = 0.8f;
constexpr float rotaryPointerThickness = 0.02f;                      // of the width
constexpr float rotaryPointerStart = 0.34f, rotaryPointerEnd = 0.7f; // of the radius
constexpr float rotaryMarkerLength = 0.175f;                         // of the track's height
constexpr float rotaryArcAlpha = 0.8f, rotaryHoverAlpha = 0.2f;

// A free function, since the base class needs the finished scheme before any member of the
// look-and-feel exists. Colours not replaced here stay those of JUCE's dark scheme.
juce::LookAndFeel_V4::ColourScheme createColourScheme()
{
    using Scheme = juce::LookAndFeel_V4::ColourScheme;

    auto scheme = juce::LookAndFeel_V4::getDarkColourScheme();
    scheme.setUIColour (Scheme::widgetBackground, juce::Colour (widgetBackground));
    scheme.setUIColour (Scheme::defaultFill, juce::Colour (defaultFill));
    return scheme;
}

float getModestCornerSize (float width, float height)
{
    // A 200 by 30 area gives 3; a 400 by 300 area would give 30 and is held at 10.
    return juce::jmin (juce::jmin (width, height) * 0.1f, 10.0f);
}

/** The value arc is strongest at the value, and fades towards its origin the more the longer it is. */
juce::ColourGradient
createValueArcGradient (juce::Colour colour, float width, float position, bool bipolar, bool hovered)
{
    // Positions and lengths are fractions of the travel. A bipolar value at 0.75 has its origin at
    // 0.5 and a length of 0.25 / 0.5 = 0.5, so alpha runs from 0.4 at half the width to 0.8 at
    // three quarters. Hovering adds 0.2 at both ends, and the clamp keeps the sum a valid alpha.
    const auto origin = bipolar ? 0.5f : 0.0f;
    const auto length = std::abs (position - origin) / (1.0f - origin);
    const auto withAlpha = [&] (float alpha)
    { return colour.withAlpha (juce::jlimit (0.0f, 1.0f, alpha + (hovered ? rotaryHoverAlpha : 0.0f))); };

    return juce::ColourGradient::horizontal (withAlpha (rotaryArcAlpha * (1.0f - length)), width * origin,
                                             withAlpha (rotaryArcAlpha), width * position);
}
} // namespace

// Takes no ownership of the table, so the caller has to keep it alive, and does not fill it, as
// resetFonts is not called here. A null face means the embedded regular one. The name is read from
// the typeface member, which therefore has to be declared before typefaceName in the class.
LookAndFeel::LookAndFeel (FontTable& table, juce::Typeface::Ptr face)
    : juce::LookAndFeel_V4 (createColourScheme()),
      fonts (table),
      typeface (face != nullptr ? face : embeddedFonts::createRegular()),
      typefaceName (typeface->getName())
{}

LookAndFeel::LookAndFeel (juce::Typeface::Ptr face) : LookAndFeel (std::make_unique<FontTable>(), std::move (face)) {}

// Delegates with a reference to the table, and only then stores the pointer. Moving the unique_ptr
// leaves the table at the same address, so the reference stays good.
LookAndFeel::LookAndFeel (std::unique_ptr<FontTable> table, juce::Typeface::Ptr face)
    : LookAndFeel (*table, std::move (face))
{
    ownedFonts = std::move (table);
    // The qualified name runs this class's version; one in a subclass could not run yet at this
    // point.
    LookAndFeel::resetFonts();
}

//==============================================================================
void LookAndFeel::setFontReferenceComponent (juce::Component* component)
{
    fontReferenceComponent = component;
    updateFontHeights();
}

void LookAndFeel::resetFonts()
{
    // Each id starts at JUCE's default font height; its proportion comes in with
    // updateFontHeights.
    for (const auto& entry : fontProportions)
        fonts.set (entry.first, juce::Font (typeface));

    // getLabelFont compares against this to tell which labels still have the font they were made
    // with.
    defaultLabelFont = juce::Label().getFont();
}

void LookAndFeel::updateFontHeights()
{
    // Without a reference component the fonts keep the heights they have.
    if (fontReferenceComponent == nullptr)
        return;

    const auto referenceHeight = (float) fontReferenceComponent->getHeight();

    // A proportion of 0.05 and a reference height of 400 give a height of 20. Heights are worked
    // out from the reference and not from the previous ones, so repeated calls do not drift.
    for (const auto& [fontId, proportion] : fontProportions)
        fonts.set (fontId, withOwnTypeface (getFontForId (fontId)).withHeight (referenceHeight * proportion));
}

/** The font in the given typeface, if it asked for none in particular. */
static juce::Font withTypeface (const juce::Font& font, const juce::Typeface::Ptr& typeface)
{
    // A font that names a typeface is left alone. The null check serves ComponentMethods, which
    // passes on whatever typeface another look-and-feel returns.
    if (font.getTypefaceName() != juce::Font::getDefaultSansSerifFontName() || typeface == nullptr)
        return font;

    // The font is built anew from the typeface, so its other attributes have to be copied one by
    // one. Bold and italic are not carried over: the style stays that of the typeface.
    auto own = juce::Font (typeface).withHeight (font.getHeight());
    own.setHorizontalScale (font.getHorizontalScale());
    own.setExtraKerningFactor (font.getExtraKerningFactor());
    own.setUnderline (font.isUnderlined());
    return own;
}

juce::Font LookAndFeel::withOwnTypeface (const juce::Font& font) const
{
    return withTypeface (font, typeface);
}

juce::Typeface::Ptr LookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    const auto& name = font.getTypefaceName();

    // The font's style is not looked at: a bold font with the default name gets the same typeface
    // as a plain one.
    if (name == typefaceName || name == juce::Font::getDefaultSansSerifFontName())
        return typeface;

    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

//==============================================================================
juce::Colour LookAndFeel::getButtonTextColour (juce::Button& button, bool highlighted, bool down)
{
    // The order of the tests decides: disabled beats pressed, and pressed beats hovered, so the
    // hover entries have no effect while the button is down.
    if (! button.isEnabled())
        return style::getColour (button, style::buttonTextDisabledColour, juce::Colour (disabledGrey));

    const auto on = button.getToggleState();
    const auto colour = button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);

    if (down)
        return on ? colour.darker (getButtonTextHoverAmount()) : colour.brighter (getButtonTextHoverAmount());

    if (! highlighted)
        return colour;

    // buttonTextHoverColour wins in both toggle states; without it the entry for the current state
    // counts, and without that the normal colour.
    const auto forState =
        style::getColour (button, on ? style::buttonTextOnHoverColour : style::buttonTextOffHoverColour, colour);
    return style::getColour (button, style::buttonTextHoverColour, forState);
}

// The pressed state is ignored. By default a hovered button darkens when on and brightens when
// off.
juce::Colour LookAndFeel::getButtonBackgroundColour (juce::Button& button, bool highlighted, bool)
{
    if (! button.isEnabled())
        return style::getColour (button, style::buttonDisabledColour, juce::Colours::transparentBlack);

    const auto on = button.getToggleState();
    const auto colour = button.findColour (on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);

    if (! highlighted)
        return colour;

    const auto amount = getButtonBackgroundHoverAmount();
    return on ? style::getColour (button, style::buttonBackgroundOnHoverColour, colour.darker (amount))
              : style::getColour (button, style::buttonBackgroundOffHoverColour, colour.brighter (amount));
}

juce::Colour LookAndFeel::getButtonOutlineColour (juce::Button& button, bool, bool)
{
    const auto none = juce::Colours::transparentBlack;

    if (button.isEnabled())
        return style::getColour (button, style::buttonOutlineColour, none);

    // Grey is the default only where the enabled button has an outline, so disabling a button does
    // not give it a frame it lacked.
    const auto outlined = style::has (button, style::buttonOutlineColour);
    return style::getColour (button, style::buttonDisabledOutlineColour, outlined ? juce::Colour (disabledGrey) : none);
}

// The colour that JUCE passes in is unused, as getButtonBackgroundColour works it out from the
// button's state.
void LookAndFeel::drawButtonBackground (
    juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down)
{
    juce::Path shape;
    // The half-pixel inset keeps the 1-pixel stroke inside: centred 0.5 from the edge, it covers 0
    // to 1.
    shape.addRoundedRectangle (button.getLocalBounds().toFloat().reduced (0.5f), buttonCornerSize);

    g.setColour (getButtonBackgroundColour (button, highlighted, down));
    g.fillPath (shape);

    if (const auto outline = getButtonOutlineColour (button, highlighted, down); ! outline.isTransparent())
    {
        g.setColour (outline);
        g.strokePath (shape, juce::PathStrokeType (1.0f));
    }
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton& button, int)
{
    return getFontForId (style::get<int> (button, style::buttonFontId, normal));
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    drawButtonTextLayout (g, button, getButtonTextColour (button, highlighted, down));
}

void LookAndFeel::drawButtonTextLayout (juce::Graphics& g, juce::TextButton& button, juce::Colour textColour)
{
    using juce::Justification;

    // The height is not used by getTextButtonFont above, hence the 0.
    const auto font = getTextButtonFont (button, 0);
    const auto& text = button.getButtonText();
    // A baseline entry switches from fitting the text into the bounds to placing it at a point.
    // The default justification then has no vertical flag, since the baseline fixes the height.
    const auto onBaseline = style::has (button, style::buttonTextBaseLineRelative);
    const Justification justification (style::get<int> (
        button, style::buttonJustification, onBaseline ? Justification::horizontallyCentred : Justification::centred));

    g.setColour (textColour);
    g.setFont (font);

    if (! onBaseline)
    {
        g.drawText (text, button.getLocalBounds().toFloat(), justification, false);
        return;
    }

    // The default x follows the justification: in a button 200 wide, a single line that is
    // right-aligned ends at 200, a centred one has its middle at 100 and a left-aligned one starts
    // at 0.
    const auto anchor = justification.testFlags (Justification::left)    ? 0.0
                        : justification.testFlags (Justification::right) ? 1.0
                                                                         : 0.5;
    const auto x = juce::roundToInt (button.getWidth() * style::get (button, style::buttonTextXRelative, anchor));
    const auto y = juce::roundToInt (button.getHeight() * style::get (button, style::buttonTextBaseLineRelative, 0.0));

    if (! style::has (button, style::buttonTextMultiLineMaxWidthRelative))
    {
        g.drawSingleLineText (text, x, y, justification.getOnlyHorizontalFlags());
        return;
    }

    const auto lineWidth = button.getWidth() * style::get (button, style::buttonTextMultiLineMaxWidthRelative, 0.0);
    // Leading is extra space between the lines: a font height of 20 and an entry of 0.25 add 5
    // pixels.
    const auto leading = font.getHeight() * style::get (button, style::buttonTextMultiLineLeadingRelative, 0.0f);
    g.drawMultiLineText (text, x, y, juce::roundToInt (lineWidth), justification, leading);
}

void LookAndFeel::drawPathButton (
    juce::Graphics& g, juce::Path& path, juce::Button& button, bool highlighted, bool down)
{
    // Disabled comes first and has one colour for both toggle states. Pressed is tested before
    // hovered, as a button under the mouse can be both.
    const auto colourId = [&]
    {
        const auto on = button.getToggleState();

        if (! button.isEnabled())
            return SinglePathButton::pathDisabledColourId;

        if (down)
            return on ? SinglePathButton::pathOnDownColourId : SinglePathButton::pathDownColourId;

        if (highlighted)
            return on ? SinglePathButton::pathOnOverColourId : SinglePathButton::pathOverColourId;

        return on ? SinglePathButton::pathOnColourId : SinglePathButton::pathColourId;
    }();

    g.setColour (button.findColour (colourId));
    g.fillPath (path);
}

void LookAndFeel::drawToggleSwitch (juce::Graphics& g, ToggleSwitch& toggle, juce::Rectangle<int> thumbBounds)
{
    const auto bounds = toggle.getLocalBounds().toFloat();
    // This rectangle is not drawn. It rejects bounds that are too small and sets the corner size:
    // a 40 by 20 switch leaves 39 by 18, so corners of 1.8 for the track and 0.9 for the thumb.
    const auto inner = bounds.reduced (0.5f, 1.0f);

    if (inner.isEmpty())
        return;

    const auto cornerSize = getModestCornerSize (inner.getWidth(), inner.getHeight());
    const auto enabled = toggle.isEnabled();
    const auto enabledTrackId =
        toggle.getToggleState() ? ToggleSwitch::switchOnColourId : ToggleSwitch::switchOffColourId;

    juce::Path track;
    track.addRoundedRectangle (bounds.reduced (0.75f, 2.25f), cornerSize);

    g.setColour (toggle.findColour (enabled ? enabledTrackId : ToggleSwitch::switchDisabledColourId));
    g.fillPath (track);
    g.setColour (toggle.findColour (ToggleSwitch::outlineColourId));
    g.strokePath (track, juce::PathStrokeType (0.5f));
    g.setColour (toggle.findColour (enabled ? ToggleSwitch::thumbColourId : ToggleSwitch::thumbDisabledColourId));
    g.fillRoundedRectangle (thumbBounds.toFloat(), cornerSize / 2.0f);
}

//==============================================================================
juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    // A label that was given a font equal to JUCE's default cannot be told apart, and also gets
    // the normal font. Other fonts keep their height and, if they name one, their typeface.
    return label.getFont() == defaultLabelFont ? getFontForId (normal) : withOwnTypeface (label.getFont());
}

void LookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto editing = label.isBeingEdited();
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // The label's text editor shows the text during editing, so drawing it here too would double
    // it.
    if (! editing)
        drawLabelText (g, label);

    const auto outline = label.findColour (juce::Label::outlineColourId);

    if (outline.isTransparent() || (editing && ! label.isEnabled()))
        return;

    const auto bounds = label.getLocalBounds().toFloat();
    const auto thickness = editing ? 1.0f : 0.5f;

    g.setColour (outline);
    g.drawRoundedRectangle (bounds.reduced (thickness / 2.0f),
                            getModestCornerSize (bounds.getWidth(), bounds.getHeight()), thickness);
}

void LookAndFeel::drawLabelText (juce::Graphics& g, juce::Label& label)
{
    const auto font = getLabelFont (label);
    const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
    const auto justification = label.getJustificationType();

    g.setFont (font);
    g.setColour (label.isEnabled() ? label.findColour (juce::Label::textColourId)
                                   : label.findColour (juce::TextButton::textColourOffId));

    // The baseline entry is in pixels from the label's top, not a fraction as for buttons, so the
    // border affects only x.
    if (style::has (label, style::labelTextBaseline))
    {
        const auto x = justification.testFlags (juce::Justification::right)                 ? area.getRight()
                       : justification.testFlags (juce::Justification::horizontallyCentred) ? area.getCentreX()
                                                                                            : area.getX();

        g.drawSingleLineText (label.getText(), x, style::get (label, style::labelTextBaseline, 0),
                              justification.getOnlyHorizontalFlags());
    }
    else if (const auto lines = (int) ((float) area.getHeight() / font.getHeight()); lines > 1)
    {
        // Only whole lines count: an area 50 high and a font height of 14 give 3. The text may
        // wrap over that many lines and be squeezed down to the label's minimum scale.
        g.drawFittedText (label.getText(), area, justification, lines, label.getMinimumHorizontalScale());
    }
    else
    {
        // Areas with room for one line or less end up here, and text that is too long gets an
        // ellipsis.
        g.drawText (label.getText(), area.toFloat(), justification, true);
    }
}

//==============================================================================
void LookAndFeel::drawRotarySlider (juce::Graphics& g,
                                    int x,
                                    int y,
                                    int width,
                                    int height,
                                    float position,
                                    float startAngle,
                                    float endAngle,
                                    juce::Slider& slider)
{
    const auto area = juce::Rectangle (x, y, width, height).toFloat();
    const auto centre = area.getCentre();
    // The radius comes from the width alone, so the pointer matches the ring only in a square
    // area.
    const auto radius = area.getWidth() / 2.0f;
    const auto thickness = area.getWidth() * rotaryPointerThickness;
    // Angles are in radians, clockwise from the top. From -2 to 2 with a position of 0.75, the
    // travel is 4 and the angle is 1.
    const auto travel = endAngle - startAngle;
    const auto angle = startAngle + position * travel;

    // Only a range exactly symmetrical about zero counts, such as -12 to 12.
    const auto bipolar = slider.getMinimum() + slider.getMaximum() == 0.0;
    const auto hovered =
        (slider.isEnabled() && slider.isMouseOverOrDragging()) || style::get (slider, style::sliderDrawHovered, false);

    const auto createArc = [&] (float from, float to)
    {
        juce::Path arc;
        // The proportion is that of the hole in the ring: at 0.8 and a radius of 50, the ring runs
        // from 40 to 50.
        arc.addPieSegment (area, from, to,
                           style::get (slider, style::sliderRotaryTrackProportion, rotaryTrackProportion));
        return arc;
    };

    if (slider.isEnabled())
    {
        // At a radius of 50 the pointer runs from 17 to 35, clear of the default ring, which
        // begins at 40. A disabled slider has no pointer.
        g.setColour (slider.findColour (juce::Slider::thumbColourId));
        g.drawLine ({ centre.getPointOnCircumference (radius * rotaryPointerStart, angle),
                      centre.getPointOnCircumference (radius * rotaryPointerEnd, angle) },
                    thickness);
    }

    const auto track = createArc (startAngle, endAngle);
    g.setColour (
        hovered ? style::getColour (slider, style::sliderBackgroundHoverColour, juce::Colour (hoveredRotaryBackground))
                : slider.findColour (juce::Slider::backgroundColourId));
    g.fillPath (track);

    if (bipolar)
    {
        g.setColour (juce::Colours::black);
        // Marks the centre value at the top. It has to come after the track, which would cover it,
        // and before the value arc, which lies over it.
        g.fillRect (centre.x - thickness / 2.0f, area.getY(), thickness,
                    track.getBounds().getHeight() * rotaryMarkerLength);
    }

    g.setGradientFill (createValueArcGradient (slider.findColour (juce::Slider::trackColourId), area.getWidth(),
                                               position, bipolar, hovered));
    // The bipolar arc starts at 0, the top, so it ends at the pointer only if the travel is
    // centred there. From -2 to 2 with a position of 0.75, it ends at 0.25 * 4 = 1, the same as
    // the angle.
    g.fillPath (bipolar ? createArc (0.0f, (position - 0.5f) * travel) : createArc (startAngle, angle));
}

void LookAndFeel::drawScrollbar (juce::Graphics& g,
                                 juce::ScrollBar& scrollbar,
                                 int x,
                                 int y,
                                 int width,
                                 int height,
                                 bool vertical,
                                 int thumbStart,
                                 int thumbSize,
                                 bool mouseOver,
                                 bool)
{
    const auto cornerSize = style::get (scrollbar, style::scrollbarCornerSize, scrollbarCornerSize);
    // The thumb's start and size run along the bar, so its direction decides which axis they apply
    // to.
    const auto thumb = vertical ? juce::Rectangle (x, thumbStart, width, thumbSize)
                                : juce::Rectangle (thumbStart, y, thumbSize, height);
    const auto colour = scrollbar.findColour (juce::ScrollBar::thumbColourId);

    g.setColour (scrollbar.findColour (juce::ScrollBar::trackColourId));
    g.fillRoundedRectangle (juce::Rectangle (x, y, width, height).toFloat(), cornerSize);

    g.setColour (mouseOver ? style::getColour (scrollbar, style::scrollbarThumbHoverColour,
                                               colour.brighter (scrollbarHoverAmount))
                           : colour);
    g.fillRoundedRectangle (thumb.toFloat(), cornerSize);
}

void LookAndFeel::drawCornerResizer (juce::Graphics& g, int width, int height, bool, bool)
{
    const auto w = (float) width, h = (float) height;
    g.setColour (juce::Colours::white);

    // Each line joins the bottom edge to the right edge. In a 20 by 20 handle the first spans the
    // whole diagonal, and the last runs from (17, 21) to (21, 17).
    for (const auto start : { 0.0f, 0.4f, 0.8f })
        g.drawLine (start * w + 1.0f, h + 1.0f, w + 1.0f, start * h + 1.0f, 1.0f);
}

void LookAndFeel::drawOutline (juce::Graphics& g, float thickness, OutlineComponent& outline)
{
    // A shorter side of 10 gives corners of 1.5, and larger ones stop at 2.5. The path from
    // createPath is already inset by half the thickness, so the stroke stays within the bounds.
    const auto shorterSide = (float) juce::jmin (outline.getWidth(), outline.getHeight());

    g.setColour (outline.findColour (OutlineComponent::outlineColourId));
    g.strokePath (outline.createPath (thickness, juce::jmin (shorterSide * 0.15f, 2.5f)),
                  juce::PathStrokeType (thickness));
}

//==============================================================================
juce::Rectangle<int>
LookAndFeel::getTooltipBounds (const juce::String& text, juce::Point<int> mouse, juce::Rectangle<int> parentArea)
{
    // One font height of padding is shared by opposite sides: a 100 by 20 layout at a font height
    // of 16 makes 116 by 36. drawTooltip insets by half of it, so a change here has to be made
    // there too.
    const auto padding = getFontForId (getTooltipFontId()).getHeight();
    const auto gap = juce::roundToInt (padding);
    const auto& layout = getTooltipLayout (text);
    const auto width = juce::roundToInt (padding + layout.getWidth());
    const auto height = juce::roundToInt (padding + layout.getHeight());

    // The tooltip opens towards the middle of the parent. With the mouse at 700 in a parent from 0
    // to 800, a gap of 16 and a width of 116, x is 568. constrainedWithin then moves the result
    // inside if it sticks out, and shrinks it if it is larger than the parent.
    const auto x = mouse.x > parentArea.getCentreX() ? mouse.x - gap - width : mouse.x + 2 * gap;
    const auto y = mouse.y > parentArea.getCentreY() ? mouse.y - gap / 2 - height : mouse.y + gap / 2;
    return juce::Rectangle (x, y, width, height).constrainedWithin (parentArea);
}

void LookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto bounds = juce::Rectangle (width, height).toFloat();

    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, tooltipCornerSize);
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRoundedRectangle (bounds, tooltipCornerSize, 1.0f);

    // Asks for the layout in the same way as getTooltipBounds, so that the text wraps as it was
    // measured.
    getTooltipLayout (text).draw (g, bounds.reduced (getFontForId (getTooltipFontId()).getHeight() / 2.0f));
}

juce::TextLayout LookAndFeel::createTooltipLayout (const juce::String& text, float maxWidth, float maxHeight)
{
    juce::AttributedString string;
    string.setLineSpacing (tooltipLineSpacing);
    string.setJustification (getTooltipJustification());
    string.setWordWrap (juce::AttributedString::byWord);
    // Font and colour are fixed into the layout here, so one that is kept does not follow later
    // changes to either.
    string.append (text, getFontForId (getTooltipFontId()), findColour (juce::TooltipWindow::textColourId));

    juce::TextLayout layout;
    // A height limit of zero or less means none, and a very large height is passed instead.
    layout.createLayoutWithBalancedLineLengths (string, maxWidth, maxHeight > 0.0f ? maxHeight : unlimitedHeight);
    return layout;
}

void LookAndFeel::parentBoundsChanged (juce::Rectangle<float> parentBounds)
{
    // Cached layouts belong to the old maximum width, so they are dropped with it. A parent 800
    // wide and a proportion of 0.25 allow 200 pixels.
    layoutCache.clear();
    maxTooltipWidth = getTooltipWidthProportion() * parentBounds.getWidth();
    maxTooltipHeight = noHeightLimit;
}

//==============================================================================
LookAndFeel* LookAndFeel::ComponentMethods::getFrameworkLookAndFeel() const
{
    // Null when the component is under some other look-and-feel, which the two methods below check
    // for.
    return dynamic_cast<LookAndFeel*> (&styledComponent.getLookAndFeel());
}

juce::Font LookAndFeel::ComponentMethods::getFontForId (int fontId) const
{
    const auto* lookAndFeel = getFrameworkLookAndFeel();
    // Another look-and-feel has no fonts by id, so the id is ignored and the result is JUCE's
    // default font in the typeface which that look-and-feel picks.
    return lookAndFeel != nullptr ? lookAndFeel->getFontForId (fontId) : withOwnTypeface ({});
}

juce::Font LookAndFeel::ComponentMethods::withOwnTypeface (const juce::Font& font) const
{
    if (const auto* lookAndFeel = getFrameworkLookAndFeel())
        return lookAndFeel->withOwnTypeface (font);

    // Text that is drawn with the font itself never reaches the look-and-feel's choice of typeface otherwise.
    return withTypeface (font, styledComponent.getLookAndFeel().getTypefaceForFont (font));
}
} // namespace tarn
