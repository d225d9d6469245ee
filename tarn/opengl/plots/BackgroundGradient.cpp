/*
 * Fills the component with one full-size quad coloured by the attached gradient, and keeps a
 * juce::ColourGradient made from the same gradient for painting without OpenGL.
 */
#include "tarn/opengl/plots/BackgroundGradient.h"

namespace tarn
{
BackgroundGradient::BackgroundGradient (const juce::ColourGradient& initialGradient)
    : OpenGL2DComponent (juce::gl::GL_TRIANGLES),
      gradient (initialGradient)
{
    setBufferUsage (juce::gl::GL_STATIC_DRAW);
    resizeVertexData (1);
    gl::setFullScreenQuad (vertices);
    gradient.attachTo (*this);
}

BackgroundGradient::BackgroundGradient (juce::Colour top, juce::Colour bottom)
    : BackgroundGradient (juce::ColourGradient::vertical (bottom, 0.0f, top, 1.0f))
{}

BackgroundGradient::~BackgroundGradient()
{
    // The gradient is attached to this component and is destroyed after this body, so leaving
    // comes first.
    leaveRenderList();
}

void BackgroundGradient::setGradient (const juce::ColourGradient& newGradient)
{
    gradient = newGradient;
    resized();
}

void BackgroundGradient::resized()
{
    // Also reached through setGradient(), so the cached copy follows both the size and the stops.
    fallbackGradient = gradient.createColourGradient();
    repaint();
}

void BackgroundGradient::paintWithoutOpenGL (juce::Graphics& g)
{
    Gradient::setFill (g, fallbackGradient);
    g.fillAll();
}
} // namespace tarn
