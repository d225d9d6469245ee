/*
 * Supplies the window in which the OpenGL tests draw, and the means to look at single pixels of
 * the result. The test thread asks for frames and waits, while preRender counts them and runs the
 * test's own function. For a picture, takePicture prepares an image and raises a flag; postRender
 * then fills the image and lowers the flag. In software mode a component snapshot takes the place
 * of that exchange.
 */
#pragma once

#include "tarn/opengl/OpenGL2DComponent.h"
#include "tarn/opengl/OpenGLWithDirect2DFallback.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

namespace test
{
/** A black window with a renderer, whose picture can be taken in either mode. */
class Canvas : public juce::Component, public tarn::OpenGLWithDirect2DFallback<60>
{
public:
    Canvas (int width, int height, float minimumVersion = 3.2f) : OpenGLWithDirect2DFallback (*this, minimumVersion)
    {
        setSize (width, height);
        setOpaque (true);
        setVisible (true);
        addToDesktop (0);
    }

    // Rendering has to end while this class is still whole, because preRender and postRender use
    // its members.
    ~Canvas() override { stopRendering(); }

    void add (juce::Component& child, juce::Rectangle<int> bounds)
    {
        addAndMakeVisible (child);
        child.setBounds (bounds);
    }

    void onEachFrame (std::function<void()> function)
    {
        // The function is called from preRender, so it is replaced under the render lock and not
        // while a frame may be running it.
        const juce::ScopedLock scopedLock (getRenderLock());
        eachFrame = std::move (function);
    }

    void waitForFrames (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // The count is read before the request, so a frame that came earlier can't satisfy the
            // wait. It goes up in preRender, which means that the frame has begun, not that it is
            // finished.
            const int before = numFrames;
            triggerRepaint();
            EXPECT_TRUE (waitUntil ([&] { return numFrames > before; }));
        }
    }

    /** Repeats an action during continuous repainting. It asks for no frame, as that would stop this thread for it. */
    void duringFrames (
        int count, const std::function<void()>& action = [] {})
    {
        const int end = numFrames + count;
        EXPECT_TRUE (waitUntil (
            [&]
            {
                action();
                return numFrames >= end;
            }));
    }

    /** With OpenGL this holds only what the shaders drew, so one that didn't link leaves a gap. */
    juce::Image takePicture()
    {
        waitForFrames (3);

        if (! isOpenGLEnabled())
            return createComponentSnapshot (getLocalBounds());

        // The picture is in physical pixels: a canvas of 60 by 60 at a scale of 2 gives 120 by
        // 120. The software snapshot above keeps the logical size.
        const auto area = getLocalBounds() * getRenderingScale();
        // The image must be in place before the flag goes up, as postRender writes to it as soon
        // as it sees the flag.
        frame = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        wantsFrame = true;
        triggerRepaint();
        EXPECT_TRUE (waitUntil ([this] { return ! wantsFrame; }));
        return frame;
    }

    void paint (juce::Graphics& g) override
    {
        if (! isOpenGLEnabled())
            g.fillAll (juce::Colours::black);
    }

    juce::StringArray rejectedVersions;

private:
    void openGLNotSupported (const juce::String& version) override
    {
        EXPECT_TRUE (juce::MessageManager::existsAndIsCurrentThread());
        rejectedVersions.add (version);
    }

    void preRender() override
    {
        if (eachFrame != nullptr)
            eachFrame();

        ++numFrames;
    }

    void postRender() override
    {
        using namespace juce::gl;
        // This runs after each frame, so an OpenGL error in any test that uses the canvas makes
        // that test fail.
        EXPECT_EQ (glGetError(), GL_NO_ERROR);

        if (! wantsFrame)
            return;

        {
            const juce::Image::BitmapData pixels (frame, juce::Image::BitmapData::readWrite);

            for (int y = 0; y < pixels.height; ++y)
            {
                glReadPixels (0, pixels.height - 1 - y, pixels.width, 1, GL_BGRA, GL_UNSIGNED_BYTE,
                              pixels.getLinePointer (y));

                for (int x = 0; x < pixels.width; ++x)
                    reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y))->setAlpha (0xff);
            }
        }

        // Lowered only after the block above has closed the pixel data, since the waiting thread
        // then returns the image at once.
        wantsFrame = false;
    }

    std::function<void()> eachFrame;
    std::atomic<int> numFrames { 0 };
    std::atomic<bool> wantsFrame { false };
    juce::Image frame;
};

/** The largest difference in any channel. */
inline int distance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}

inline testing::AssertionResult shows (const juce::Image& picture, int x, int y, juce::Colour expected)
{
    const auto actual = picture.getPixelAt (x, y);

    // Alpha is left out of the distance, so a transparent black pixel passes for black.
    if (distance (actual, expected) <= 4)
        return testing::AssertionSuccess();

    return testing::AssertionFailure() << actual.toString() << " at " << x << ", " << y << ", not "
                                       << expected.toString();
}
} // namespace test
