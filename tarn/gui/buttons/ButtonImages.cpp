/*
 * Turns image data into something a button can draw, either a single outline path or a set of
 * recoloured drawables. Both routes from raw data go through createDrawable(), whose null result
 * becomes an empty path in one and an untouched button in the other.
 */
#include "tarn/gui/buttons/ButtonImages.h"

namespace tarn
{
// Null data is caught here, so callers have one case to test: a null result means there was no
// data or JUCE could not read it as an image.
static std::unique_ptr<juce::Drawable> createDrawable (const void* imageData, std::size_t imageDataSize)
{
    return imageData != nullptr ? juce::Drawable::createFromImageData (imageData, imageDataSize) : nullptr;
}

juce::Path getImageOutline (const void* imageData, std::size_t imageDataSize)
{
    const auto image = createDrawable (imageData, imageDataSize);
    return image != nullptr ? image->getOutlineAsPath() : juce::Path();
}

ButtonImageColours::ButtonImageColours (juce::Colour normal,
                                        juce::Colour over,
                                        juce::Colour down,
                                        juce::Colour disabled,
                                        juce::Colour normalOn,
                                        juce::Colour overOn,
                                        juce::Colour downOn,
                                        juce::Colour disabledOn)
    : normal (normal),
      over (over),
      down (down),
      disabled (disabled),
      normalOn (normalOn),
      overOn (overOn),
      downOn (downOn),
      disabledOn (disabledOn)
{}

ButtonImageColours::ButtonImageColours (
    juce::Colour normal, juce::Colour over, juce::Colour normalOn, juce::Colour overOn, juce::Colour disabled)
    : ButtonImageColours (normal, over, over, disabled, normalOn, overOn, overOn, disabled)
{}

void setDrawableButtonImages (juce::DrawableButton& button,
                              const juce::Drawable& image,
                              const ButtonImageColours& colours)
{
    // Works on a copy because replaceColour() changes a drawable in place. Without it the first
    // state would use up the black and the other seven would find none to replace.
    const auto in = [&image] (juce::Colour colour)
    {
        auto copy = image.createCopy();
        copy->replaceColour (juce::Colours::black, colour);
        return copy;
    };

    // The copies are temporaries that last until setImages() returns, which is long enough because
    // the button makes its own copies of them.
    button.setImages (in (colours.normal).get(), in (colours.over).get(), in (colours.down).get(),
                      in (colours.disabled).get(), in (colours.normalOn).get(), in (colours.overOn).get(),
                      in (colours.downOn).get(), in (colours.disabledOn).get());
}

void setDrawableButtonImages (juce::DrawableButton& button,
                              const void* imageData,
                              std::size_t imageDataSize,
                              const ButtonImageColours& colours)
{
    if (const auto image = createDrawable (imageData, imageDataSize))
        setDrawableButtonImages (button, *image, colours);
}
} // namespace tarn
