/*
 * Fills the look and feel's colour table and adjusts how buttons react to the mouse. The
 * constructor writes the literal colours first and then the ones derived from them, so that
 * components can look up either kind by id. The two button overrides handle a few states
 * themselves and leave the others to the base class.
 */
#include "Common/LookAndFeel_Knobs.h"

#include "Common/Palette.h"
#include "tarn/gui/dialogs/Popup.h"
#include "tarn/gui/lookandfeel/StyleProperties.h"
#include "tarn/gui/menus/ContextMenu.h"

namespace Common
{
namespace
{
constexpr juce::uint32 white = 0xffffffff, black = 0xff000000, transparent = 0x00000000;

// The values are ARGB with alpha in the top byte. The overlay's 0xf2 is 242 of 255, so about 5% of
// what lies beneath it shows through.
constexpr std::pair<int, juce::uint32> fixedColours[] {
    { palette::accent, 0xff00c79c },
    { palette::badge, 0xffffff61 },
    { palette::error, 0xffff4f4f },
    { palette::darkestGrey, 0xff2b2b2b },
    { palette::darkGrey, 0xff404040 },
    { palette::midGrey, 0xff666666 },
    { palette::lightGrey, 0xff808080 },
    { palette::lightestGrey, 0xffc6c6c6 },
    { palette::gridLine, 0xff161616 },
    { palette::gridText, 0xff888888 },
    { palette::overlay, 0xf2151515 },
    { palette::background, 0xff0c0c0c },

    { juce::Slider::textBoxHighlightColourId, white },
    { juce::Slider::backgroundColourId, 0xff333333 },
    { juce::TextButton::textColourOffId, white },
    { juce::TextButton::textColourOnId, black },
    { juce::TextButton::buttonOnColourId, white },
    { juce::TextButton::buttonColourId, transparent },
    { juce::Label::textColourId, white },
    { juce::TextEditor::outlineColourId, transparent },
    { juce::TextEditor::focusedOutlineColourId, transparent },
    { juce::TextEditor::textColourId, white },
    { juce::TextEditor::shadowColourId, transparent },
    { juce::TextEditor::backgroundColourId, transparent },
    { juce::TextEditor::highlightedTextColourId, black },
    { juce::CaretComponent::caretColourId, white },
    { juce::ScrollBar::trackColourId, transparent },
    { juce::TooltipWindow::backgroundColourId, 0xff1c1c1c },
    { juce::TooltipWindow::outlineColourId, 0xff1c1c1c },

    { tarn::ToggleSwitch::thumbColourId, white },
    { tarn::ToggleSwitch::outlineColourId, transparent },
    { tarn::SinglePathButton::pathDownColourId, white },
    { tarn::SinglePathButton::pathOverColourId, white },
    { tarn::SinglePathButton::pathOnDownColourId, white },
    { tarn::SinglePathButton::pathOnOverColourId, white },
};

/** Each id, and the id whose colour it takes. */
constexpr std::pair<int, int> copiedColours[] {
    { palette::dialogBox, palette::darkestGrey },
    { palette::menuHighlight, palette::darkGrey },

    { juce::Slider::trackColourId, palette::accent },
    { juce::Label::textWhenEditingColourId, juce::Label::textColourId },
    { juce::TextEditor::highlightColourId, palette::accent },
    { juce::ScrollBar::thumbColourId, palette::accent },

    { tarn::ContextMenu::backgroundColourId, palette::darkestGrey },
    { tarn::ContextMenu::outlineColourId, palette::accent },
    { tarn::Popup::boxColourId, palette::dialogBox },
    { tarn::Popup::veilColourId, palette::overlay },
    { tarn::ToggleSwitch::switchOnColourId, palette::accent },
    { tarn::ToggleSwitch::switchOffColourId, palette::midGrey },
    { tarn::ToggleSwitch::switchDisabledColourId, tarn::ToggleSwitch::switchOffColourId },
    { tarn::ToggleSwitch::thumbDisabledColourId, tarn::ToggleSwitch::thumbColourId },
    { tarn::SinglePathButton::pathColourId, palette::lightestGrey },
    { tarn::SinglePathButton::pathOnColourId, palette::lightestGrey },
    { tarn::SinglePathButton::pathDisabledColourId, palette::midGrey },
    { tarn::OutlineComponent::outlineColourId, palette::accent },
};
} // namespace

LookAndFeel_Knobs::LookAndFeel_Knobs()
{
    for (const auto& [id, argb] : fixedColours)
        setColour (id, juce::Colour (argb));

    // Runs in table order and reads colours that are already set, so a source has to be in
    // fixedColours or in an earlier row. Popup::boxColourId, for instance, needs the dialogBox row
    // above it, and switchDisabledColourId the one for switchOffColourId. These are copies: a
    // later setColour() on a source does not change the ids that took its colour.
    for (const auto& [id, source] : copiedColours)
        setColour (id, findColour (source));
}

// Takes over just for an enabled button that is held down. The colours are looked up on the
// button, so one that sets its own text colours keeps them as the starting point.
juce::Colour LookAndFeel_Knobs::getButtonTextColour (juce::Button& button, bool highlighted, bool down)
{
    if (! button.isEnabled() || ! down)
        return tarn::LookAndFeel::getButtonTextColour (button, highlighted, down);

    // The shift goes in opposite directions because the palette's "on" text is black and its "off"
    // text white: darkening black or brightening white would change nothing.
    return button.getToggleState()
               ? button.findColour (juce::TextButton::textColourOnId).brighter (getButtonTextHoverAmount())
               : button.findColour (juce::TextButton::textColourOffId).darker (getButtonTextHoverAmount());
}

// Takes over just for an enabled button that is hovered and toggled off, whose normal background
// in this palette is transparent.
juce::Colour LookAndFeel_Knobs::getButtonBackgroundColour (juce::Button& button, bool highlighted, bool down)
{
    if (! button.isEnabled() || ! highlighted || button.getToggleState())
        return tarn::LookAndFeel::getButtonBackgroundColour (button, highlighted, down);

    // With the hover amount of 0.2 from this class, black.brighter() leaves each channel at 255 -
    // 255 / 1.2, a dark grey of about 42.
    return tarn::style::getColour (button, tarn::style::buttonBackgroundOffHoverColour,
                                   juce::Colours::black.brighter (getButtonBackgroundHoverAmount()));
}
} // namespace Common
