#pragma once

#include <juce_graphics/juce_graphics.h>

/** The typefaces that are compiled into the library.

    JUCE cannot find them by name. Build every font from the pointer, and change only its height afterwards: a new
    style or name sends JUCE looking among the system's fonts.
*/
namespace tarn::embeddedFonts
{
juce::Typeface::Ptr createRegular();
juce::Typeface::Ptr createBold();
} // namespace tarn::embeddedFonts
