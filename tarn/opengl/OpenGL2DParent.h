#pragma once

#include "tarn/opengl/OpenGL2DComponent.h"

namespace tarn
{
/** The base of components that only group OpenGL children. It takes part in each frame, but draws nothing. */
class OpenGL2DParent : public OpenGL2DComponent
{
public:
    OpenGL2DParent() : OpenGL2DComponent (juce::gl::GL_TRIANGLES)
    {
        // Only a component with vertices has prepareFrame() and finishFrame() called.
        vertices = { 0.0f };
        indices = { 0 };
    }

    ~OpenGL2DParent() override { leaveRenderList(); }

protected:
    void drawElements() override {}
};
} // namespace tarn
