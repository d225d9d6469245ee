#pragma once

#include "Common/LookAndFeel_Knobs.h"

namespace view
{
/** The shared look, and the one colour that is this product's own. */
class LookAndFeel_VellMirel final : public Common::LookAndFeel_Knobs
{
public:
    enum ColourIds
    {
        /** Marks the sidechain, and what it takes from the main signal. */
        productColourId = 0x3001001
    };

    LookAndFeel_VellMirel() { setColour (productColourId, juce::Colour (0xff26a8df)); }
};
} // namespace view
