/*
 * Restyles JUCE widgets through the callbacks that JUCE uses when it lays out or paints a
 * component. Measuring and painting are separate calls, so the overrides that give fonts, bounds
 * and layouts have to agree with those that draw. Three cases are settled inline: the menu bar
 * gets no background, menu windows get no flags, and a pop-up is painted by drawVeilAndBox alone.
 */
#pragma once

#include "tarn/gui/themes/KorvalaLookAndFeel_V2.h"

namespace tarn
{
/** The theme in greys and bold type, with flat sliders. */
class KorvalaLookAndFeel_V3 : public KorvalaLookAndFeel_V2
{
public:
    KorvalaLookAndFeel_V3();

    // thumbStart and thumbSize are pixels along the bar's long axis: y and height when vertical is
    // true, x and width otherwise.
    void drawScrollbar (juce::Graphics&,
                        juce::ScrollBar&,
                        int x,
                        int y,
                        int width,
                        int height,
                        bool vertical,
                        int thumbStart,
                        int thumbSize,
                        bool isMouseOver,
                        bool isMouseDown) override;

    // JUCE's TextButton paints this first and drawButtonText on top of it, passing both the same
    // two flags: highlighted, then down.
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    juce::Font getLabelFont (juce::Label&) override;

    //==============================================================================
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    // icon and itemColour are null for an item that has none, so test them before use.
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
    void drawMenuBarBackground (juce::Graphics&, int, int, bool, juce::MenuBarComponent&) override {}

    /** No drop shadow. */
    int getMenuWindowFlags() override { return 0; }

    juce::Font getComboBoxFont (juce::ComboBox&) override;
    // ComboBox leaves the placing of its label to this call, so the label's bounds have to be set
    // here.
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    //==============================================================================
    void drawLinearSlider (juce::Graphics&,
                           int x,
                           int y,
                           int width,
                           int height,
                           float position,
                           float minPosition,
                           float maxPosition,
                           juce::Slider::SliderStyle,
                           juce::Slider&) override;

    /** The parts of a horizontal slider, in the look-and-feel's colours rather than the slider's. */
    void drawLinearSliderTrack (juce::Graphics&, int x, int y, int width, int height);
    void drawLinearSliderBar (juce::Graphics&, int y, int width, int height, float position);
    void drawTwoValueLinearSlider (
        juce::Graphics&, int x, int y, int width, int height, float minPosition, float maxPosition);

    // position is a proportion from 0 to 1 here, unlike the pixel positions of drawLinearSlider.
    // At 0.25 the pointer angle is startAngle + 0.25 * (endAngle - startAngle).
    void drawRotarySlider (juce::Graphics&,
                           int x,
                           int y,
                           int width,
                           int height,
                           float position,
                           float startAngle,
                           float endAngle,
                           juce::Slider&) override;
    // The slider takes ownership of the returned label.
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    //==============================================================================
    virtual juce::TextLayout createTooltipTextLayout (const juce::String& text, juce::Colour);
    // The tooltip window takes its size from here and is then painted by drawTooltip, so both need
    // the same text layout.
    juce::Rectangle<int>
    getTooltipBounds (const juce::String& text, juce::Point<int> mouse, juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    // Unlike KorvalaLookAndFeel::drawPopupBackground, this adds no title band to the box.
    void drawPopupBackground (juce::Graphics& g, int, int, Popup& popup) override { drawVeilAndBox (g, popup); }
};
} // namespace tarn
