#include "tarn/gui/themes/ThemeDrawing.h"

#include "tarn/gui/themes/ThemeProperties.h"

namespace tarn::themes
{
namespace
{
constexpr int editorBevelThickness = 3;
constexpr float focusedShadowAlpha = 0.75f;

constexpr int separatorIndent = 5, iconMargin = 3, shortcutMargin = 4;
constexpr juce::uint32 separatorHighlight = 0x66ffffff;
constexpr float subMenuArrowAspect = 0.6f;
constexpr float shortcutHeight = 0.75f, shortcutHorizontalScale = 0.95f;

constexpr float maxTooltipWidth = 400.0f, tooltipVerticalPadding = 12.0f;
constexpr int tooltipGapLeft = 12, tooltipGapRight = 24, tooltipGapVertical = 6;

constexpr float knobRadius = 0.3f, knobLineThickness = 0.025f; // of the width
constexpr float knobTrackInnerProportion = 0.9f;
} // namespace

void setColours (juce::LookAndFeel& lookAndFeel, std::span<const ColourSetting> settings)
{
    for (const auto& setting : settings)
        lookAndFeel.setColour (setting.colourId, juce::Colour (setting.argb));
}

juce::Rectangle<int> getButtonTextArea (const juce::Button& button, int maximumIndent, int y, int height)
{
    const auto endRadius = juce::jmin (button.getWidth(), button.getHeight()) / 2;
    const auto getIndent = [&] (bool connected)
    { return juce::jmin (maximumIndent, 2 + endRadius / (connected ? 4 : 2)); };

    const auto left = getIndent (button.isConnectedOnLeft());
    return { left, y, button.getWidth() - left - getIndent (button.isConnectedOnRight()), height };
}

void fillTriangle (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c)
{
    juce::Path triangle;
    triangle.addTriangle (a, b, c);
    g.fillPath (triangle);
}

//==============================================================================
bool isBeingTypedIn (const juce::TextEditor& editor)
{
    return editor.hasKeyboardFocus (true) && ! editor.isReadOnly();
}

void drawTextEditorFrame (
    juce::Graphics& g, int width, int height, const juce::TextEditor& editor, juce::Colour outline)
{
    if (! editor.isEnabled())
        return;

    const auto shadow = editor.findColour (juce::TextEditor::shadowColourId)
                            .withMultipliedAlpha (isBeingTypedIn (editor) ? focusedShadowAlpha : 1.0f);

    g.setColour (outline);
    g.drawRect (0, 0, width, height);
    g.setOpacity (1.0f);
    juce::LookAndFeel_V2::drawBevel (g, 0, 0, width, height + 2, editorBevelThickness, shadow, shadow);
}

void drawLabelText (juce::Graphics& g, const juce::Label& label, const juce::Font& font)
{
    const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
    const auto lines = juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight()));

    g.setColour (fadeIfDisabled (label.findColour (juce::Label::textColourId), label));
    g.setFont (font);
    g.drawFittedText (label.getText(), area, label.getJustificationType(), lines, label.getMinimumHorizontalScale());
}

//==============================================================================
void drawMenuSeparator (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour shadow)
{
    area.reduce (separatorIndent, 0);
    area.removeFromTop (area.getHeight() / 2 - 1);

    g.setColour (shadow);
    g.fillRect (area.removeFromTop (1));
    g.setColour (juce::Colour (separatorHighlight));
    g.fillRect (area.removeFromTop (1));
}

void drawMenuIcon (juce::Graphics& g, const juce::Drawable& icon, juce::Rectangle<int>& item, int topMargin)
{
    const auto column = item.removeFromLeft (item.getHeight() * 5 / 4);

    icon.drawWithin (g, column.reduced (iconMargin).withY (column.getY() + topMargin).toFloat(),
                     juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
}

void drawSubMenuArrow (juce::Graphics& g, juce::Rectangle<int>& item, int columnWidth, float arrowHeight)
{
    const auto x = (float) item.removeFromRight (columnWidth).getX();
    const auto y = (float) item.getCentreY();

    fillTriangle (g, { x, y - arrowHeight / 2.0f }, { x, y + arrowHeight / 2.0f },
                  { x + subMenuArrowAspect * arrowHeight, y });
}

void drawMenuText (juce::Graphics& g,
                   juce::Rectangle<int> area,
                   juce::Font font,
                   const juce::String& text,
                   const juce::String& shortcut)
{
    g.setFont (font);
    g.drawFittedText (text, area, juce::Justification::centredLeft, 1);

    g.setFont (font.withHeight (font.getHeight() * shortcutHeight).withHorizontalScale (shortcutHorizontalScale));
    g.drawText (shortcut, area.withTrimmedRight (shortcutMargin), juce::Justification::centredRight, true);
}

//==============================================================================
juce::TextLayout
layOutTooltip (const juce::String& text, const juce::Font& font, juce::Colour colour, juce::Justification justification)
{
    juce::AttributedString string;
    string.setJustification (justification);
    string.append (text, font, colour);

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (string, maxTooltipWidth);
    return layout;
}

juce::Rectangle<int> placeTooltip (const juce::TextLayout& text,
                                   float horizontalPadding,
                                   juce::Point<int> mouse,
                                   juce::Rectangle<int> parent)
{
    const auto width = (int) (text.getWidth() + horizontalPadding);
    const auto height = (int) (text.getHeight() + tooltipVerticalPadding);
    const auto x = mouse.x > parent.getCentreX() ? mouse.x - width - tooltipGapLeft : mouse.x + tooltipGapRight;
    const auto y = mouse.y > parent.getCentreY() ? mouse.y - height - tooltipGapVertical : mouse.y + tooltipGapVertical;

    return juce::Rectangle (x, y, width, height).constrainedWithin (parent);
}

void drawTooltipBox (juce::Graphics& g, const juce::LookAndFeel& colours, int width, int height)
{
    g.fillAll (colours.findColour (juce::TooltipWindow::backgroundColourId));
    g.setColour (colours.findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height);
}

//==============================================================================
juce::Colour RotaryKnob::getArcColour (const juce::Slider& slider, juce::Colour fill)
{
    return isHovered (slider) ? style::getColour (slider, style::hoverColour, fill.withBrightness (1.0f)) : fill;
}

void RotaryKnob::draw (
    juce::Graphics& g, juce::Rectangle<int> area, float position, float startAngle, float endAngle) const
{
    const auto width = (float) area.getWidth();
    const auto thickness = knobLineThickness * width;
    const auto trackDiameter = 2.0f * knobRadius * width, bodyDiameter = body.diameter * width;
    const auto track = area.toFloat().withSizeKeepingCentre (trackDiameter, trackDiameter).translated (0.0f, thickness);
    const auto travel = endAngle - startAngle;
    const auto angle = startAngle + position * travel;

    const auto drawArc = [&] (juce::Colour colour, float from, float to)
    {
        juce::Path arc;
        arc.addPieSegment (track, from, to, knobTrackInnerProportion);

        g.setColour (colour);
        g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::beveled));
        g.fillPath (arc);
    };

    g.setColour (bodyColour);
    g.fillEllipse (track.withSize (bodyDiameter, bodyDiameter).translated (body.inset * width, body.inset * width));

    g.setColour (pointerColour);
    g.drawLine ({ track.getCentre(), track.getCentre().getPointOnCircumference (bodyDiameter / 2.0f, angle) },
                thickness);

    drawArc (bodyColour, startAngle, endAngle);

    if (symmetric)
        drawArc (arcColour, 0.0f, (position - 0.5f) * travel);
    else
        drawArc (arcColour, startAngle, angle);
}
} // namespace tarn::themes
