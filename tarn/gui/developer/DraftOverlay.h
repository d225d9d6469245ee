#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tarn
{
/** A developer's tool: lays a designer's mock-up over an editor, to match the live components against.

    Add it as the topmost child, covering the editor. Only its own controls take clicks. Message thread only.
*/
class DraftOverlay : public juce::Component
{
public:
    DraftOverlay();

    /** Shows the file, or nothing if it is not an image. Ignores a folder and a file that does not exist. */
    void loadOverlayImage (const juce::File& file);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Component& createAndAssignLoadFileButton();
    juce::Component& createAndAssignToggleButton();
    juce::Component& createAndAssignAlphaSlider();

    std::unique_ptr<juce::TextButton> loadFileButton, toggleButton;
    std::unique_ptr<juce::Slider> alphaSlider;
    juce::Image overlayImage;
    juce::FileChooser fileChooser { "Draft Overlay", {}, "*.png,*.jpg,*.jpeg" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DraftOverlay)
};
} // namespace tarn
