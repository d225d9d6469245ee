#pragma once

#include "tarn/gui/lookandfeel/LookAndFeel.h"

namespace Common
{
/** Fills the palette, and colours the framework's widgets from it. */
class LookAndFeel_Knobs : public tarn::LookAndFeel
{
public:
    LookAndFeel_Knobs();

    juce::Colour getButtonTextColour (juce::Button&, bool highlighted, bool down) override;
    juce::Colour getButtonBackgroundColour (juce::Button&, bool highlighted, bool down) override;
    float getButtonBackgroundHoverAmount() override { return 0.2f; }
};
} // namespace Common
