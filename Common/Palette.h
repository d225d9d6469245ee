#pragma once

/** The ids of the colours that the product's components share, for juce::Component::findColour(). LookAndFeel_Knobs
    gives them their values. */
namespace Common::palette
{
enum ColourIds
{
    accent = 0x3000011,
    badge = 0x3000013,
    error = 0x3000014,
    darkestGrey = 0x3000015,
    darkGrey = 0x3000016,
    midGrey = 0x3000017,
    lightGrey = 0x3000018,
    lightestGrey = 0x3000019,
    menuHighlight = 0x3000020,
    dialogBox = 0x3000021,
    gridLine = 0x3000022,
    gridText = 0x3000023,
    overlay = 0x3000024,
    background = 0x3000025
};

/** ARGB of an icon that cannot be clicked. */
inline constexpr unsigned disabledIconColour = 0xff555555;
} // namespace Common::palette
