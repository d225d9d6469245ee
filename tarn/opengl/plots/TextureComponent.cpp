/*
 * Draws one image over the component, through a texture when OpenGL is rendering and through
 * juce::Graphics otherwise. The quad is set once, in the constructor, and stays the same at every
 * size. The texture is created and released with the OpenGL context, and bound only around each
 * frame.
 */
#include "tarn/opengl/plots/TextureComponent.h"

namespace tarn
{
TextureComponent::TextureComponent (int width, int height, int filterToUse, int wrapToUse)
    : OpenGL2DComponent (juce::gl::GL_TRIANGLES),
      image (width, height, juce::Colours::transparentBlack),
      filter (filterToUse),
      wrap (wrapToUse)
{
    resizeVertexData (1);
    gl::setFullScreenQuad (vertices);

    // JUCE's pixels are premultiplied, and the renderer blends straight alpha.
    fragmentInitCode = "uniform sampler2D texSampler;\n";
    // The lower limit avoids a division by zero where the image is transparent. White at half
    // opacity is stored as 0.5 in all four channels and comes out as 1 with an alpha of 0.5.
    fragmentMainCode = "vec4 outputColour = texture2D (texSampler, posNorm);\n"
                       "outputColour.rgb /= max (outputColour.a, 0.001);\n";

    addUniform (
        "texSampler", [this] (Uniform* uniform) { image.setSampler (*uniform); }, true);
}

TextureComponent::~TextureComponent()
{
    leaveRenderList();
}

void TextureComponent::paintWithoutOpenGL (juce::Graphics& g)
{
    // Keeps hard pixel edges here too, as GL_NEAREST does.
    if (filter == (int) juce::gl::GL_NEAREST)
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    g.setOpacity (1.0f);
    image.draw (g, getLocalBounds().toFloat());
}

void TextureComponent::prepareFrame()
{
    if (isRendering())
        image.bindTexture();
    else
        repaint();
}

void TextureComponent::finishFrame()
{
    // The same condition as in prepareFrame(), so that only a bound texture is unbound.
    if (isRendering())
        image.unbindTexture();
}

void TextureComponent::openGLInitialised (juce::OpenGLContext&)
{
    // Wrap comes before filter here, the reverse of the constructor. Both are ints, so the
    // compiler would not notice a swap.
    createTexture (image, wrap, filter);
}

void TextureComponent::openGLClosing (juce::OpenGLContext&)
{
    releaseTexture (image);
}
} // namespace tarn
