/*
 * Supplies the vertices and shader code of the knob's two OpenGL layers. The ring's vertices carry
 * the gradient, and its fragment code changes to the rail colour past knobAngle, so a new value
 * needs no new vertices. The handle and its shadow are laid out once, pointing down, and turned in
 * the vertex shader.
 */
#include "Common/dial/HugeKnobLayers.h"

#include "tarn/opengl/Geometry.h"
#include "tarn/opengl/ShaderCode.h"

namespace Common
{
namespace
{
constexpr GLuint numRingSegments = 32;
constexpr juce::Range ringVertexRadii { 0.9f, 1.1f };
// The difference of 0.04 equals ringThickness in HugeKnob.cpp; change both together to keep the
// two ways of drawing alike.
constexpr float ringInnerEdge = 0.455f, ringOuterEdge = 0.495f;

constexpr auto ringCode = R"(
    vec4 ringColour = mix (colour, railColour, smoothstep (knobAngle, knobAngle + angTransition, angle01));
    alpha *= 1.0 - smoothstep (maxAngle01 - angTransition, maxAngle01, angle01);
    outputColour = vec4 (ringColour.rgb, ringColour.a * alpha);
)";

/** The corners of a rectangle in order, as proportions of the knob while the handle points straight down. */
using Corners = std::array<juce::Point<float>, 4>;

constexpr Corners makeCorners (float left, float top, float right, float bottom)
{
    return { { { left, top }, { right, top }, { right, bottom }, { left, bottom } } };
}

constexpr auto handle = makeCorners (0.4935f, 0.86f, 0.5065f, 1.0f);
// Lies 0.001 inside the handle's edges, so that no gap opens between handle and shadow;
// shadowOutside lies 0.01 beyond them.
constexpr auto shadowInside = makeCorners (0.4945f, 0.861f, 0.5055f, 0.999f);
constexpr auto shadowOutside = makeCorners (0.4835f, 0.85f, 0.5165f, 1.01f);
constexpr juce::uint32 shadowColour = 0xb2000000;

// A quarter turn takes (0, -1), the bottom in device coordinates, to (-1, 0), the left, so growing
// angles turn clockwise.
constexpr auto rotationCode = R"(
    float s = sin (knobAngle);
    float c = cos (knobAngle);
    outputPosition = vec2 (c * position.x + s * position.y, c * position.y - s * position.x);
)";
} // namespace

HugeKnobGLRing::HugeKnobGLRing (juce::Colour railColour) : DialLayer ("knobAngle", 1.0f)
{
    beginRingShader (ringInnerEdge, ringOuterEdge, false);
    fragmentPreludeCode << "uniform float knobAngle;\n"
                        << "const vec4 railColour = " << tarn::gl::colourToVec4 (railColour) << ";\n";
    fragmentMainCode << ringCode;

    setGradient (juce::ColourGradient::horizontal (railColour, 0.0f, railColour, 1.0f));
}

void HugeKnobGLRing::setGradient (const juce::ColourGradient& gradient)
{
    setArcVertices (numRingSegments, ringVertexRadii,
                    [&] (float position) { return gradient.getColourAtPosition (position); });
}

HugeKnobGLIndicator::HugeKnobGLIndicator() : DialLayer ("knobAngle", juce::MathConstants<float>::twoPi)
{
    vertexPreludeCode << "uniform float knobAngle;\n";
    vertexMainCode << rotationCode;
    fragmentMainCode = "    outputColour = colour;\n";

    const auto add = [this] (juce::Point<float> corner, juce::Colour colour)
    { addVertex (tarn::gl::toDevicePosition (corner), colour); };

    // Each pass makes one side of the frame, dark inside and transparent outside; the modulo joins
    // corner 3 to corner 0.
    for (std::size_t side = 0; side < shadowInside.size(); ++side)
    {
        const auto next = (side + 1) % shadowInside.size();
        add (shadowInside[side], juce::Colour (shadowColour));
        add (shadowInside[next], juce::Colour (shadowColour));
        add (shadowOutside[next], juce::Colours::transparentBlack);
        add (shadowOutside[side], juce::Colours::transparentBlack);
    }

    // Added last so that it covers the shadow's inner edge. The 16 shadow vertices and these 4
    // make five quads.
    for (const auto& corner : handle)
        add (corner, juce::Colours::white);

    indices = tarn::gl::createQuadIndices (shadowInside.size() + 1);
}
} // namespace Common
