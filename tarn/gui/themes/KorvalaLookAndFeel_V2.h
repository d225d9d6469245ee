#pragma once

#include "tarn/gui/themes/KorvalaLookAndFeel.h"

namespace tarn
{
/** The theme with thin grey outlines, icons in menus and a font for each label. */
class KorvalaLookAndFeel_V2 : public KorvalaLookAndFeel
{
public:
    KorvalaLookAndFeel_V2();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawPopupMenuItem (juce::Graphics&,
                            const juce::Rectangle<int>& area,
                            bool isSeparator,
                            bool isActive,
                            bool isHighlighted,
                            bool isTicked,
                            bool hasSubMenu,
                            const juce::String& text,
                            const juce::String& shortcut,
                            const juce::Drawable* icon,
                            const juce::Colour* itemColour) override;
    juce::Font getPopupMenuFont() override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawRotarySlider (juce::Graphics&,
                           int x,
                           int y,
                           int width,
                           int height,
                           float position,
                           float startAngle,
                           float endAngle,
                           juce::Slider&) override;
    void drawCornerResizer (juce::Graphics&, int width, int height, bool isMouseOver, bool isMouseDragging) override;

protected:
    /** Draws an item's highlight, and sets the colour for the rest of it. */
    void beginMenuItem (
        juce::Graphics&, juce::Rectangle<int> item, bool isActive, bool isHighlighted, const juce::Colour* itemColour);

    /** Centres the text and returns true, if the box is a ToggleComboBox and no subclass of it. */
    static bool positionToggleComboBoxText (juce::ComboBox&, juce::Label&);
};
} // namespace tarn
