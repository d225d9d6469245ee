#pragma once

#include "tarn/opengl/FPSDetector.h"
#include "tarn/opengl/detail/OrderedChildren.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <functional>
#include <vector>

namespace tarn
{
/** Draws every OpenGL2DComponent below a target component, and lets JUCE paint the ordinary components on top.

    It is meant to be a base class of its target, listed after juce::Component. The destructor of the derived class must
    begin with stopRendering(), since the render thread uses its overrides and its children.

    The graphics driver is left alone until the target is in a window, so that a user who has switched OpenGL off never
    loads it. Members belong to the message thread unless they say otherwise.
*/
class OpenGL2D : public juce::OpenGLRenderer, public FPSDetector::Listener
{
public:
    /** In OpenGL's window coordinates: physical pixels, counted from the bottom left. */
    struct ViewportAndScissor
    {
        juce::Rectangle<int> viewport, scissor;
    };

    OpenGL2D (juce::Component& targetComponent, float minimumOpenGLVersion);
    ~OpenGL2D() override;

    /** Switches between OpenGL and painting with juce::Graphics. OpenGL is on to begin with. */
    virtual void setOpenGLEnabled (bool shouldBeEnabled);

    /** Any thread. */
    bool isOpenGLEnabled() const noexcept { return openGLEnabled; }

    /** Waits for the frame in progress and draws no further one. */
    virtual void stopRendering();

    float getMinimumVersion() const noexcept { return minimumVersion; }

    /** What the driver calls its version, or "<invalid>" before it has been asked. */
    juce::String getVersionText() const;

    /** Any thread. The colour that each frame is cleared with. */
    void setBackgroundColour (juce::Colour colour) noexcept { backgroundColour = colour; }

    /** Any thread. Physical pixels for each logical one. */
    double getRenderingScale() const noexcept { return renderingScale; }

    void triggerRepaint();
    void startContinuousRepainting();

    /** Held throughout each frame. Take it to replace or delete something that preRender() uses. */
    const juce::CriticalSection& getRenderLock() const noexcept { return orderedChildren.getLock(); }

    /** The steps before and after a frame, for whoever drives the components while OpenGL is off. */
    void prepareFrameWithoutOpenGL();
    void finishFrameWithoutOpenGL();

    static juce::Rectangle<int> getAreaInTarget (const juce::Component& target, const juce::Component& component);

    /** The component's area, moved and shrunk to fit into its parent. */
    static juce::Rectangle<int>
    getViewportForComponent (const juce::Component& target, const juce::Component& component, double scale);

    /** The part of the component that lies inside all of its ancestors. */
    static juce::Rectangle<int>
    getScissorForComponent (const juce::Component& target, const juce::Component& component, double scale);

    static ViewportAndScissor
    getViewportAndScissorForComponent (const juce::Component& target, const juce::Component& component, double scale);

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

protected:
    /** Message thread. The driver is missing or too old, and OpenGL is about to be switched off. */
    virtual void openGLNotSupported (const juce::String& /*versionText*/) {}

    /** Render thread. */
    virtual void openGLContextInitialised (juce::OpenGLContext&) {}

    /** Render thread. */
    void frameRateChanged (float /*newRate*/) override {}

    /** Before and after the components are drawn: on the render thread, or on the message thread without OpenGL. */
    virtual void preRender() {}
    virtual void postRender() {}

private:
    friend class OpenGL2DComponent;
    friend class gl::detail::OrderedChildren;

    struct WindowWatcher;

    void attachIfPossible();
    bool acceptVersion (const juce::String& text);
    void reportNotSupported();
    void catchUpWithComponentTree();
    void initialiseNewComponents();
    void deleteAbandonedObjects();
    bool isContextCurrent() const;
    static juce::String checkGLFunctionsLoaded();

    juce::Component& target;
    const float minimumVersion;
    std::atomic<bool> openGLEnabled { true }, failureToReport { false };
    std::atomic<juce::Colour> backgroundColour { juce::Colours::black };
    std::atomic<double> renderingScale { 1.0 };
    juce::OpenGLContext openGLContext;
    FPSDetector fpsDetector;

    // Guarded by the render lock.
    juce::String versionText { "<invalid>" };
    bool contextIsUsable = false, firstFrameRendered = false;
    std::vector<bool> textureUnitsInUse;
    std::vector<std::function<void()>> pendingDeletions;

    gl::detail::OrderedChildren orderedChildren;
    std::unique_ptr<WindowWatcher> windowWatcher;

    JUCE_DECLARE_NON_COPYABLE (OpenGL2D)
};
} // namespace tarn
