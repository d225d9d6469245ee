#pragma once

#include "tarn/opengl/OpenGL2D.h"

namespace tarn
{
/** A renderer whose components keep moving while OpenGL is off: a timer then runs the steps that precede a frame, and
    the components repaint themselves when their data change. */
template <int framesPerSecond>
class OpenGLWithDirect2DFallback : public OpenGL2D
{
public:
    using OpenGL2D::OpenGL2D;

    ~OpenGLWithDirect2DFallback() override { OpenGLWithDirect2DFallback::stopRendering(); }

    void setOpenGLEnabled (bool shouldBeEnabled) override
    {
        direct2DTimer.stopTimer();
        OpenGL2D::setOpenGLEnabled (shouldBeEnabled);

        if (! shouldBeEnabled)
            direct2DTimer.startTimer (1000 / framesPerSecond);
    }

    void stopRendering() override
    {
        direct2DTimer.stopTimer();
        OpenGL2D::stopRendering();
    }

private:
    struct Direct2DTimer final : juce::Timer
    {
        explicit Direct2DTimer (OpenGL2D& ownerToUse) : owner (ownerToUse) {}
        void timerCallback() override { owner.prepareFrameWithoutOpenGL(); }

        OpenGL2D& owner;
    };

    Direct2DTimer direct2DTimer { *this };
};
} // namespace tarn
