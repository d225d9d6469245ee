#pragma once

#include <juce_opengl/juce_opengl.h>

#include <span>
#include <vector>

/** Writing vertices and indices.

    Device coordinates run from -1 to 1 with y upwards. A quad is given in proportions of the component, from 0 to 1
   with y downwards, and written clockwise from its top left corner.
*/
namespace tarn::gl
{
constexpr size_t floatsPerQuad = 8;
constexpr size_t floatsPerColouredQuad = 24;

/** Indices for so many quads (GL_TRIANGLES) or strip segments (GL_TRIANGLE_STRIP). Other modes change nothing. */
void fillIndices (std::vector<GLuint>& indices, size_t numElements, GLenum drawMode);
std::vector<GLuint> createQuadIndices (size_t numQuads);

/** Zeros for the positions of so many quads or strip segments. */
void resizeVertices (std::vector<float>& vertices, size_t numElements, GLenum drawMode);

/** Four vertices of x and y. */
void setQuadPositions (juce::Rectangle<float> quad, std::span<float> destination);
std::vector<float> createQuadPositions (juce::Rectangle<float> quad);
void setFullScreenQuad (std::span<float> destination);

/** Four vertices of x, y, red, green, blue and alpha. */
void setQuad (juce::Rectangle<float> quad, std::span<float> destination, float r, float g, float b, float a);
void setQuadColour (juce::Rectangle<float> quad, std::span<float> destination, juce::Colour colour);
void setQuadWhite (juce::Rectangle<float> quad, std::span<float> destination);
std::vector<float> createWhiteQuad (juce::Rectangle<float> quad);

/** An area in pixels as a quad of a component with these local bounds. Empty if they are. */
juce::Rectangle<float> toQuad (juce::Rectangle<float> area, juce::Rectangle<float> bounds);

constexpr float toProportionX (float deviceX)
{
    return (deviceX + 1.0f) * 0.5f;
}

constexpr float toProportionY (float deviceY)
{
    return (1.0f - deviceY) * 0.5f;
}

juce::Point<float> toProportions (juce::Point<float> devicePosition);
juce::Point<float> toDevicePosition (juce::Point<float> proportions);
juce::Point<float> toComponentPosition (juce::Point<float> devicePosition, const juce::Component& component);
} // namespace tarn::gl
