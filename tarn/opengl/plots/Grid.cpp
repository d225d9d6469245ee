/*
 * Lays out a plot's grid lines as rectangles in pixels and turns them into quads for OpenGL. A
 * change of size or axis runs resized(), which stores the new rectangles under layoutLock and
 * raises a flag. The next prepareFrame() that gets the lock converts them into vertices. The
 * static functions are separate from this and produce series of values along a range.
 */
#include "tarn/opengl/plots/Grid.h"

namespace tarn
{
namespace
{
// Adds steps to the first value until one reaches the end, so a first value already there is
// returned alone. From 0 to 1 in steps of 0.3 it gives five values, the last about 1.2.
template <typename Step>
std::vector<float> walk (float first, float end, Step&& stepFrom)
{
    if (! std::isfinite (first) || ! std::isfinite (end))
        return {};

    std::vector<float> values { first };

    while (values.back() < end)
    {
        const auto next = values.back() + stepFrom (values.back());

        // Catches steps that are zero, negative or NaN, and those too small to change a float of
        // this size. Without it the loop would not end.
        if (! (next > values.back()))
            return {};

        values.push_back (next);
    }

    return values;
}
} // namespace

Grid::Grid (const Axis& xAxisToUse,
            const Axis& yAxisToUse,
            std::span<const float> xValuesToMark,
            std::span<const float> yValuesToMark,
            juce::Colour colour,
            float lineWidthInPixels)
    : OpenGL2DComponent (juce::gl::GL_TRIANGLES),
      xAxis (xAxisToUse),
      yAxis (yAxisToUse),
      xValues (xValuesToMark.begin(), xValuesToMark.end()),
      yValues (yValuesToMark.begin(), yValuesToMark.end()),
      lineColour (colour),
      lineWidth (lineWidthInPixels)
{
    setBufferUsage (juce::gl::GL_STATIC_DRAW);
    fragmentMainCode = "    vec4 lineColour = " + gl::colourToVec4 (lineColour)
                       + ";\n    outputColour = vec4(lineColour.rgb, lineColour.a);\n";

    // There are no rectangles yet, so this only makes the empty quad.
    updateVertices();
}

Grid::~Grid()
{
    // Has to come first, while the lock and the rectangles that prepareFrame() uses still exist.
    leaveRenderList();
}

void Grid::setXAxis (const Axis& newAxis)
{
    // Needs no lock, as updateVertices() reads the finished rectangles and not the axis.
    xAxis = newAxis;
    resized();
}

void Grid::setYAxis (const Axis& newAxis)
{
    yAxis = newAxis;
    resized();
}

std::vector<float> Grid::getXValuesPerPixel() const
{
    return createEvenlySpacedValues (xAxis, (size_t) getWidth());
}

std::vector<float> Grid::getYValuesPerPixel() const
{
    return createEvenlySpacedValues (yAxis, (size_t) getHeight());
}

std::vector<float> Grid::createEvenlySpacedValues (const Axis& axis, size_t count)
{
    const auto slope = axis.createSlope (count);
    return { slope.begin(), slope.end() };
}

std::vector<float> Grid::createLinearValues (juce::Range<float> range, float step)
{
    return walk (range.getStart(), range.getEnd(), [step] (float) { return step; });
}

std::vector<float> Grid::createLogarithmicValues (juce::Range<float> range, float base)
{
    if (! (base > 1.0f))
        return {};

    // The margin keeps a whole power such as 1000 from being rounded into the decade below.
    const auto unitOfDecade = [base = (double) base] (double value)
    { return (float) std::pow (base, std::floor (std::log (value) / std::log (base) + 1.0e-7)); };

    // The start is rounded to a multiple of the base: 24 becomes 20 for a base of 10. From 90 the
    // unit is 10, which leads to 100, and from there it is 100. A start of 4 rounds to 0, where
    // the unit is 0 too, so a range up to 100 comes out empty.
    return walk (std::round (range.getStart() / base) * base, range.getEnd(), unitOfDecade);
}

std::vector<juce::Rectangle<float>> Grid::getGridLineRectangles()
{
    const auto width = (float) getWidth(), height = (float) getHeight();

    const auto edgeOfLine = [this] (float position, float length)
    {
        // Centres the line on its position, then keeps it inside. With a length of 100 and a width
        // of 2, positions 0, 0.5 and 1 give edges at 0, 49 and 98.
        const auto edge = position * length - lineWidth / 2.0f;
        return edge >= 0.0f ? std::min (edge, length - lineWidth) : 0.0f;
    };

    std::vector<juce::Rectangle<float>> rectangles;

    for (const auto value : xValues)
        rectangles.emplace_back (edgeOfLine (xAxis.toNormalised (value), width), 0.0f, lineWidth, height);

    for (const auto value : yValues)
        rectangles.emplace_back (0.0f, edgeOfLine (yAxis.toNormalised (value), height), width, lineWidth);

    return rectangles;
}

void Grid::resized()
{
    // Worked out before taking the lock, to hold it only for the handover. Rectangles, bounds and
    // flag change together, so a frame cannot pair new lines with an old size.
    auto rectangles = getGridLineRectangles();

    {
        const juce::ScopedLock scopedLock (layoutLock);
        lineRectangles = std::move (rectangles);
        bounds = getLocalBounds().toFloat();
        verticesNeedUpdate = true;
    }

    repaint();
}

void Grid::prepareFrame()
{
    const juce::ScopedTryLock tryLock (layoutLock);

    // The order matters: the flag is cleared only with the lock held, so a frame that misses the
    // lock leaves the update to a later one.
    if (tryLock.isLocked() && std::exchange (verticesNeedUpdate, false))
        updateVertices();
}

void Grid::updateVertices()
{
    // Without lines there is still one empty quad, or prepareFrame() would never be called again.
    resizeVertexData (std::max<size_t> (1, lineRectangles.size()));

    for (size_t i = 0; i < lineRectangles.size(); ++i)
        gl::setQuadPositions (gl::toQuad (lineRectangles[i], bounds),
                              std::span (vertices).subspan (i * gl::floatsPerQuad));
}

void Grid::paintWithoutOpenGL (juce::Graphics& g)
{
    g.setColour (lineColour);

    for (const auto& rectangle : lineRectangles)
        g.fillRect (rectangle);
}
} // namespace tarn
