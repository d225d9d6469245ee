#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Optional entries of juce::Component::getProperties() that change how tarn::LookAndFeel draws that one component. */
namespace tarn::style
{
// Colours, held as the text of juce::Colour::toString(). See setColour().
inline constexpr auto buttonOutlineColour = "button_outlineColour";
inline constexpr auto buttonDisabledOutlineColour = "button_disabledOutlineColour";
inline constexpr auto buttonBackgroundOffHoverColour = "button_backgroundOffHoverColour";
inline constexpr auto buttonBackgroundOnHoverColour = "button_backgroundOnHoverColour";
inline constexpr auto buttonDisabledColour = "button_disabledColour";
inline constexpr auto buttonTextDisabledColour = "button_textDisabledColour";
inline constexpr auto buttonTextHoverColour = "button_textHoverColour"; ///< Wins over the next two.
inline constexpr auto buttonTextOnHoverColour = "button_textOnHoverColour";
inline constexpr auto buttonTextOffHoverColour = "button_textOffHoverColour";
inline constexpr auto sliderBackgroundHoverColour = "slider_backgroundHoverColour";
inline constexpr auto scrollbarThumbHoverColour = "scrollbar_thumbHoverColour";

/** One of LookAndFeel::FontIds. */
inline constexpr auto buttonFontId = "button_fontId";

/** juce::Justification flags. */
inline constexpr auto buttonJustification = "button_justification";

/** Puts the text on a baseline at this fraction of the height. The next three apply only then. */
inline constexpr auto buttonTextBaseLineRelative = "button_textBaseLineRelative";

/** Where the text is anchored, as a fraction of the width. */
inline constexpr auto buttonTextXRelative = "button_textXRelative";

/** Wraps the text at this fraction of the width. */
inline constexpr auto buttonTextMultiLineMaxWidthRelative = "button_textMultiLineMaxWidthRelative";

/** The space between wrapped lines, as a fraction of the font height. */
inline constexpr auto buttonTextMultiLineLeadingRelative = "button_textMultiLineLeadingRelative";

/** Draws the text as one line on a baseline, this many pixels below the label's top. */
inline constexpr auto labelTextBaseline = "label_textBaseline";

/** The inner radius of a rotary slider's arcs, as a fraction of the outer. */
inline constexpr auto sliderRotaryTrackProportion = "slider_rotaryTrackProportion";

/** True draws a rotary slider as if the mouse were over it. */
inline constexpr auto sliderDrawHovered = "slider_drawHovered";

/** In pixels. */
inline constexpr auto scrollbarCornerSize = "scrollbar_cornerSize";

inline void setColour (juce::Component& component, const juce::Identifier& key, juce::Colour colour)
{
    component.getProperties().set (key, colour.toString());
    component.repaint();
}

inline juce::Colour getColour (const juce::Component& component, const juce::Identifier& key, juce::Colour fallback)
{
    const auto* entry = component.getProperties().getVarPointer (key);
    return entry != nullptr ? juce::Colour::fromString (entry->toString()) : fallback;
}

/** Reads a number or a flag. */
template <typename Type>
Type get (const juce::Component& component, const juce::Identifier& key, Type fallback)
{
    return static_cast<Type> (component.getProperties().getWithDefault (key, fallback));
}

inline bool has (const juce::Component& component, const juce::Identifier& key)
{
    return component.getProperties().contains (key);
}
} // namespace tarn::style
