/*
 * Builds the triangles and shader code for a layer of the dial. The constructor declares the
 * vertex colour and a uniform that turns the stored proportion into an angle. setArcVertices()
 * lays down a rough band of triangles, and the code from beginRingShader() trims it to a smooth
 * ring, so the geometry just has to be large enough to contain that ring.
 */
#include "Common/dial/DialLayer.h"

#include "Common/dial/Dial.h"
#include "tarn/opengl/ShaderCode.h"

namespace Common
{
namespace
{
// Runs from 23 to 337 degrees, 2 degrees past the travel at either end, so that the shader and not
// the edge of a triangle decides where the arc stops.
constexpr float arcStart = juce::degreesToRadians (23.0f), arcLength = juce::degreesToRadians (314.0f);

constexpr auto ringConstants = R"(
const float transition = 0.005;
const float angTransition = 0.001;
const float pi = 3.1415927;
const float epsilon = 0.001;
)";

// Leaves the far end of the arc uncut; appended code has to limit it. The angle is 0.5 at the top
// and 0.75 on the right, and a rotSwitch of -1 swaps right and left.
constexpr auto ringCode = R"(
    float dist = distance (vec2 (0.5, 0.5), vec2 (x, y));
    float alpha = smoothstep (innerEdge, innerEdge + transition, dist)
                  * (1.0 - smoothstep (outerEdge, outerEdge + transition, dist));

    if (alpha < epsilon)
        discard;

    float angle01 = (atan (rotSwitch * (x - 0.5), y - 0.5) + pi) / (2.0 * pi);
    alpha *= smoothstep (minAngle01, minAngle01 + angTransition, angle01);
)";
} // namespace

DialLayer::DialLayer (const juce::String& angleUniform, float unitsPerTurn) : OpenGL2DComponent (juce::gl::GL_TRIANGLES)
{
    setInterceptsMouseClicks (false, false);
    setBufferUsage (juce::gl::GL_STATIC_DRAW);

    addAttribute ("colourIn", 4);
    vertexPreludeCode = "attribute vec4 colourIn;\nvarying vec4 colour;\n";
    vertexMainCode = "    colour = colourIn;\n";
    fragmentPreludeCode = "varying vec4 colour;\n";

    // The value is read from the atomic when the uniform is set. Half the travel gives 0.5 turns,
    // or pi with two pi units per turn.
    addUniform (
        angleUniform,
        [this, unitsPerTurn] (Uniform* uniform) { uniform->set (dial::toTurns (proportion) * unitsPerTurn); }, true);
}

void DialLayer::addVertex (juce::Point<float> position, juce::Colour colour)
{
    // The order has to match the attributes: two floats of position, then the four of colourIn.
    vertices.insert (vertices.end(), { position.x, position.y, colour.getFloatRed(), colour.getFloatGreen(),
                                       colour.getFloatBlue(), colour.getFloatAlpha() });
}

// Takes the lock itself, so that rendering does not meet a half-built band. numSegments must be at
// least 1, as the positions are divided by it. 16 segments make 34 vertices and 32 triangles.
void DialLayer::setArcVertices (GLuint numSegments,
                                juce::Range<float> radii,
                                const std::function<juce::Colour (float)>& colourAt)
{
    const juce::ScopedLock scopedLock (getLock());
    vertices.clear();
    indices.clear();

    for (GLuint station = 0; station <= numSegments; ++station)
    {
        const auto position = (float) station / (float) numSegments;
        const auto angle = arcStart + position * arcLength;
        // Angle 0 points straight down and 90 degrees to the left, which makes the stations run
        // clockwise.
        const juce::Point direction (-std::sin (angle), -std::cos (angle));
        const auto colour = colourAt (position);

        addVertex (direction * radii.getStart(), colour);
        addVertex (direction * radii.getEnd(), colour);
    }

    // Even indices lie on the inner radius and odd ones on the outer. The first segment is made of
    // the triangles 1, 0, 3 and 0, 2, 3.
    for (GLuint i = 0; i < 2 * numSegments; i += 2)
        indices.insert (indices.end(), { i + 1, i, i + 3, i, i + 2, i + 3 });
}

void DialLayer::beginRingShader (float innerEdge, float outerEdge, bool mirrored)
{
    using tarn::gl::createConstantDeclaration;

    fragmentPreludeCode << ringConstants << createConstantDeclaration ("innerEdge", innerEdge)
                        << createConstantDeclaration ("outerEdge", outerEdge)
                        << createConstantDeclaration ("minAngle01", dial::startTurns)
                        << createConstantDeclaration ("maxAngle01", dial::endTurns)
                        << createConstantDeclaration ("rotSwitch", mirrored ? -1.0f : 1.0f);
    // Replaces the main code, while the prelude above is extended to keep the declaration of the
    // colour.
    fragmentMainCode = ringCode;
}
} // namespace Common
