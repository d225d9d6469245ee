#pragma once

#include "tarn/opengl/OpenGL2DComponent.h"

#include <atomic>
#include <functional>

namespace Common
{
/** One OpenGL-drawn layer of the dial: fixed, coloured triangles, and a uniform that tells the shaders an angle.
    Both shaders see the vertex colour as `colour`. It lets the mouse through.
*/
class DialLayer : public tarn::OpenGL2DComponent
{
public:
    ~DialLayer() override { leaveRenderList(); }

    /** Any thread. A proportion of the dial's travel, which the next frame shows. */
    void setProportion (float newProportion) noexcept { proportion = newProportion; }
    float getProportion() const noexcept { return proportion; }

protected:
    /** @param unitsPerTurn  1 for a uniform in turns, two pi for one in radians */
    DialLayer (const juce::String& angleUniform, float unitsPerTurn);

    /** Hold the lock. The position is in device coordinates. */
    void addVertex (juce::Point<float> position, juce::Colour colour);

    /** Replaces the triangles with a coarse band that reaches a little beyond both ends of the travel. The radii are
        in device coordinates, and the function is given positions from 0 to 1, clockwise. */
    void
    setArcVertices (GLuint numSegments, juce::Range<float> radii, const std::function<juce::Colour (float)>& colourAt);

    /** Has the fragment shader cut a smooth ring out of that band, between edges that are proportions of the width.
        Code that is appended sets `outputColour` from `alpha` and from `angle01`, which is in turns. */
    void beginRingShader (float innerEdge, float outerEdge, bool mirrored);

private:
    std::atomic<float> proportion { 0.0f };
};
} // namespace Common
