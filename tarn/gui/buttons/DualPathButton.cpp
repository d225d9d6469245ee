/*
 * Adds a second shape to a path button, for the on state. The off values go to the base class and
 * the on values into onShape, and getPath() picks between the two by the toggle state.
 */
#include "tarn/gui/buttons/DualPathButton.h"

#include "tarn/gui/buttons/ButtonImages.h"

namespace tarn
{
DualPathButton::DualPathButton (const juce::String& name, const juce::Path& offPath, const juce::Path& onPath)
    : SinglePathButton (name, offPath),
      onShape { onPath }
{
    setToggleable (true);
}

DualPathButton::DualPathButton (const juce::String& name,
                                const void* offImageData,
                                std::size_t offImageDataSize,
                                const void* onImageData,
                                std::size_t onImageDataSize)
    : DualPathButton (
        name, getImageOutline (offImageData, offImageDataSize), getImageOutline (onImageData, onImageDataSize))
{}

void DualPathButton::setPaths (const juce::Path& off, const juce::Path& on)
{
    onShape.path = on;
    // The base class is named because a plain setPath() would call the override here, which calls
    // setPaths() again without end. The setters below do the same for the same reason.
    SinglePathButton::setPath (off);
}

void DualPathButton::setPathJustification (juce::Justification off, juce::Justification on)
{
    onShape.pathJustification = on;
    SinglePathButton::setPathJustification (off);
}

void DualPathButton::setRelativeMargins (juce::BorderSize<float> off, juce::BorderSize<float> on)
{
    onShape.relativeMargins = on;
    SinglePathButton::setRelativeMargins (off);
}

void DualPathButton::setPreserveProportions (bool off, bool on)
{
    onShape.preserveProportions = on;
    SinglePathButton::setPreserveProportions (off);
}

void DualPathButton::resized()
{
    // Fitted whichever path is showing, so that it is in place when the button is turned on.
    onShape.fitInto (getLocalBounds());
    SinglePathButton::resized();
}
} // namespace tarn
