#pragma once

#include "tarn/gui/buttons/SinglePathButton.h"

namespace tarn
{
/** A path button that shows a second path while it is on. Call setClickingTogglesState() to have clicks toggle it.

    Each setter takes either one value for both paths, or one for each.
*/
class DualPathButton : public SinglePathButton
{
public:
    DualPathButton (const juce::String& name, const juce::Path& offPath, const juce::Path& onPath);
    DualPathButton (const juce::String& name,
                    const void* offImageData,
                    std::size_t offImageDataSize,
                    const void* onImageData,
                    std::size_t onImageDataSize);

    void setPaths (const juce::Path& off, const juce::Path& on);
    void setPathJustification (juce::Justification off, juce::Justification on);
    void setRelativeMargins (juce::BorderSize<float> off, juce::BorderSize<float> on);
    void setPreserveProportions (bool off, bool on);

    void setPath (const juce::Path& both) override { setPaths (both, both); }
    void setPathJustification (juce::Justification both) override { setPathJustification (both, both); }
    void setRelativeMargins (juce::BorderSize<float> both) override { setRelativeMargins (both, both); }
    void setPreserveProportions (bool both) override { setPreserveProportions (both, both); }

    juce::Path& getPath() override { return getToggleState() ? onShape.path : shape.path; }
    void resized() override;

protected:
    Shape onShape;
};
} // namespace tarn
