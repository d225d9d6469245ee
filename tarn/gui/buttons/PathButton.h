/*
 * Declares a button whose look is set by five colours, a path and a fit mode. Colours and path can
 * be changed later through setters that repaint where needed, while the fit mode is fixed on
 * construction.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>

namespace tarn
{
/** A button that fills one path in colours of its own. Unlike a SinglePathButton, it needs no look-and-feel. */
class PathButton : public juce::Button
{
public:
    // Disabled has a single colour, used whether the button is on or off. There is none for a
    // pressed button, which is painted as its highlight and toggle state say.
    struct Colours
    {
        juce::Colour normalOffColour, overOffColour, normalOnColour, overOnColour, disabledColour;
    };

    enum class FitMode
    {
        // This and topLeft keep the path's proportions and differ only in where the spare room
        // goes; stretched leaves no spare room.
        centred,
        topLeft,
        stretched
    };

    PathButton (const juce::String& name, const Colours& colours, FitMode fitMode, const juce::Path& path = {});
    PathButton (const juce::String& name, const Colours& colours, FitMode fitMode, const juce::Drawable& image);
    PathButton (const juce::String& name,
                const Colours& colours,
                FitMode fitMode,
                const void* imageData,
                std::size_t imageDataSize);

    /** Of an image, the outline is used. */
    void setPath (const juce::Path& newPath);
    void setPath (const juce::Drawable& image) { setPath (image.getOutlineAsPath()); }
    void setPath (const void* imageData, std::size_t imageDataSize);

    void setOffColours (juce::Colour normal, juce::Colour over);
    void setOnColours (juce::Colour normal, juce::Colour over);
    void setOffColour (juce::Colour both) { setOffColours (both, both); }
    void setOnColour (juce::Colour both) { setOnColours (both, both); }
    void setDisabledColour (juce::Colour colour);

    const Colours& getColours() const { return colours; }

    void resized() override;

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    Colours colours;
    const FitMode fitMode;
    juce::Path path;
    // Derived from path and the button's size, so whatever changes path has to call resized().
    juce::AffineTransform transform;
};
} // namespace tarn
