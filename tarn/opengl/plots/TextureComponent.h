#pragma once

#include "tarn/opengl/OpenGL2DComponent.h"

namespace tarn
{
/** Shows an image, stretched over its whole area. */
class TextureComponent : public OpenGL2DComponent
{
public:
    /** The image's size in pixels, and OpenGL's values for filtering and wrapping, such as GL_LINEAR and GL_REPEAT. */
    TextureComponent (int width, int height, int filterToUse, int wrapToUse);
    ~TextureComponent() override;

    /** What is drawn into it, from any thread, shows with the next frame. */
    TextureImage& getImage() noexcept { return image; }

protected:
    void paintWithoutOpenGL (juce::Graphics&) override;
    void prepareFrame() override;
    void finishFrame() override;
    void openGLInitialised (juce::OpenGLContext&) override;
    void openGLClosing (juce::OpenGLContext&) override;

private:
    TextureImage image;
    const int filter, wrap;
};
} // namespace tarn
