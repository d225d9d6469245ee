#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <span>

/** What the versions of KorvalaLookAndFeel have in common. */
namespace tarn::themes
{
inline constexpr juce::uint32 white = 0xffffffff;
inline constexpr juce::uint32 black = 0xff000000;
inline constexpr juce::uint32 darkGrey = 0xff333333;
inline constexpr juce::uint32 darkerGrey = 0xff2a2a2a;
inline constexpr juce::uint32 lightGrey = 0xffaaaaaa;
inline constexpr juce::uint32 translucentGrey = 0xa3e1e1e1;
inline constexpr juce::uint32 transparent = 0x00000000;
inline constexpr juce::uint32 originalAccent = 0xff5caa7f;

inline constexpr auto regularFontName = "korvala";
inline constexpr auto boldFontName = "korvala bold";
inline constexpr auto textFontName = "Arial";

/** Smaller text on a control is set in bold, to stay readable. */
inline constexpr float smallestRegularFontHeight = 13.0f;

inline constexpr float menuFontHeight = 12.0f;
inline constexpr int menuTextIndent = 10;
inline constexpr juce::uint32 separatorShadow = 0x33000000;
inline constexpr float inactiveOpacity = 0.3f;
inline constexpr float sliderTextHeight = 0.42f; // of the text box's height

struct ColourSetting
{
    int colourId;
    juce::uint32 argb;
};

void setColours (juce::LookAndFeel&, std::span<const ColourSetting> settings);

/** A fraction of the shorter side, up to a limit in pixels. */
inline float getLimitedCornerSize (float width, float height, float proportion, float limit)
{
    return juce::jmin (proportion * juce::jmin (width, height), limit);
}

inline juce::Colour fadeIfDisabled (juce::Colour colour, const juce::Component& component, float alpha = 0.5f)
{
    return component.isEnabled() ? colour : colour.withMultipliedAlpha (alpha);
}

inline juce::Colour getButtonFill (const juce::Button& button)
{
    return button.findColour (button.getToggleState() ? juce::TextButton::buttonOnColourId
                                                      : juce::TextButton::buttonColourId);
}

/** The room for a button's text between indents that stay clear of its rounded ends. */
juce::Rectangle<int> getButtonTextArea (const juce::Button&, int maximumIndent, int y, int height);

void fillTriangle (juce::Graphics&, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c);

bool isBeingTypedIn (const juce::TextEditor&);
void drawTextEditorFrame (juce::Graphics&, int width, int height, const juce::TextEditor&, juce::Colour outline);
void drawLabelText (juce::Graphics&, const juce::Label&, const juce::Font&);

void drawMenuSeparator (juce::Graphics&, juce::Rectangle<int> area, juce::Colour shadow);

/** Draws into the left of an item, which it then leaves out of the item's area. */
void drawMenuIcon (juce::Graphics&, const juce::Drawable& icon, juce::Rectangle<int>& item, int topMargin);

/** Draws into the right of an item, which it then leaves out of the item's area. */
void drawSubMenuArrow (juce::Graphics&, juce::Rectangle<int>& item, int columnWidth, float arrowHeight);

void drawMenuText (
    juce::Graphics&, juce::Rectangle<int> area, juce::Font, const juce::String& text, const juce::String& shortcut);

juce::TextLayout layOutTooltip (const juce::String& text, const juce::Font&, juce::Colour, juce::Justification);

/** Puts a tooltip on the side of the mouse that has more room. The padding is that of both sides together. */
juce::Rectangle<int>
placeTooltip (const juce::TextLayout&, float horizontalPadding, juce::Point<int> mouse, juce::Rectangle<int> parent);

void drawTooltipBox (juce::Graphics&, const juce::LookAndFeel&, int width, int height);

/** A round body with a pointer, inside a track along which the value's arc runs. All sizes follow the width. */
struct RotaryKnob
{
    /** Where the body starts within the track's square, and its diameter, as fractions of the width. */
    struct Body
    {
        float inset, diameter;
    };

    static constexpr Body largeBody { 0.073f, 0.46f }, smallBody { 0.094f, 0.4f };

    /** A range that is symmetric about zero gets an arc that starts at the top. */
    static bool isSymmetric (const juce::Slider& slider) { return slider.getMinimum() + slider.getMaximum() == 0.0; }

    static bool isHovered (const juce::Slider& slider) { return slider.isEnabled() && slider.isMouseOverOrDragging(); }

    /** The fill, or under the mouse the slider's hover colour, which by default is the fill at its brightest. */
    static juce::Colour getArcColour (const juce::Slider&, juce::Colour fill);

    void draw (juce::Graphics&, juce::Rectangle<int> area, float position, float startAngle, float endAngle) const;

    Body body;
    juce::Colour bodyColour, pointerColour, arcColour;
    bool symmetric;
};
} // namespace tarn::themes
