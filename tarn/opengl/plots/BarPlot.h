#pragma once

#include "tarn/opengl/OpenGL2DComponent.h"

#include <functional>
#include <vector>

namespace tarn
{
/** A level bar: a rectangle whose length follows a value, with an optional head in a colour of its own at its end.

    Values may be set from any thread.
*/
class BarPlot : public OpenGL2DComponent, public juce::SettableTooltipClient
{
public:
    /** The way in which the bar grows. */
    enum class Orientation : std::int32_t
    {
        upwards,
        downwards,
        leftwards,
        rightwards
    };

    struct Options
    {
        /** Only its stops count: from 0 at the bar's base to 1 at its full length. They show through the bar's colour.
         */
        juce::ColourGradient gradient {};
        juce::Colour colour {};
        Orientation orientation = Orientation::upwards;

        float headSize = 0.0f; ///< As a proportion of the full length. 0 draws no head.
        juce::Colour headColour {};

        float spacing = 0.0f;  ///< Between neighbouring bars, as a proportion of the extent across them.
        bool reversed = false; ///< Lays several bars out from the last to the first.
    };

    explicit BarPlot (const Options& optionsToUse);
    ~BarPlot() override;

    /** A bar plot that lets mouse clicks through. */
    static std::unique_ptr<BarPlot> createBarPlot (const Options& options);

    /** Turn values into a length from 0 to 1, and into the bar's colour. Replace them before the first value is set. */
    std::function<float (float)> valueToProportion;
    std::function<juce::Colour (float)> valueToColour;

    /** Shows one bar across the whole plot. */
    void setValue (float value) { setValue (value, value); }
    void setValue (float value, float colourValue);

    /** Sets one of several bars that stand side by side. */
    void setValue (float proportion, juce::Colour colour, size_t index, size_t count);

    /** Message thread. With OpenGL the stops stay at the positions that the plot was built with. */
    void setHeadColour (juce::Colour colour);
    void setGradientPosition (int index, double position);
    void setGradientColour (int index, juce::Colour colour);

    /** The fragment shader's declarations and main code, for the varying that carries the vertices' colour. */
    juce::StringArray createShaderCode (const juce::String& varyingName) const;

    void resized() override;

protected:
    void paintWithoutOpenGL (juce::Graphics&) override;

private:
    struct Bar
    {
        float proportion = 0.0f;
        juce::Colour colour;
        juce::Rectangle<float> area, headArea;
    };

    bool hasHead() const noexcept { return options.headSize > 0.0f; }
    size_t getQuadsPerBar() const noexcept { return hasHead() ? 2 : 1; }
    bool growsTowardsOrigin() const noexcept;

    void setNumBars (size_t count);
    void updateBar (size_t index);
    void gradientChanged();
    void updateFallbackGradient();

    Options options;
    std::vector<Bar> bars;
    juce::Rectangle<float> bounds;
    juce::ColourGradient fallbackGradient;
};
} // namespace tarn
