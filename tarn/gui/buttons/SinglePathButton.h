#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>

namespace tarn
{
/** A button that is one filled path, such as an icon, fitted into its bounds. */
class SinglePathButton : public juce::Button
{
public:
    enum ColourIds
    {
        pathColourId = 0x2007001,
        pathDownColourId = 0x2007002,
        pathOverColourId = 0x2007003,
        pathOnColourId = 0x2007004,
        pathOnDownColourId = 0x2007005,
        pathOnOverColourId = 0x2007006,
        pathDisabledColourId = 0x2007007
    };

    class LookAndFeelMethods
    {
    public:
        virtual void drawPathButton (juce::Graphics&, juce::Path&, juce::Button&, bool highlighted, bool down) = 0;

    protected:
        ~LookAndFeelMethods() = default;
    };

    SinglePathButton (const juce::String& name, const juce::Path& path);

    /** Takes the outline of an SVG or another image. Data that is no image gives an empty path. */
    SinglePathButton (const juce::String& name, const void* imageData, std::size_t imageDataSize);

    /** Sets all seven colours, the same for on and off. A hovered or pressed button is highlighted. */
    virtual void setColours (juce::Colour normal, juce::Colour highlight, juce::Colour disabled);

    virtual void setPath (const juce::Path& path);
    virtual void setPathJustification (juce::Justification justification);

    /** As fractions of the button's height (top, bottom) and width (left, right). */
    virtual void setRelativeMargins (juce::BorderSize<float> margins);

    virtual void setPreserveProportions (bool shouldPreserve);

    /** Draws the look-and-feel's button background under the path. */
    void setDrawButtonBackground (bool shouldDraw);

    /** The path as it is drawn now, in the button's coordinates. */
    virtual juce::Path& getPath() { return shape.path; }

    juce::Justification getPathJustification() const { return shape.pathJustification; }
    juce::BorderSize<float> getRelativeMargins() const { return shape.relativeMargins; }
    bool getPreserveProportions() const { return shape.preserveProportions; }

    void resized() override;

protected:
    /** A path, and the rules by which it is placed. */
    struct Shape
    {
        void fitInto (juce::Rectangle<int> bounds);

        juce::Path path;
        juce::Justification pathJustification = juce::Justification::centred;
        juce::BorderSize<float> relativeMargins {};
        bool preserveProportions = true;
    };

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    Shape shape;

private:
    bool drawButtonBackground = false;
};
} // namespace tarn
