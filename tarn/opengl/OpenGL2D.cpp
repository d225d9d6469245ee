/*
 * Runs the OpenGL rendering of a target component and its ordered children, with separate frame
 * steps for when OpenGL is off. attachIfPossible() attaches the context once OpenGL is enabled and
 * the target has a window. JUCE then calls newOpenGLContextCreated(), renderOpenGL() for each
 * frame and openGLContextClosing() at the end. The render lock guards what these callbacks share
 * with other threads, and a failure reaches the message thread through a flag and an asynchronous
 * update.
 */
#include "tarn/opengl/OpenGL2D.h"

#include "tarn/opengl/OpenGL2DComponent.h"
#include "tarn/opengl/detail/DriverProbe.h"

namespace tarn
{
using namespace juce::gl;

namespace
{
constexpr int minimumNumTextureUnits = 42;
constexpr int numTextureUnitsLeftToJuce = 2;

/** Dense displays need fewer samples. */
juce::OpenGLPixelFormat choosePixelFormat (int maxNumSamples)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    // A scale of 1 gives 8 samples, 2 gives 4 and 3 gives 2. The scale is cut to a whole number
    // first, so 1.5 still gives 8. The driver's maximum is applied afterwards.
    const auto numSamples = display != nullptr ? 8 / std::max (1, (int) display->scale) : 1;

    juce::OpenGLPixelFormat pixelFormat (8, 8, 16, 0);
    pixelFormat.multisamplingLevel = (juce::uint8) std::min (numSamples, maxNumSamples);
    return pixelFormat;
}

// OpenGL counts y from the bottom, so the distance below the area becomes its y. In a target 100
// high at scale 2, an area from y 10 to 30 gets the y 140 and the height 40.
juce::Rectangle<int> toWindowCoordinates (juce::Rectangle<int> area, const juce::Component& target, double scale)
{
    const auto scaled = [scale] (int length) { return juce::roundToInt (length * scale); };
    return { scaled (area.getX()), scaled (target.getHeight() - area.getBottom()), scaled (area.getWidth()),
             scaled (area.getHeight()) };
}
} // namespace

/** Attaches the context once the target has a window, and brings failures to the message thread. */
struct OpenGL2D::WindowWatcher final : juce::ComponentListener, juce::AsyncUpdater
{
    explicit WindowWatcher (OpenGL2D& ownerToUse) : owner (ownerToUse) { owner.target.addComponentListener (this); }
    ~WindowWatcher() override { owner.target.removeComponentListener (this); }

    void componentParentHierarchyChanged (juce::Component&) override { owner.attachIfPossible(); }

    void handleAsyncUpdate() override
    {
        // stopRendering() clears the flag, so an update that was already queued by then reports
        // nothing. The exchange also keeps one failure from being reported twice.
        if (! owner.failureToReport.exchange (false))
            return;

        // Reported before OpenGL is switched off, so the handler runs while the children are still
        // in OpenGL mode.
        owner.openGLNotSupported (owner.getVersionText());
        owner.setOpenGLEnabled (false);
    }

    OpenGL2D& owner;
};

OpenGL2D::OpenGL2D (juce::Component& targetComponent, float minimumOpenGLVersion)
    : target (targetComponent),
      minimumVersion (minimumOpenGLVersion),
      orderedChildren (targetComponent, *this),
      windowWatcher (std::make_unique<WindowWatcher> (*this))
{
    openGLContext.setMultisamplingEnabled (true);
    openGLContext.setRenderer (this);

    fpsDetector.addListener (this);
    orderedChildren.rebuild();
    // Comes last because it may attach the context at once, and rendering needs the renderer and
    // the children in place. If the target has no window yet, the watcher tries again later.
    attachIfPossible();
}

OpenGL2D::~OpenGL2D()
{
    // Detaching comes first so that no frame can still be using the listener or the children while
    // they are taken away.
    OpenGL2D::stopRendering();
    fpsDetector.removeListener (this);
    orderedChildren.clear();
}

void OpenGL2D::setOpenGLEnabled (bool shouldBeEnabled)
{
    if (shouldBeEnabled)
    {
        openGLEnabled = true;
        attachIfPossible();
    }
    else
    {
        OpenGL2D::stopRendering();
    }

    // The children are told even if the context could not be attached yet.
    orderedChildren.forEach ([shouldBeEnabled] (auto& component) { component.switchOpenGL (shouldBeEnabled); });
    target.repaint();
}

void OpenGL2D::stopRendering()
{
    // The flag is cleared only after detaching, when the render thread can no longer set it for
    // this context.
    openGLContext.detach();
    openGLEnabled = false;
    failureToReport = false;
}

// May be called at any time on the message thread: it does nothing while OpenGL is disabled, while
// there is no window or when the context is already attached.
void OpenGL2D::attachIfPossible()
{
    if (! openGLEnabled || target.getPeer() == nullptr || openGLContext.getTargetComponent() != nullptr)
        return;

    // JUCE crashes where there is no driver, and says nothing when it cannot make a context.
    const auto& driver = gl::detail::probeDriver();

    // Without a core profile, the legacy version decides before anything is attached. With one,
    // the check waits for the real context in newOpenGLContextCreated().
    if (! driver.hasCoreProfile && ! acceptVersion (driver.legacyVersionText))
    {
        reportNotSupported();
        return;
    }

    openGLContext.setPixelFormat (choosePixelFormat (driver.maxNumSamples));
    openGLContext.setOpenGLVersionRequired (driver.hasCoreProfile ? juce::OpenGLContext::openGL3_2
                                                                  : juce::OpenGLContext::defaultGLVersion);
    openGLContext.attachTo (target);
}

// Stores the text even if it is refused, since the failure report quotes it. Only the first three
// characters count, so "4.6.0" is read as 4.6. The cast to float matters: 3.2 as a double is
// slightly less than 3.2f and would fail against that minimum.
bool OpenGL2D::acceptVersion (const juce::String& text)
{
    // newOpenGLContextCreated() already holds this lock when it calls, which works because a
    // juce::CriticalSection can be entered again by the same thread.
    const juce::ScopedLock scopedLock (getRenderLock());
    versionText = text;
    return text.isNotEmpty() && (float) text.substring (0, 3).getDoubleValue() >= minimumVersion;
}

// Callable from the render thread and from the constructor, since the report itself is made later
// on the message thread. The flag must be set before the trigger, or the update could run and find
// nothing to report.
void OpenGL2D::reportNotSupported()
{
    failureToReport = true;
    windowWatcher->triggerAsyncUpdate();
}

juce::String OpenGL2D::getVersionText() const
{
    const juce::ScopedLock scopedLock (getRenderLock());
    return versionText;
}

void OpenGL2D::triggerRepaint()
{
    openGLContext.triggerRepaint();
}

void OpenGL2D::startContinuousRepainting()
{
    openGLContext.setContinuousRepainting (true);
}

// Each child is prepared under its own lock, after preRender(). finishFrameWithoutOpenGL() is its
// counterpart for the end of the frame.
void OpenGL2D::prepareFrameWithoutOpenGL()
{
    preRender();
    orderedChildren.forEach (
        [] (auto& component)
        {
            const juce::ScopedLock scopedLock (component.getLock());
            component.prepareFrame();
        });
}

void OpenGL2D::finishFrameWithoutOpenGL()
{
    postRender();
    orderedChildren.forEach (
        [] (auto& component)
        {
            const juce::ScopedLock scopedLock (component.getLock());
            component.finishFrame();
        });
}

juce::Rectangle<int> OpenGL2D::getAreaInTarget (const juce::Component& target, const juce::Component& component)
{
    return target.getLocalArea (&component, component.getLocalBounds());
}

juce::Rectangle<int>
OpenGL2D::getViewportForComponent (const juce::Component& target, const juce::Component& component, double scale)
{
    auto area = getAreaInTarget (target, component);

    if (const auto* parent = component.getParentComponent())
        area = area.constrainedWithin (getAreaInTarget (target, *parent));

    return toWindowCoordinates (area, target, scale);
}

// Cuts the target's bounds down by the component and each of its ancestors in turn, so that
// nothing is drawn outside a parent that shows only part of it.
juce::Rectangle<int>
OpenGL2D::getScissorForComponent (const juce::Component& target, const juce::Component& component, double scale)
{
    auto area = target.getLocalBounds();

    for (const auto* c = &component; c != nullptr; c = c->getParentComponent())
        area = area.getIntersection (getAreaInTarget (target, *c));

    return toWindowCoordinates (area, target, scale);
}

OpenGL2D::ViewportAndScissor OpenGL2D::getViewportAndScissorForComponent (const juce::Component& target,
                                                                          const juce::Component& component,
                                                                          double scale)
{
    return { getViewportForComponent (target, component, scale), getScissorForComponent (target, component, scale) };
}

// The entry points are function pointers that stay null if the driver lacks them, so this is only
// meaningful once a context has loaded them. Returns a message about the first one missing, or an
// empty string.
juce::String OpenGL2D::checkGLFunctionsLoaded()
{
#define TARN_ENTRY_POINT(name) std::pair (#name, name != nullptr)
    const std::array entryPoints {
        TARN_ENTRY_POINT (glGetString),
        TARN_ENTRY_POINT (glGetIntegerv),
        TARN_ENTRY_POINT (glGetUniformLocation),
        TARN_ENTRY_POINT (glGetAttribLocation),
        TARN_ENTRY_POINT (glVertexAttribPointer),
        TARN_ENTRY_POINT (glEnableVertexAttribArray),
        TARN_ENTRY_POINT (glDisableVertexAttribArray),
        TARN_ENTRY_POINT (glGenBuffers),
        TARN_ENTRY_POINT (glDeleteBuffers),
        TARN_ENTRY_POINT (glBindBuffer),
        TARN_ENTRY_POINT (glBufferData),
        TARN_ENTRY_POINT (glGenTextures),
        TARN_ENTRY_POINT (glDeleteTextures),
        TARN_ENTRY_POINT (glBindTexture),
        TARN_ENTRY_POINT (glActiveTexture),
        TARN_ENTRY_POINT (glTexImage2D),
        TARN_ENTRY_POINT (glTexSubImage2D),
        TARN_ENTRY_POINT (glPixelStorei),
        TARN_ENTRY_POINT (glTexParameteri),
        TARN_ENTRY_POINT (glEnable),
        TARN_ENTRY_POINT (glDisable),
        TARN_ENTRY_POINT (glViewport),
        TARN_ENTRY_POINT (glBlendFunc),
        TARN_ENTRY_POINT (glDrawElements),
    };
#undef TARN_ENTRY_POINT

    for (const auto& [name, isLoaded] : entryPoints)
        if (! isLoaded)
            return "Error loading juce::gl::" + juce::String (name) + " at runtime";

    return {};
}

void OpenGL2D::newOpenGLContextCreated()
{
    // JUCE would leave the new context current until its first frame. If the window closed before that, the render
    // thread, which all editors share, would be left with a deleted context and crash when it next switched.
    const juce::ScopeGuard release { [] { juce::OpenGLContext::deactivateCurrentContext(); } };
    const juce::ScopedLock scopedLock (getRenderLock());

    const auto* text = glGetString != nullptr ? reinterpret_cast<const char*> (glGetString (GL_VERSION)) : nullptr;
    // A null text becomes an empty string, which acceptVersion() refuses. The entry points are
    // checked only if the version is accepted.
    contextIsUsable = acceptVersion (juce::String::fromUTF8 (text)) && checkGLFunctionsLoaded().isEmpty();

    if (! contextIsUsable)
    {
        reportNotSupported();
        return;
    }

    // The starting value stands if the query writes nothing. The table below never has fewer
    // entries than the minimum, even if the driver names a smaller number.
    GLint numTextureUnits = minimumNumTextureUnits;
    glGetIntegerv (GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &numTextureUnits);
    textureUnitsInUse.assign ((size_t) std::max (numTextureUnits, minimumNumTextureUnits), false);
    // Marks the first units as taken, so a search for a free one passes over them.
    std::fill_n (textureUnitsInUse.begin(), numTextureUnitsLeftToJuce, true);

    openGLContextInitialised (openGLContext);

    glDisable (GL_STENCIL_TEST);
    glDisable (GL_DITHER);
    glDisable (GL_DEPTH_TEST);
    // Otherwise the time before this context existed would count as one very long frame.
    fpsDetector.reset();
}

void OpenGL2D::renderOpenGL()
{
    const juce::ScopedLock scopedLock (getRenderLock());

    // Done before the check so that even an unusable context shows the background colour.
    juce::OpenGLHelpers::clear (backgroundColour);

    if (! contextIsUsable)
        return;

    fpsDetector.update();
    deleteAbandonedObjects();

    // Whatever moves, shows or fades a component also repaints it, and JUCE stops the message thread for a frame that
    // has something to repaint. Only such frames may look at the component tree, and only they need to.
    if (juce::MessageManager::existsAndIsLockedByCurrentThread())
        catchUpWithComponentTree();

    preRender();
    gl::enableAlphaBlending();

    orderedChildren.forEach (
        [this] (auto& component)
        {
            // The first frame draws only the children that ask for it. The flag is set after this
            // loop, so the others join in from the second frame.
            if (component.isDrawnByOpenGL() && component.isEffectivelyVisible()
                && (firstFrameRendered || component.getRenderOnFirstFrame()))
                component.render (component.placement.viewport, component.placement.scissor);
        });

    // Leaves no buffer bound and the first texture unit active, so that later drawing doesn't pick
    // up the state of the last child.
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, 0);
    glActiveTexture (GL_TEXTURE0);

    postRender();
    firstFrameRendered = true;
}

void OpenGL2D::catchUpWithComponentTree()
{
    const auto scale = openGLContext.getRenderingScale();

    // The exchange stores the new scale and yields the old one, so the children hear of it only
    // when it differs.
    if (renderingScale.exchange (scale) != scale)
        orderedChildren.forEach ([scale] (auto& component) { component.renderingScaleChanged ((float) scale); });

    // Frames that run without the message thread draw with the placement recorded here, as they
    // may not compute it themselves.
    orderedChildren.forEach (
        [&] (auto& component)
        { component.takeSnapshot (getViewportAndScissorForComponent (target, component, scale)); });
    initialiseNewComponents();
}

void OpenGL2D::initialiseNewComponents()
{
    orderedChildren.forEach (
        [this] (auto& component)
        {
            // A child that is hidden at first gets its OpenGL objects in a later frame of this
            // kind, once it is visible.
            if (component.context == nullptr && component.isEffectivelyVisible())
                component.init (openGLContext);
        });
}

void OpenGL2D::openGLContextClosing()
{
    const juce::ScopedLock scopedLock (getRenderLock());

    // Releasing comes before deleting, so that deletions queued by the children still run while
    // the context exists.
    orderedChildren.forEach ([] (auto& component) { component.releaseOpenGLObjects(); });
    deleteAbandonedObjects();
    // A new context has to pass the checks again and starts with a first frame of its own.
    contextIsUsable = firstFrameRendered = false;
}

void OpenGL2D::deleteAbandonedObjects()
{
    // Without a current context the objects are left to die with it.
    if (isContextCurrent())
        for (const auto& deletion : pendingDeletions)
            deletion();

    // Emptied in either case, so that no deletion is run later against a different context.
    pendingDeletions.clear();
}

bool OpenGL2D::isContextCurrent() const
{
    // JUCE keeps the current context per thread, so this is false on a thread where the context is
    // not active, even while another one renders with it.
    return juce::OpenGLContext::getCurrentContext() == &openGLContext;
}
} // namespace tarn
