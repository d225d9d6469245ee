/*
 * Repaints buttons, labels, menu items, combo box texts and rotary sliders with thin outlines on
 * top of the base theme. The constructor lays its colours over the inherited ones, and the draw
 * methods read them back through findColour(), on the component where it may have its own and on
 * the theme for menus. Per-component style keys choose a label's font. Menu items are drawn in
 * steps that share the graphics context: the highlight sets the current colour, and the icon,
 * arrow and texts follow in that order of calls. Combo boxes split by exact type, with
 * ToggleComboBox taking a path of its own.
 */
#include "tarn/gui/themes/KorvalaLookAndFeel_V2.h"

#include "tarn/gui/menus/ToggleComboBox.h"
#include "tarn/gui/themes/ThemeDrawing.h"

#include <typeinfo>

namespace tarn
{
using namespace themes;

namespace
{
// The two highlighted entries swap the normal background and text colours, which keeps the
// contrast. The header text is a fixed colour: its id is not in accentColourIds, so
// setAccentColour() leaves it alone.
constexpr ColourSetting colourSettings[] {
    { juce::Slider::backgroundColourId, translucentGrey },
    { juce::Slider::trackColourId, darkerGrey },
    { juce::Slider::textBoxTextColourId, white },
    { juce::ProgressBar::backgroundColourId, darkerGrey },
    { juce::PopupMenu::backgroundColourId, darkerGrey },
    { juce::PopupMenu::textColourId, lightGrey },
    { juce::PopupMenu::highlightedBackgroundColourId, lightGrey },
    { juce::PopupMenu::highlightedTextColourId, darkerGrey },
    { juce::PopupMenu::headerTextColourId, originalAccent },
};

constexpr float buttonFontHeight = 0.675f;  // of the button's height
constexpr float comboBoxFontHeight = 0.02f; // of the parent's height
constexpr float comboBoxIndent = 0.05f;     // of the box's width
constexpr float hairline = 0.5f;
constexpr int menuIconTopMargin = 4;

// Takes the area by value as floats, so that button and label corners come from the same limits.
float getSlightCornerSize (juce::Rectangle<float> area)
{
    return getLimitedCornerSize (area.getWidth(), area.getHeight(), 0.1f, 10.0f);
}

// Matches the component's name exactly, including case. Renaming one of these buttons changes its
// outline in drawButtonBackground() when it is on and its fill is transparent.
bool isTab (const juce::Button& button)
{
    const auto& name = button.getName();
    return name == "tab kestle" || name == "tab profiles" || name == "tab presets";
}
} // namespace

// The base constructor has already run, so these colours replace its own where both set an id.
KorvalaLookAndFeel_V2::KorvalaLookAndFeel_V2()
{
    setColours (*this, colourSettings);

    // The inherited ids are dropped first. A later setAccentColour() then changes these two and
    // leaves the colours from the table as they are.
    accentColourIds.clear();
    accentColourIds.add (juce::TextButton::buttonOnColourId);
    accentColourIds.add (juce::Slider::rotarySliderFillColourId);
}

//==============================================================================
void KorvalaLookAndFeel_V2::drawButtonBackground (
    juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    const auto inner = button.getLocalBounds().toFloat().reduced (0.5f);

    // Half a pixel goes from each side, so a button one pixel wide or high ends here too.
    if (inner.isEmpty())
        return;

    // The four margins match the inset of the area above, so the corner size is measured on the
    // space that the shape really fills.
    const auto shape = createButtonShape (button, 0.5f, 0.5f, 0.5f, 0.5f, getSlightCornerSize (inner), hairline);
    const auto fill = getButtonFill (button);
    // A button that is on gets the "on" outline if it is a tab or has a visible fill; one that is
    // off gets it only with a white fill. For example, a toggled tab with a transparent fill is
    // outlined in the "on" colour, but another toggled button with that fill stays light grey.
    const auto outlinedInOnColour =
        button.getToggleState() ? isTab (button) || fill != juce::Colour (transparent) : fill == juce::Colours::white;

    fillButtonShape (g, fill, shape);
    strokeButtonShape (
        g, outlinedInOnColour ? button.findColour (juce::TextButton::buttonOnColourId) : juce::Colour (lightGrey),
        shape, hairline);
}

juce::Font KorvalaLookAndFeel_V2::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return getFont (boldFontName, buttonFontHeight * (float) buttonHeight, juce::Font::bold);
}

void KorvalaLookAndFeel_V2::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const auto colour = [&]
    {
        // At rest the toggle state does not matter: the text is black on a white button colour and
        // white otherwise.
        if (! highlighted && ! down)
            return juce::Colour (button.findColour (juce::TextButton::buttonColourId) == juce::Colours::white ? black
                                                                                                              : white);

        // Accent-coloured text would vanish on an accent-coloured fill, so this test has to come
        // before the choice by toggle state.
        if (getButtonFill (button) == getAccentColour())
            return juce::Colour (darkerGrey);

        return button.getToggleState() ? getAccentColour() : button.findColour (juce::TextButton::buttonOnColourId);
    }();

    drawFittedButtonText (g, button, colour);
}

void KorvalaLookAndFeel_V2::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    drawTextEditorFrame (g, width, height, editor, juce::Colour (lightGrey));
}

//==============================================================================
juce::Font KorvalaLookAndFeel_V2::getLabelFont (juce::Label& label)
{
    // The label's own font supplies the height, and also the typeface name and style flags where
    // no style key replaces them.
    const auto own = label.getFont();
    const auto& properties = label.getProperties();
    auto name = properties.getWithDefault (style::fontName, own.getTypefaceName()).toString();

    if (style::has (label, style::fontNameFallback) && ! isEmbeddedFontName (name)
        && getFont (name, own.getHeight(), juce::Font::plain).getTypefaceName() != name)
        name = properties[style::fontNameFallback].toString();

    return getFont (name, own.getHeight(), style::get (label, style::styleFlags, own.getStyleFlags()));
}

void KorvalaLookAndFeel_V2::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto editing = label.isBeingEdited();
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // While editing, the label's text editor shows the text, and drawing it here as well would
    // show it twice.
    if (! editing)
        drawLabelText (g, label, getLabelFont (label));

    // The outline colour only says whether there is an outline.
    if (label.findColour (juce::Label::outlineColourId).isTransparent() || (editing && ! label.isEnabled()))
        return;

    const auto bounds = label.getLocalBounds().toFloat();
    const auto thickness = editing ? 1.0f : hairline;

    g.setColour (juce::Colour (editing ? translucentGrey : lightGrey));
    // A stroke is centred on its path, so the inset of half its thickness keeps it inside the
    // label: 0.5 while editing, 0.25 otherwise.
    g.drawRoundedRectangle (bounds.reduced (thickness / 2.0f), getSlightCornerSize (bounds), thickness);
}

//==============================================================================
juce::Font KorvalaLookAndFeel_V2::getPopupMenuFont()
{
    return getFont (textFontName, menuFontHeight, juce::Font::plain);
}

void KorvalaLookAndFeel_V2::drawPopupMenuItem (juce::Graphics& g,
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
        return drawMenuSeparator (g, area, juce::Colour (separatorShadow));

    // One pixel stays free on each side, so neighbouring highlights do not touch.
    auto item = area.reduced (1);
    // Has to come first: its highlight would cover an icon or text drawn earlier, and the text is
    // drawn in the colour it leaves behind.
    beginMenuItem (g, item, isActive, isHighlighted, itemColour);

    if (icon != nullptr)
        drawMenuIcon (g, *icon, item, menuIconTopMargin);

    drawMenuItemContent (g, item, icon != nullptr ? 0 : menuTextIndent, hasSubMenu, text, shortcut);
}

// The colour left in the graphics context is part of the result. A highlighted item ignores its
// own itemColour, since that might not be readable on the highlight.
void KorvalaLookAndFeel_V2::beginMenuItem (
    juce::Graphics& g, juce::Rectangle<int> item, bool isActive, bool isHighlighted, const juce::Colour* itemColour)
{
    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (item);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (itemColour != nullptr ? *itemColour : findColour (juce::PopupMenu::textColourId));
    }

    // Comes after setColour(), which would set the opacity anew, and after the fill, so an
    // inactive item's highlight keeps its full strength.
    if (! isActive)
        g.setOpacity (inactiveOpacity);
}

bool KorvalaLookAndFeel_V2::positionToggleComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Compares the runtime type, so a subclass returns false. Equality also makes the static_cast
    // below valid.
    if (typeid (box) != typeid (ToggleComboBox))
        return false;

    label.setBounds (box.getLocalBounds());
    label.setFont (juce::Font ((float) box.getHeight() * static_cast<ToggleComboBox&> (box).getFontHeightFactor()));
    label.setJustificationType (juce::Justification::centred);
    return true;
}

void KorvalaLookAndFeel_V2::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Done before the branch, so that both kinds of box get an opaque label.
    label.setAlpha (1.0f);

    if (positionToggleComboBoxText (box, label))
        return;

    const auto* parent = box.getParentComponent();

    label.setBoundsRelative (comboBoxIndent, 0.0f, 1.0f - comboBoxIndent, 1.0f);
    // The size follows the parent, so boxes of different heights in one parent share a text size:
    // a parent 600 pixels high gives 12. A box without a parent uses its own height.
    label.setFont (juce::Font (comboBoxFontHeight * (float) (parent != nullptr ? *parent : box).getHeight()));
    label.setJustificationType (juce::Justification::left);
}

//==============================================================================
void KorvalaLookAndFeel_V2::drawRotarySlider (juce::Graphics& g,
                                              int x,
                                              int y,
                                              int width,
                                              int height,
                                              float position,
                                              float startAngle,
                                              float endAngle,
                                              juce::Slider& slider)
{
    // Asked of the slider, so a colour set on that component wins over the theme's, which follows
    // the accent.
    const auto fill = slider.findColour (juce::Slider::rotarySliderFillColourId);

    RotaryKnob { .body = RotaryKnob::smallBody,
                 .bodyColour = juce::Colour (translucentGrey),
                 .pointerColour = juce::Colour (darkerGrey),
                 .arcColour = RotaryKnob::getArcColour (slider, fill),
                 .symmetric = RotaryKnob::isSymmetric (slider) }
        .draw (g, { x, y, width, height }, position, startAngle, endAngle);
}

// The mouse state is ignored, so the resizer looks the same when hovered or dragged.
void KorvalaLookAndFeel_V2::drawCornerResizer (juce::Graphics& g, int width, int height, bool, bool)
{
    drawResizer (g, width, height, juce::Colour (lightGrey));
}
} // namespace tarn
