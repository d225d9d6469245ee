#pragma once

#include "tarn/core/axes/Axis.h"
#include "tarn/opengl/OpenGL2DComponent.h"

#include <span>
#include <vector>

namespace tarn
{
/** The grid lines of a plot: a vertical one for each x value, and a horizontal one for each y value. Position 0 of the
   y axis is the top edge. */
class Grid : public OpenGL2DComponent
{
public:
    Grid (const Axis& xAxisToUse,
          const Axis& yAxisToUse,
          std::span<const float> xValuesToMark,
          std::span<const float> yValuesToMark,
          juce::Colour colour,
          float lineWidthInPixels);

    ~Grid() override;

    void setXAxis (const Axis& newAxis);
    void setYAxis (const Axis& newAxis);

    /** The value at each column or row of pixels. */
    std::vector<float> getXValuesPerPixel() const;
    std::vector<float> getYValuesPerPixel() const;

    /** The values at evenly spaced positions, from one end of the axis to the other. */
    static std::vector<float> createEvenlySpacedValues (const Axis& axis, size_t count);

    /** These end with the first value at or beyond the end of the range, and are empty if they would never reach it.
       The logarithmic ones go 20, 30, ... 90, 100, 200 ... for a base of 10. */
    static std::vector<float> createLinearValues (juce::Range<float> range, float step);
    static std::vector<float> createLogarithmicValues (juce::Range<float> range, float base);

    /** In pixels, the vertical lines first. A line at the edge is moved just inside. */
    virtual std::vector<juce::Rectangle<float>> getGridLineRectangles();

    void resized() override;

protected:
    void prepareFrame() override;
    void paintWithoutOpenGL (juce::Graphics&) override;

private:
    void updateVertices();

    Axis xAxis, yAxis;
    const std::vector<float> xValues, yValues;
    const juce::Colour lineColour;
    const float lineWidth;

    // A lock of their own, which the render thread only tries: a frame never waits for a new layout.
    juce::CriticalSection layoutLock;
    std::vector<juce::Rectangle<float>> lineRectangles;
    juce::Rectangle<float> bounds;
    bool verticesNeedUpdate = false;
};
} // namespace tarn
