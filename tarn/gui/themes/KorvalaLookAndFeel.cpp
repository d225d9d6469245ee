#include "tarn/gui/themes/KorvalaLookAndFeel.h"

#include "tarn/gui/buttons/KorvalaDocumentWindowButton.h"
#include "tarn/gui/lookandfeel/EmbeddedFonts.h"
#include "tarn/gui/menus/ToggleComboBox.h"
#include "tarn/gui/themes/ThemeDrawing.h"

#include <typeinfo>

// Sliders are in KorvalaSliders.cpp; tables and the framework's own widgets in KorvalaWidgets.cpp.
namespace tarn
{
using namespace themes;

namespace
{
constinit juce::uint32 accentColour = originalAccent;

constexpr juce::uint32 arrowWhite = 0x99ffffff;
constexpr juce::uint32 minimiseColour = 0xffaa8811, maximiseColour = 0xff119911;

constexpr int idsInAccent[] { juce::Slider::rotarySliderFillColourId,
                              juce::Slider::textBoxTextColourId,
                              juce::TextEditor::highlightColourId,
                              juce::TextEditor::focusedOutlineColourId,
                              juce::ProgressBar::foregroundColourId,
                              juce::TextButton::buttonOnColourId,
                              juce::DirectoryContentsDisplayComponent::highlightColourId,
                              juce::PopupMenu::highlightedBackgroundColourId };

constexpr ColourSetting colourSettings[] {
    { juce::Slider::trackColourId, 0x80ffffff },
    { juce::Slider::textBoxHighlightColourId, white },
    { juce::Label::backgroundWhenEditingColourId, transparent },
    { juce::TextEditor::textColourId, black },
    { juce::TextEditor::highlightedTextColourId, white },
    { juce::TextEditor::outlineColourId, transparent },
    { juce::CaretComponent::caretColourId, lightGrey },
    { juce::DrawableButton::backgroundColourId, transparent },
    { juce::DrawableButton::backgroundOnColourId, transparent },
    { juce::ProgressBar::backgroundColourId, white },
    { juce::TextButton::buttonColourId, transparent },
    { juce::TextButton::textColourOffId, darkGrey },
    { juce::TextButton::textColourOnId, white },
    { juce::TooltipWindow::backgroundColourId, white },
    { juce::TooltipWindow::textColourId, black },
    { juce::TooltipWindow::outlineColourId, black },
    { juce::PopupMenu::textColourId, white },
    { juce::PopupMenu::backgroundColourId, darkGrey },
    { Popup::veilColourId, 0xbd000000 },
    { Popup::boxColourId, white },
    { Popup::boxOutlineColourId, originalAccent },
    { Dropdown::backgroundColourId, darkGrey },
    { Dropdown::arrowColourId, arrowWhite },
    { Dropdown::outlineColourId, white },
    { Dropdown::textColourId, white },
    { juce::ComboBox::backgroundColourId, transparent },
    { juce::ComboBox::outlineColourId, white },
    { juce::ComboBox::arrowColourId, arrowWhite },
    { juce::ComboBox::textColourId, white },
    { ExpandableContainer::gradientBottomColourId, black },
    { ExpandableContainer::gradientTopColourId, darkGrey },
    { ExpandableContainer::outlineColourId, white },
    { ExpandableContainer::arrowColourId, originalAccent },
    { DataTable::selectedRowColourId, originalAccent },
    { DataTable::oddRowColourId, darkGrey },
    { DataTable::evenRowColourId, darkerGrey },
    { DataTable::cellTextColourId, white },
    { DataTable::selectedCellTextColourId, black },
    { DataTable::headerBackgroundColourId, lightGrey },
    { DataTable::headerHighlightColourId, 0x4c333333 },
    { DataTable::headerTextColourId, black },
    { DataTable::headerSortArrowColourId, black },
    { DataTable::headerLineColourId, lightGrey },
    { juce::ListBox::backgroundColourId, transparent },
    { juce::ListBox::outlineColourId, lightGrey },
    { juce::ScrollBar::backgroundColourId, darkerGrey },
    { juce::ScrollBar::thumbColourId, lightGrey },
    { juce::ScrollBar::trackColourId, lightGrey },
    { OutlineComponent::outlineColourId, 0xff00ff00 },
};

constexpr float buttonFontHeight = 0.7f, comboBoxFontHeight = 0.6f; // of the control's height
constexpr float offButtonOutlineAlpha = 0.8f;
constexpr int separatorWidth = 50, separatorHeight = 10;
constexpr float resizerStep = 0.3f, resizerThickness = 0.05f; // of the size
constexpr float tooltipFontHeight = 12.0f, tooltipPadding = 28.0f;

bool isBoldFontName (const juce::String& name)
{
    return name == boldFontName || name == "KorvalaFontBold";
}

void drawPlainComboBox (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::ComboBox& box)
{
    const auto cornerSize = getLimitedCornerSize (bounds.getWidth(), bounds.getHeight(), 0.2f, 3.0f);
    const auto thickness = cornerSize / 2.0f;

    // An open menu continues the box downwards.
    const auto createShape = [&, closed = ! box.isPopupActive()] (juce::Rectangle<float> r)
    {
        juce::Path shape;
        shape.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), cornerSize, cornerSize, true, true,
                                   closed, closed);
        return shape;
    };

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillPath (createShape (bounds));
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.strokePath (createShape (bounds.reduced (thickness / 2.0f)), juce::PathStrokeType (thickness));

    const auto side = 0.3f * bounds.getHeight();
    const auto arrow = bounds.withSizeKeepingCentre (side, side).withRightX (0.95f * bounds.getWidth());

    g.setColour (fadeIfDisabled (box.findColour (juce::ComboBox::arrowColourId), box, inactiveOpacity));
    fillTriangle (g, arrow.getTopLeft(), arrow.getTopRight(), { arrow.getCentreX(), arrow.getBottom() });
}

void drawToggleComboBox (juce::Graphics& g, juce::Rectangle<float> bounds, const ToggleComboBox& box)
{
    auto cornerSize = box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr ? 0.0f : 3.0f;
    auto field = bounds;

    if (box.usesArrows())
    {
        const auto width = bounds.getWidth();
        const auto arrow = width * box.getArrowSizeFactor();
        const auto gap = arrow * box.getArrowMarginFactor();
        const auto y = bounds.getCentreY() + gap / 2.0f;

        g.setColour (box.findColour (juce::ComboBox::arrowColourId));

        for (const auto& [tip, base] : { std::pair (0.0f, arrow), std::pair (width, width - arrow) })
            fillTriangle (g, { tip, y }, { base, y - arrow / 2.0f }, { base, y + arrow / 2.0f });

        field.setX ((float) juce::roundToInt (gap + arrow));
        field.setWidth (width - (float) juce::roundToInt (2.0f * (gap + arrow)));
        cornerSize = getLimitedCornerSize (width, bounds.getHeight(), 0.15f, 2.5f);
    }

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (field, cornerSize);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (field.reduced (0.5f), cornerSize, box.usesArrows() ? 0.5f : 1.0f);
}

juce::Path createStrokes (std::initializer_list<juce::Line<float>> lines, float thickness)
{
    juce::Path shape;

    for (const auto& line : lines)
        shape.addLineSegment (line, thickness);

    return shape;
}

/** Two overlapping windows. */
juce::Path createRestoreShape()
{
    juce::Path shape;
    shape.startNewSubPath (45.0f, 100.0f);
    shape.lineTo (0.0f, 100.0f);
    shape.lineTo (0.0f, 0.0f);
    shape.lineTo (100.0f, 0.0f);
    shape.lineTo (100.0f, 45.0f);
    shape.addRectangle (45.0f, 45.0f, 100.0f, 100.0f);
    juce::PathStrokeType (30.0f).createStrokedPath (shape, shape);
    return shape;
}
} // namespace

KorvalaLookAndFeel::KorvalaLookAndFeel()
    : regularTypeface (embeddedFonts::createRegular()),
      boldTypeface (embeddedFonts::createBold())
{
    setColours (*this, colourSettings);

    for (const auto id : idsInAccent)
        accentColourIds.add (id);

    setAccentColour (juce::Colour (originalAccent));

    // A slider's background starts out clear, and takes only an accent that is set later.
    accentColourIds.add (juce::Slider::backgroundColourId);
}

void KorvalaLookAndFeel::setAccentColour (juce::Colour newAccent)
{
    accentColour = newAccent.getARGB();

    for (const auto id : accentColourIds)
        setColour (id, newAccent);
}

juce::Colour KorvalaLookAndFeel::getAccentColour()
{
    return juce::Colour (accentColour);
}

//==============================================================================
bool KorvalaLookAndFeel::isEmbeddedFontName (const juce::String& name) const
{
    return name.equalsIgnoreCase (regularFontName) || isBoldFontName (name) || name == textFontName
           || name == regularTypeface->getName();
}

juce::Typeface::Ptr KorvalaLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    const auto name = font.getTypefaceName();

    if (isEmbeddedFontName (name) || name == juce::Font::getDefaultSansSerifFontName())
    {
        if (font.getStyleFlags() == juce::Font::bold || isBoldFontName (name))
            return boldTypeface;

        if (font.getStyleFlags() == juce::Font::plain)
            return regularTypeface;
    }

    // Where a font is missing, JUCE may answer with a typeface that has neither name nor glyphs.
    const auto installed = juce::LookAndFeel_V3::getTypefaceForFont (font);
    return installed != nullptr && installed->getName().isNotEmpty() ? installed : regularTypeface;
}

juce::Font KorvalaLookAndFeel::getFont (const juce::String& typefaceName, float height, int styleFlags)
{
    if (isBoldFontName (typefaceName))
        styleFlags = juce::Font::bold;

    return juce::Font (getTypefaceForFont ({ typefaceName, height, styleFlags }))
        .withHeight (height)
        .withStyle (styleFlags);
}

//==============================================================================
float KorvalaLookAndFeel::getCornerSize (const juce::Rectangle<int>& area)
{
    return getLimitedCornerSize ((float) area.getWidth(), (float) area.getHeight(), 0.15f, 2.5f);
}

juce::Path KorvalaLookAndFeel::createButtonShape (
    juce::Button& button, float top, float right, float bottom, float left, float cornerSize, float lineThickness)
{
    const auto freeLeft = ! button.isConnectedOnLeft(), freeRight = ! button.isConnectedOnRight();
    const auto freeTop = ! button.isConnectedOnTop(), freeBottom = ! button.isConnectedOnBottom();

    juce::Path shape;
    shape.addRoundedRectangle (left + lineThickness / 2.0f, top + lineThickness / 2.0f,
                               (float) button.getWidth() - right - left - lineThickness,
                               (float) button.getHeight() - top - bottom - lineThickness, cornerSize, cornerSize,
                               freeLeft && freeTop, freeRight && freeTop, freeLeft && freeBottom,
                               freeRight && freeBottom);
    return shape;
}

void KorvalaLookAndFeel::strokeButtonShape (juce::Graphics& g,
                                            const juce::Colour& colour,
                                            const juce::Path& shape,
                                            float lineThickness)
{
    g.setColour (colour);
    g.strokePath (shape, juce::PathStrokeType (lineThickness));
}

void KorvalaLookAndFeel::fillButtonShape (juce::Graphics& g, const juce::Colour& colour, const juce::Path& shape)
{
    g.setColour (colour);
    g.fillPath (shape);
}

void KorvalaLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    const auto inner = button.getLocalBounds().toFloat().reduced (0.5f);

    if (inner.isEmpty())
        return;

    const auto cornerSize = getLimitedCornerSize (inner.getWidth(), inner.getHeight(), 0.3f, 15.0f);
    const auto thickness = 0.25f * cornerSize;
    const auto shape = createButtonShape (button, 0.5f, 0.5f, 0.5f, 0.5f, cornerSize, thickness);
    const auto fill = getButtonFill (button);
    const auto on = button.findColour (juce::TextButton::buttonOnColourId);
    const auto outline = button.getToggleState()        ? on.withAlpha (1.0f)
                         : fill == juce::Colours::white ? on
                                                        : on.withAlpha (offButtonOutlineAlpha);

    fillButtonShape (g, fill, shape);
    strokeButtonShape (g, outline, shape, thickness);
}

juce::Font KorvalaLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return getFont (regularFontName, buttonFontHeight * (float) buttonHeight, juce::Font::plain);
}

void KorvalaLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const auto fill = getButtonFill (button);
    const auto colour = highlighted || down ? (fill == getAccentColour() ? darkGrey : lightGrey)
                                            : (fill == juce::Colours::white ? darkGrey : white);

    drawFittedButtonText (g, button, juce::Colour (colour));
}

void KorvalaLookAndFeel::drawFittedButtonText (juce::Graphics& g, juce::TextButton& button, juce::Colour colour)
{
    auto font = getTextButtonFont (button, button.getHeight());

    if (font.getHeight() < smallestRegularFontHeight)
        font = getFont (boldFontName, font.getHeight(), juce::Font::bold);

    const auto top = juce::jmin (4, button.proportionOfHeight (0.3f));
    const auto area =
        getButtonTextArea (button, juce::roundToInt (0.6f * font.getHeight()), top, button.getHeight() - 2 * top);

    g.setFont (font);
    g.setColour (fadeIfDisabled (colour, button));
    g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 2);
}

//==============================================================================
void KorvalaLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    const auto id =
        isBeingTypedIn (editor) ? juce::TextEditor::focusedOutlineColourId : juce::TextEditor::outlineColourId;
    drawTextEditorFrame (g, width, height, editor, editor.findColour (id));
}

juce::Font KorvalaLookAndFeel::getLabelFont (juce::Label& label)
{
    return juce::Font (getTypefaceForFont (label.getFont())).withHeight (label.getFont().getHeight());
}

void KorvalaLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    if (! label.isBeingEdited())
        drawLabelText (g, label, getLabelFont (label));

    g.setColour (fadeIfDisabled (label.findColour (juce::Label::outlineColourId), label));
    g.drawRect (label.getLocalBounds());
}

//==============================================================================
juce::Font KorvalaLookAndFeel::getPopupMenuFont()
{
    return getFont (boldFontName, menuFontHeight, juce::Font::bold);
}

void KorvalaLookAndFeel::getIdealPopupMenuItemSize (
    const juce::String& text, bool isSeparator, int standardItemHeight, int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = separatorWidth;
        idealHeight = standardItemHeight > 0 ? standardItemHeight / 2 : separatorHeight;
        return;
    }

    idealHeight = juce::roundToInt (1.4f * (standardItemHeight > 0 ? (float) standardItemHeight : menuFontHeight));

    // The width that comes in is a limit, so long texts need a menu with a minimum width.
    const auto font = getPopupMenuFont().withHeight (juce::jmax (0.85f * (float) idealHeight, menuFontHeight));
    idealWidth = juce::jmin (idealWidth, (int) std::ceil (font.getStringWidthFloat (text)));
}

void KorvalaLookAndFeel::drawPopupMenuItem (juce::Graphics& g,
                                            const juce::Rectangle<int>& area,
                                            bool isSeparator,
                                            bool isActive,
                                            bool isHighlighted,
                                            bool,
                                            bool hasSubMenu,
                                            const juce::String& text,
                                            const juce::String& shortcut,
                                            const juce::Drawable*,
                                            const juce::Colour* itemColour)
{
    using Menu = juce::PopupMenu;

    if (isSeparator)
        return drawMenuSeparator (g, area, juce::Colour (separatorShadow));

    const auto item = area.reduced (1);

    if (isHighlighted)
    {
        g.setColour (itemColour != nullptr ? *itemColour : findColour (Menu::highlightedBackgroundColourId));
        g.fillRect (item);
    }

    g.setColour (findColour (isHighlighted ? Menu::highlightedTextColourId : Menu::textColourId));

    if (! isActive)
        g.setOpacity (inactiveOpacity);

    drawMenuItemContent (g, item, menuTextIndent, hasSubMenu, text, shortcut);
}

void KorvalaLookAndFeel::drawMenuItemContent (juce::Graphics& g,
                                              juce::Rectangle<int> item,
                                              int indent,
                                              bool hasSubMenu,
                                              const juce::String& text,
                                              const juce::String& shortcut)
{
    const auto font = getPopupMenuFont();

    if (hasSubMenu)
    {
        const auto arrowHeight = 0.6f * font.getAscent();
        drawSubMenuArrow (g, item, (int) arrowHeight, arrowHeight);
    }

    item.removeFromLeft (indent);
    drawMenuText (g, item, font.withHeight (juce::jmin (font.getHeight(), (float) item.getHeight() / 1.3f)), text,
                  shortcut);
}

//==============================================================================
juce::Font KorvalaLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return getFont (boldFontName, comboBoxFontHeight * (float) box.getHeight(), juce::Font::bold);
}

void KorvalaLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    auto font = getComboBoxFont (box);

    if (font.getHeight() < smallestRegularFontHeight)
        font.setBold (true);

    const auto toggles = label.findParentComponentOfClass<ToggleComboBox>() != nullptr;

    label.setBounds (box.proportionOfWidth (0.1f), 1, box.proportionOfWidth (0.75f), box.getHeight() - 2);
    label.setFont (font);
    label.setJustificationType (toggles ? juce::Justification::centred : juce::Justification::left);
    label.setAlpha (1.0f);
}

void KorvalaLookAndFeel::drawComboBox (
    juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto bounds = juce::Rectangle (width, height).toFloat();

    if (typeid (box) == typeid (ToggleComboBox))
        drawToggleComboBox (g, bounds, static_cast<ToggleComboBox&> (box));
    else
        drawPlainComboBox (g, bounds, box);
}

//==============================================================================
void KorvalaLookAndFeel::drawCornerResizer (juce::Graphics& g, int width, int height, bool, bool)
{
    drawResizer (g, width, height, juce::Colour (darkGrey));
}

void KorvalaLookAndFeel::drawResizer (juce::Graphics& g, int width, int height, juce::Colour colour)
{
    const auto thickness = resizerThickness * (float) juce::jmin (width, height);
    drawResizerLines (g, width, height, false, false, colour, resizerStep, thickness);
}

void KorvalaLookAndFeel::drawResizerLines (
    juce::Graphics& g, int width, int height, bool, bool, juce::Colour colour, float step, float thickness)
{
    const auto w = (float) width, h = (float) height;
    g.setColour (colour);

    for (auto start = 0.0f; step > 0.0f && start < 1.0f; start += step)
        g.drawLine (w * start + thickness, h + 1.0f, w + 1.0f, h * start + thickness, thickness);
}

void KorvalaLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window,
                                                     juce::Graphics& g,
                                                     int width,
                                                     int height,
                                                     int titleSpaceX,
                                                     int titleSpaceWidth,
                                                     const juce::Image* icon,
                                                     bool drawTitleTextOnLeft)
{
    if (width <= 0 || height <= 0)
        return;

    const auto active = window.isActiveWindow();
    const auto background = window.getBackgroundColour();
    g.setGradientFill (juce::ColourGradient::vertical (
        background, 0.0f, background.contrasting (active ? 0.15f : 0.05f), (float) height));
    g.fillAll();

    const auto font = getFont (boldFontName, 0.65f * (float) height, juce::Font::bold);
    const auto iconHeight = icon != nullptr && icon->getHeight() > 0 ? (int) font.getHeight() : 0;
    const auto iconWidth = iconHeight > 0 ? icon->getWidth() * iconHeight / icon->getHeight() + 4 : 0;

    auto textWidth = juce::jmin (titleSpaceWidth, font.getStringWidth (window.getName()) + iconWidth);
    auto textX = drawTitleTextOnLeft ? titleSpaceX : juce::jmax (titleSpaceX, (width - textWidth) / 2);
    textX = juce::jmin (textX, titleSpaceX + titleSpaceWidth - textWidth);

    if (iconWidth > 0)
    {
        g.setOpacity (active ? 1.0f : 0.6f);
        g.drawImageWithin (*icon, textX, (height - iconHeight) / 2, iconWidth, iconHeight,
                           juce::RectanglePlacement::centred, false);
        textX += iconWidth;
        textWidth -= iconWidth;
    }

    const auto specified = window.isColourSpecified (juce::DocumentWindow::textColourId)
                           || isColourSpecified (juce::DocumentWindow::textColourId);
    g.setColour (specified ? window.findColour (juce::DocumentWindow::textColourId)
                           : background.contrasting (active ? 0.7f : 0.4f));
    g.setFont (font);
    g.drawText (window.getName(), textX, 0, textWidth, height, juce::Justification::centredLeft, true);
}

juce::Button* KorvalaLookAndFeel::createDocumentWindowButton (int buttonType)
{
    const juce::Line horizontal (0.0f, 0.5f, 1.0f, 0.5f), vertical (0.5f, 0.0f, 0.5f, 1.0f);

    if (buttonType == juce::DocumentWindow::closeButton)
    {
        const auto cross = createStrokes ({ { 0.0f, 0.0f, 1.0f, 1.0f }, { 1.0f, 0.0f, 0.0f, 1.0f } }, 0.35f);
        return new KorvalaDocumentWindowButton ("close", getAccentColour(), cross, cross);
    }

    if (buttonType == juce::DocumentWindow::minimiseButton)
    {
        const auto minus = createStrokes ({ horizontal }, 0.25f);
        return new KorvalaDocumentWindowButton ("minimise", juce::Colour (minimiseColour), minus, minus);
    }

    if (buttonType == juce::DocumentWindow::maximiseButton)
        return new KorvalaDocumentWindowButton ("maximise", juce::Colour (maximiseColour),
                                                createStrokes ({ vertical, horizontal }, 0.25f), createRestoreShape());

    return nullptr;
}

//==============================================================================
juce::TextLayout KorvalaLookAndFeel::layoutTooltipText (const juce::String& text, juce::Colour colour)
{
    return layOutTooltip (text, getFont (textFontName, tooltipFontHeight, juce::Font::plain), colour,
                          juce::Justification::centred);
}

juce::Rectangle<int>
KorvalaLookAndFeel::getTooltipBounds (const juce::String& text, juce::Point<int> mouse, juce::Rectangle<int> parentArea)
{
    return placeTooltip (layoutTooltipText (text, juce::Colours::black), tooltipPadding, mouse, parentArea);
}

void KorvalaLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    drawTooltipBox (g, *this, width, height);
    layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId))
        .draw (g, juce::Rectangle (width, height).toFloat());
}
} // namespace tarn
