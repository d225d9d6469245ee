#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>

namespace tarn
{
/** The outline of an SVG or another image as one path. Empty if the data is no image. */
juce::Path getImageOutline (const void* imageData, std::size_t imageDataSize);

/** The colours of a button's image in each of its states. */
struct ButtonImageColours
{
    ButtonImageColours (juce::Colour normal,
                        juce::Colour over,
                        juce::Colour down,
                        juce::Colour disabled,
                        juce::Colour normalOn,
                        juce::Colour overOn,
                        juce::Colour downOn,
                        juce::Colour disabledOn);

    /** A pressed button looks like a hovered one, and a disabled one the same on and off. */
    ButtonImageColours (
        juce::Colour normal, juce::Colour over, juce::Colour normalOn, juce::Colour overOn, juce::Colour disabled);

    juce::Colour normal, over, down, disabled, normalOn, overOn, downOn, disabledOn;
};

/** Gives a button eight copies of an image, with its black parts in the colour of each state. */
void setDrawableButtonImages (juce::DrawableButton& button,
                              const juce::Drawable& image,
                              const ButtonImageColours& colours);

/** Leaves the button alone if the data is no image. */
void setDrawableButtonImages (juce::DrawableButton& button,
                              const void* imageData,
                              std::size_t imageDataSize,
                              const ButtonImageColours& colours);
} // namespace tarn
