/*
 * Builds typefaces from font files held in memory: both functions pass the bytes and their length
 * to JUCE through createFrom, on every call.
 */
#include "tarn/gui/lookandfeel/EmbeddedFonts.h"

#include "embedded/fonts.h"

namespace tarn::embeddedFonts
{
static juce::Typeface::Ptr createFrom (std::string_view file)
{
    return juce::Typeface::createSystemTypefaceFor (file.data(), file.size());
}

juce::Typeface::Ptr createRegular()
{
    return createFrom (embedded::fonts::Arimo_Regular_ttf);
}

juce::Typeface::Ptr createBold()
{
    return createFrom (embedded::fonts::Arimo_Bold_ttf);
}
} // namespace tarn::embeddedFonts
