/*
 * Builds the vertex and index arrays for quads and strips, and converts between proportions,
 * device coordinates and component pixels. The quad setters all end in writeCorners(), whose
 * corner order the triangle indices rely on. The functions that return vertices size a vector
 * first and then call the matching setter.
 */
#include "tarn/opengl/Geometry.h"

#include <numeric>

namespace tarn::gl
{
namespace
{
/** Writes each corner's position, followed by the same further attributes. */
void writeCorners (juce::Rectangle<float> quad, std::span<float> destination, std::initializer_list<float> attributes)
{
    // Four corners of two coordinates plus the attributes: 8 floats for positions alone, 24 with a
    // colour. A shorter span is left untouched, because the writes below don't check for its end.
    if (destination.size() < 4 * (2 + attributes.size()))
    {
        jassertfalse;
        return;
    }

    auto next = destination.begin();

    for (const auto corner : { quad.getTopLeft(), quad.getTopRight(), quad.getBottomRight(), quad.getBottomLeft() })
    {
        const auto position = toDevicePosition (corner);
        *next++ = position.x;
        *next++ = position.y;
        next = std::copy (attributes.begin(), attributes.end(), next);
    }
}
} // namespace

void fillIndices (std::vector<GLuint>& indices, size_t numElements, GLenum drawMode)
{
    if (drawMode == juce::gl::GL_TRIANGLES)
    {
        // Both triangles share the diagonal between corners 2 and 0. Each further quad adds 4, so
        // the second one gets 4, 5, 6, 7, 6, 4.
        constexpr std::array<GLuint, 6> corners { 0, 1, 2, 3, 2, 0 };
        indices.resize (corners.size() * numElements);

        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = (GLuint) (4 * (i / corners.size())) + corners[i % corners.size()];
    }
    else if (drawMode == juce::gl::GL_TRIANGLE_STRIP)
    {
        // Neighbouring segments share a pair of vertices, so 3 segments need 4 pairs, with the
        // indices 0 to 7.
        indices.resize (2 * numElements + 2);
        std::iota (indices.begin(), indices.end(), GLuint {});
    }
}

std::vector<GLuint> createQuadIndices (size_t numQuads)
{
    std::vector<GLuint> indices;
    fillIndices (indices, numQuads, juce::gl::GL_TRIANGLES);
    return indices;
}

void resizeVertices (std::vector<float>& vertices, size_t numElements, GLenum drawMode)
{
    // At two floats per vertex, 3 strip segments take 16 floats. assign() also overwrites whatever
    // the vector held before.
    vertices.assign (drawMode == juce::gl::GL_TRIANGLE_STRIP ? 4 * numElements + 4 : floatsPerQuad * numElements, 0.0f);
}

void setQuadPositions (juce::Rectangle<float> quad, std::span<float> destination)
{
    writeCorners (quad, destination, {});
}

std::vector<float> createQuadPositions (juce::Rectangle<float> quad)
{
    std::vector<float> vertices (floatsPerQuad);
    setQuadPositions (quad, vertices);
    return vertices;
}

void setFullScreenQuad (std::span<float> destination)
{
    setQuadPositions ({ 1.0f, 1.0f }, destination);
}

void setQuad (juce::Rectangle<float> quad, std::span<float> destination, float r, float g, float b, float a)
{
    writeCorners (quad, destination, { r, g, b, a });
}

void setQuadColour (juce::Rectangle<float> quad, std::span<float> destination, juce::Colour colour)
{
    setQuad (quad, destination, colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(),
             colour.getFloatAlpha());
}

void setQuadWhite (juce::Rectangle<float> quad, std::span<float> destination)
{
    setQuadColour (quad, destination, juce::Colours::white);
}

std::vector<float> createWhiteQuad (juce::Rectangle<float> quad)
{
    std::vector<float> vertices (floatsPerColouredQuad);
    setQuadWhite (quad, vertices);
    return vertices;
}

juce::Rectangle<float> toQuad (juce::Rectangle<float> area, juce::Rectangle<float> bounds)
{
    // An empty size must not become a divisor. Otherwise position and size are scaled alike: x 50
    // and width 100 in bounds 200 wide become 0.25 and 0.5. The origin of the bounds is not
    // subtracted.
    return bounds.isEmpty() ? juce::Rectangle<float>() : area / juce::Point (bounds.getWidth(), bounds.getHeight());
}

juce::Point<float> toProportions (juce::Point<float> devicePosition)
{
    return { toProportionX (devicePosition.x), toProportionY (devicePosition.y) };
}

juce::Point<float> toDevicePosition (juce::Point<float> proportions)
{
    // Flips y as well as scaling: (0, 0) becomes (-1, 1) and (1, 1) becomes (1, -1).
    return { 2.0f * proportions.x - 1.0f, 1.0f - 2.0f * proportions.y };
}

juce::Point<float> toComponentPosition (juce::Point<float> devicePosition, const juce::Component& component)
{
    return toProportions (devicePosition) * juce::Point (component.getWidth(), component.getHeight()).toFloat();
}
} // namespace tarn::gl
