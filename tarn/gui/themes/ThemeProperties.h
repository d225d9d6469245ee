#pragma once

#include "tarn/gui/lookandfeel/StyleProperties.h"

/** Optional entries of juce::Component::getProperties() that change how a KorvalaLookAndFeel draws that component. */
namespace tarn::style
{
/** A slider's juce::Justification flags for its text box. */
inline constexpr auto textBoxJustification = "textBoxJustification";

// Second version, labels: a typeface name, another in case that one is missing, and juce::Font style flags.
inline constexpr auto fontName = "fontName";
inline constexpr auto fontNameFallback = "fontNameFallback";
inline constexpr auto styleFlags = "styleFlags";

/** A rotary slider's arc under the mouse, from the second version on; in the third also a text button's text. */
inline constexpr auto hoverColour = "hoverColour";

// Third version, text buttons.
inline constexpr auto fontHeight = "fontHeight";         ///< In pixels.
inline constexpr auto buttonHasFrame = "buttonHasFrame"; ///< True by default.
inline constexpr auto unfitted = "unfitted";             ///< With any value, the text is neither squeezed nor wrapped.

// Third version, sliders.
inline constexpr auto symmetricSlider = "symmetricSlider";   ///< True starts a rotary slider's arc at the top.
inline constexpr auto textBoxAlignment = "textBoxAlignment"; ///< A TextBoxAlignment.

enum TextBoxAlignment
{
    byTextBoxPosition = 0,
    textBoxAtTop = 1,
    textBoxAtBottom = 2
};
} // namespace tarn::style
