/*
 * Shows a level as a thin arc, through a fragment shader or, without OpenGL, through
 * dial::paintRing(). Both routes share the proportion that draw() stores and the opacities that
 * setAlphaFunction() turns into vertex colours and a gradient.
 */
#include "Common/dial/CircularMeter.h"

#include "Common/dial/Dial.h"

namespace Common
{
namespace
{
// Has to be high enough for the straight outer edges to clear the ring. At 314 / 16 degrees a
// segment, they dip to about 0.985 in device coordinates, while the ring fades out at 2 * (0.478 +
// 0.005) = 0.966. With 8 segments they would dip to 0.942 and cut into it.
constexpr int numSegments = 16;
constexpr juce::Range vertexRadii { 0.92f, 1.0f };

// Proportions of the width: for OpenGL, and for painting without it.
constexpr float innerEdge = 0.465f, outerEdge = 0.478f;
constexpr float paintedDiameter = 0.96f, paintedThickness = 0.01f;

constexpr auto levelCode = R"(
    alpha *= 1.0 - smoothstep (level0to1, level0to1 + angTransition, angle01);
    outputColour = vec4 (colour.rgb, colour.a * alpha);
)";
} // namespace

CircularMeter::CircularMeter (tarn::Axis axisToUse, juce::Colour colourToUse, Direction direction)
    : DialLayer ("level0to1", 1.0f),
      axis (std::move (axisToUse)),
      colour (colourToUse),
      mirrored (direction == Direction::counterClockwise)
{
    beginRingShader (innerEdge, outerEdge, mirrored);
    fragmentPreludeCode << "uniform float level0to1;\n";
    // Appended after beginRingShader(), which assigns the main code and would discard anything
    // added earlier.
    fragmentMainCode << levelCode;

    setAlphaFunction ([] (float) { return 1.0f; });
}

void CircularMeter::draw (float value)
{
    const auto level = axis.toNormalised (value);
    const auto hasMoved = level != getProportion();
    setProportion (level);

    // OpenGL picks up the stored proportion with its next frame, so a repaint is needed just for
    // the other route.
    if (hasMoved && ! isDrawnByOpenGL())
        repaintAsync();
}

void CircularMeter::setAlphaFunction (const std::function<float (float)>& alphaFunction)
{
    const auto colourAt = [&] (float position)
    { return colour.withAlpha (juce::jlimit (0.0f, 1.0f, alphaFunction (position))); };

    // The vertices run clockwise, so a mirrored arc reads its opacities backwards: the vertex at
    // 0.25 takes the one for 0.75. The gradient stays unmirrored, because paintRing() does the
    // mirroring itself.
    setArcVertices (numSegments, vertexRadii,
                    [&] (float position) { return colourAt (mirrored ? 1.0f - position : position); });

    // The length only sets how fine the gradient's lookup table is.
    gradient = juce::ColourGradient::horizontal (colourAt (0.0f), 0.0f, colourAt (1.0f), 100.0f);

    for (int i = 1; i < numSegments; ++i)
        gradient.addColour ((double) i / numSegments, colourAt ((float) i / numSegments));

    repaint();
}

void CircularMeter::paintWithoutOpenGL (juce::Graphics& g)
{
    const auto width = (float) getWidth(), thickness = width * paintedThickness;
    // paintRing() fades out 1 pixel beyond half the thickness, and the 1 makes room for that. At a
    // width of 100 the radius is 46.5 and the fade ends at 48, half the painted diameter.
    const auto midRadius = (width * paintedDiameter - thickness) / 2.0f - 1.0f;

    dial::paintRing (g, meterImage, { getLocalBounds(), midRadius, thickness, mirrored }, getProportion(), gradient,
                     juce::Colours::transparentBlack);
}
} // namespace Common
