#pragma once

#include "tarn/opengl/Gradient.h"

namespace tarn
{
/** Fills its area with a gradient, whose points are proportions of the component with y upwards. */
class BackgroundGradient : public OpenGL2DComponent
{
public:
    explicit BackgroundGradient (const juce::ColourGradient& initialGradient);
    BackgroundGradient (juce::Colour top, juce::Colour bottom);
    ~BackgroundGradient() override;

    void setGradient (const juce::ColourGradient& newGradient);

    void resized() override;

protected:
    void paintWithoutOpenGL (juce::Graphics&) override;

private:
    Gradient gradient;
    juce::ColourGradient fallbackGradient;
};
} // namespace tarn
