/*
 * Builds a component's shader program, feeds it vertices and uniforms, and draws it, with
 * juce::Graphics as the other route through paint(). The renderer drives the OpenGL side:
 * joinRenderer() and takeSnapshot() bring in the state of the component tree, init() creates the
 * GL objects, render() uses them and leaveRenderer() gives them up. Setters meanwhile change
 * vertices, uniforms and the mask under the lock that render() and paint() also hold. render()
 * uses the program without a check, so init() must have linked one first. programIsReady decides
 * which of the two routes shows the component.
 */
#include "tarn/opengl/OpenGL2DComponent.h"

#include "tarn/core/async/AsyncInvoker.h"

namespace tarn
{
using namespace juce::gl;

namespace
{
/** Confines drawing to one component, and puts things back afterwards. */
class ScopedViewport
{
public:
    ScopedViewport (juce::Rectangle<int> viewport, juce::Rectangle<int> scissor)
    {
        glGetIntegerv (GL_VIEWPORT, previous.data());
        glViewport (viewport.getX(), viewport.getY(), viewport.getWidth(), viewport.getHeight());
        glEnable (GL_SCISSOR_TEST);
        glScissor (scissor.getX(), scissor.getY(), scissor.getWidth(), scissor.getHeight());
    }

    ~ScopedViewport()
    {
        // The scissor test is switched off rather than restored, so whatever its state was before,
        // it is off after each component.
        glDisable (GL_SCISSOR_TEST);
        glViewport (previous[0], previous[1], previous[2], previous[3]);
    }

private:
    std::array<GLint, 4> previous {};

    JUCE_DECLARE_NON_COPYABLE (ScopedViewport)
};

// Leaves the buffer bound. drawVertices() relies on that, since the attribute pointers and the
// index offset refer to whichever buffers are bound.
template <typename Element>
void upload (GLenum target, GLuint buffer, const std::vector<Element>& data, GLenum usage)
{
    glBindBuffer (target, buffer);
    glBufferData (target, (GLsizeiptr) (data.size() * sizeof (Element)), data.data(), usage);
}
} // namespace

void OpenGL2DComponent::UniformEntry::set (float x, float y) const
{
    if (uniform != nullptr)
        uniform->set (x, y);
}

void OpenGL2DComponent::UniformEntry::set (juce::Colour colour) const
{
    if (uniform != nullptr)
        gl::setUniform (*uniform, colour);
}

OpenGL2DComponent::OpenGL2DComponent (GLenum drawModeToUse) : OpenGL2DComponent (drawModeToUse, nullptr) {}

OpenGL2DComponent::OpenGL2DComponent (GLenum drawModeToUse, const juce::CriticalSection* sharedLock)
    : lock (sharedLock != nullptr ? *sharedLock : ownLock),
      drawMode (drawModeToUse)
{
    // Being added first puts the position at offset 0 of every vertex, ahead of a subclass's own
    // attributes.
    addAttribute ("position", 2);
    addUniform (
        "componentAlpha", [this] (Uniform* uniform) { uniform->set (effectiveAlpha); }, true);
    AsyncInvoker::prepareTarget (this);
}

OpenGL2DComponent::~OpenGL2DComponent()
{
    leaveRenderList();
}

void OpenGL2DComponent::addAttribute (const juce::String& name, int numFloats)
{
    const juce::ScopedLock scopedLock (lock);
    attributes.push_back ({ .name = name, .numFloats = numFloats });
}

void OpenGL2DComponent::addUniform (const juce::String& name, UniformSetter setter, bool updateEveryFrame)
{
    const juce::ScopedLock scopedLock (lock);
    // The uniform stays null until locateAttributesAndUniforms() fills it in, and updateUniforms()
    // skips the entry until then. Growing the vector can move its entries, which invalidates
    // pointers obtained from findUniform().
    uniforms.push_back ({ name, std::move (setter), nullptr, true, updateEveryFrame });
}

OpenGL2DComponent::UniformEntry* OpenGL2DComponent::requestUniformUpdate (const juce::String& name)
{
    const juce::ScopedLock scopedLock (lock);
    auto* entry = findUniform (name);

    if (entry != nullptr)
        entry->needsUpdate = true;

    return entry;
}

OpenGL2DComponent::UniformEntry* OpenGL2DComponent::findUniform (const juce::String& name)
{
    const auto found =
        std::find_if (uniforms.begin(), uniforms.end(), [&] (auto& entry) { return entry.name == name; });
    return found != uniforms.end() ? &*found : nullptr;
}

OpenGL2DComponent::Uniform* OpenGL2DComponent::getUniform (const juce::String& name)
{
    const auto* entry = findUniform (name);
    return entry != nullptr ? entry->uniform.get() : nullptr;
}

void OpenGL2DComponent::resizeVertexData (size_t numElements)
{
    // Vertices and indices change under one lock, so that no frame combines new indices with old
    // vertices.
    const juce::ScopedLock scopedLock (lock);
    gl::resizeVertices (vertices, numElements, drawMode);
    gl::fillIndices (indices, numElements, drawMode);
}

void OpenGL2DComponent::setBufferUsage (GLenum usage)
{
    // The children are told before the lock is taken, so this call doesn't hold its own lock while
    // it waits for theirs.
    callForEachOpenGLChild (&OpenGL2DComponent::setBufferUsage, usage);

    const juce::ScopedLock scopedLock (lock);
    bufferUsage = usage;
}

void OpenGL2DComponent::setOpenGLEnabled (bool shouldBeEnabled)
{
    if (openGLEnabled.exchange (shouldBeEnabled) != shouldBeEnabled)
        repaint();

    // Passed on even if nothing changed here, because a child's own flag may differ.
    callForEachOpenGLChild (&OpenGL2DComponent::setOpenGLEnabled, shouldBeEnabled);
}

void OpenGL2DComponent::setRenderWithOpenGL (bool shouldRenderWithOpenGL)
{
    if (renderWithOpenGL.exchange (shouldRenderWithOpenGL) != shouldRenderWithOpenGL)
        repaint();

    callForEachOpenGLChild (&OpenGL2DComponent::setRenderWithOpenGL, shouldRenderWithOpenGL);
}

void OpenGL2DComponent::setRenderOnFirstFrame (bool shouldRenderOnFirstFrame)
{
    renderOnFirstFrame = shouldRenderOnFirstFrame;
    callForEachOpenGLChild (&OpenGL2DComponent::setRenderOnFirstFrame, shouldRenderOnFirstFrame);
}

void OpenGL2DComponent::setAlphaBlend (bool shouldUseMask)
{
    alphaBlendEnabled = shouldUseMask;
    callForEachOpenGLChild (&OpenGL2DComponent::setAlphaBlend, shouldUseMask);
}

void OpenGL2DComponent::setAlphaBlendValues (const TextureImage::AlphaTable& columns)
{
    const juce::ScopedLock scopedLock (lock);
    alphaBlendTexture.setAlphaData (columns);
}

void OpenGL2DComponent::setVerticalAlphaBlendValues (std::span<const float> values, size_t offset)
{
    const juce::ScopedLock scopedLock (lock);

    if (alphaBlendTexture.getHeight() != (int) values.size())
        alphaBlendTexture.setSize (1, (int) values.size());

    // Unrolls the ring, oldest slot first: with 4 values and an offset of 3, rows 0 to 3 take
    // values 3, 0, 1 and 2. An empty span skips the loop, and with it the modulo by zero.
    for (size_t i = 0; i < values.size(); ++i)
        alphaBlendTexture.setAlpha (0, (int) i, values[(offset + i) % values.size()]);
}

void OpenGL2DComponent::setHorizontalAlphaBlendValues (std::span<const float> values, size_t offset)
{
    const juce::ScopedLock scopedLock (lock);

    if (alphaBlendTexture.getWidth() != (int) values.size())
        alphaBlendTexture.setSize ((int) values.size(), 1);

    for (size_t i = 0; i < values.size(); ++i)
        alphaBlendTexture.setAlpha ((int) i, 0, values[(offset + i) % values.size()]);
}

bool OpenGL2DComponent::isEffectivelyVisible() const
{
    // The component tree may only be walked with the message manager locked, so other threads get
    // what takeSnapshot() last stored.
    if (! juce::MessageManager::existsAndIsLockedByCurrentThread())
        return wasEffectivelyVisible;

    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    // Only the component's own alpha counts here. That of its ancestors goes into effectiveAlpha.
    return getAlpha() > std::numeric_limits<float>::epsilon();
}

float OpenGL2DComponent::getRenderingScale() const
{
    return renderer != nullptr ? (float) renderer->getRenderingScale() : 1.0f;
}

void OpenGL2DComponent::repaintAsync()
{
    // A render thread can ask faster than the message thread answers.
    if (repaintIsPending.exchange (true))
        return;

    AsyncInvoker::callAsync (this,
                             [this]
                             {
                                 // Cleared before repainting, so that a request arriving from now
                                 // on queues another call instead of being dropped.
                                 repaintIsPending = false;
                                 repaint();
                             });
}

void OpenGL2DComponent::setVisible (bool shouldBeVisible)
{
    // Another thread's repeated request is dropped, while the message thread's is always passed
    // on. The callback reads the flag when it runs, so if true and then false are requested before
    // either callback runs, both apply false.
    const auto isNewRequest = requestedVisibility.exchange (shouldBeVisible) != shouldBeVisible;

    if (isNewRequest || juce::MessageManager::existsAndIsCurrentThread())
        AsyncInvoker::callAsync (this, [this] { juce::Component::setVisible (requestedVisibility); });
}

void OpenGL2DComponent::paint (juce::Graphics& g)
{
    // Paints nothing while OpenGL supplies the picture, since JUCE's painting lies on top and
    // would cover it.
    if (isDrawnByOpenGL())
        return;

    const juce::ScopedLock scopedLock (lock);
    paintWithJuceGraphics (g);
    paintWithoutOpenGL (g);
}

void OpenGL2DComponent::paintWithJuceGraphicsScaled (juce::Graphics& g, float scale)
{
    // Lets subclasses paint in logical units: at a scale of 2, a component of 100 by 50 fills a
    // viewport of 200 by 100 pixels.
    g.addTransform (juce::AffineTransform::scale (scale));
    paintWithJuceGraphics (g);
}

juce::String OpenGL2DComponent::createVertexShaderCode (const juce::String& versionHeader, double languageVersion) const
{
    const auto code = gl::assembleVertexShader (vertexPreludeCode, vertexInitCode, vertexMainCode);
    // The header is added after the translation, so that it stays at the very start of the source.
    return versionHeader + gl::translateVertexShaderToGLSL3 (code, languageVersion);
}

juce::String OpenGL2DComponent::createFragmentShaderCode (const juce::String& versionHeader,
                                                          double languageVersion) const
{
    const auto code =
        gl::assembleFragmentShader (fragmentPreludeCode, fragmentInitCode, fragmentMainCode, alphaBlendEnabled);
    return versionHeader + gl::translateFragmentShaderToGLSL3 (code, languageVersion);
}

void OpenGL2DComponent::leaveRenderList()
{
    hasLeftForGood = true;

    if (renderer != nullptr)
        renderer->orderedChildren.remove (*this);
}

void OpenGL2DComponent::joinRenderer (OpenGL2D& newRenderer)
{
    if (renderer == &newRenderer)
        return;

    renderer = &newRenderer;

    if (openGLEnabled != newRenderer.isOpenGLEnabled())
        switchOpenGL (newRenderer.isOpenGLEnabled());
}

void OpenGL2DComponent::leaveRenderer()
{
    if (renderer == nullptr)
        return;

    // Must come before the renderer is cleared, because the release queues its deletions there.
    releaseOpenGLObjects();
    renderer = nullptr;
    wasEffectivelyVisible = false;
}

// Unlike setOpenGLEnabled(), this leaves the children alone, and it calls the hook even if the
// flag already had this value.
void OpenGL2DComponent::switchOpenGL (bool isEnabled)
{
    if (openGLEnabled.exchange (isEnabled) != isEnabled)
        repaint();

    openGLEnabledChanged (isEnabled);
}

void OpenGL2DComponent::takeSnapshot (OpenGL2D::ViewportAndScissor newPlacement)
{
    placement = newPlacement;
    // Needs the message manager to be locked by this thread. Otherwise isEffectivelyVisible()
    // would return the stored answer, and this would just store it again.
    wasEffectivelyVisible = isEffectivelyVisible();
    effectiveAlpha = 1.0f;

    // An alpha of 0.5 inside a parent of 0.8 gives 0.4. It is worked out here because the
    // uniform's setter must not ask the component tree while rendering.
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        effectiveAlpha *= c->getAlpha();
}

void OpenGL2DComponent::init (juce::OpenGLContext& newContext)
{
    const juce::ScopedLock scopedLock (lock);

    context = &newContext;
    glGenBuffers (1, &vertexBuffer);
    glGenBuffers (1, &indexBuffer);

    // Fixed for the life of this program, so that render() binds the mask only if the shader was
    // built for it. A later setAlphaBlend() takes effect at the next init().
    programUsesMask = alphaBlendEnabled;

    if (programUsesMask)
    {
        // init() can run again for a new context, and the uniform from last time is still in the
        // list.
        if (findUniform ("alphaBlendUni") == nullptr)
            addUniform (
                "alphaBlendUni", [this] (Uniform* u) { alphaBlendTexture.setSampler (*u); }, true);

        createTexture (alphaBlendTexture, GL_REPEAT, GL_NEAREST);
    }

    shaderProgram = buildProgram();

    if (shaderProgram != nullptr)
        locateAttributesAndUniforms();

    // Set only once the locations are known, as paint() stops painting from then on. If linking
    // failed it stays false, and the software picture remains.
    programIsReady = shaderProgram != nullptr;
    openGLInitialised (newContext);

    // Wipes the software picture from the images that JUCE has cached, and asks for the frame after the first.
    repaint();
}

std::unique_ptr<juce::OpenGLShaderProgram> OpenGL2DComponent::buildProgram() const
{
    const auto version = gl::getLanguageVersion();
    const auto header = gl::createVersionHeader (version);
    auto program = std::make_unique<juce::OpenGLShaderProgram> (*context);

    if (geometryShaderCode.isNotEmpty())
        program->addShader (geometryShaderCode, GL_GEOMETRY_SHADER);

    // Stops at the first stage that fails. The null result then keeps programIsReady false.
    if (program->addVertexShader (createVertexShaderCode (header, version))
        && program->addFragmentShader (createFragmentShaderCode (header, version)) && program->link())
        return program;

    return nullptr;
}

void OpenGL2DComponent::locateAttributesAndUniforms()
{
    shaderProgram->use();
    vertexStride = 0;

    for (auto& attribute : attributes)
    {
        attribute.offset = (size_t) vertexStride;
        attribute.location = glGetAttribLocation (shaderProgram->getProgramID(), attribute.name.toRawUTF8());
        // Counts even attributes that the linker dropped, whose location is -1, since their floats
        // are still in the vertices. A position of 2 floats followed by an attribute of 4 gives
        // offsets 0 and 8 and a stride of 24 bytes.
        vertexStride += attribute.numFloats * (int) sizeof (float);
    }

    for (auto& entry : uniforms)
    {
        entry.uniform = std::make_unique<Uniform> (*shaderProgram, entry.name.toRawUTF8());
        // Uniform values belong to the program, so a new one needs every setter to run again.
        entry.needsUpdate = true;
    }
}

void OpenGL2DComponent::render (juce::Rectangle<int> viewport, juce::Rectangle<int> scissor)
{
    const juce::ScopedLock scopedLock (lock);
    const juce::ScopedValueSetter rendering (isBeingRendered, true);
    // Declared after the lock, so the viewport is restored before the lock is released.
    const ScopedViewport scopedViewport (viewport, scissor);

    if (drawJuceGraphics && ! viewport.isEmpty())
        renderJuceGraphics (viewport);

    // Leaves before the hooks, so prepareFrame() and finishFrame() run only as a pair and only
    // with something to draw.
    if (vertices.empty() || indices.empty())
        return;

    // Comes after the JUCE drawing, which uses programs of its own. prepareFrame() precedes
    // updateUniforms(), so that an update it requests reaches this same frame.
    shaderProgram->use();
    prepareFrame();
    updateUniforms();

    if (programUsesMask)
        alphaBlendTexture.bindTexture();

    drawVertices();
    finishFrame();

    if (programUsesMask)
        alphaBlendTexture.unbindTexture();
}

void OpenGL2DComponent::renderJuceGraphics (juce::Rectangle<int> viewport)
{
    // JUCE draws when its graphics context goes, and leaves its own kind of blending behind.
    if (const auto target = juce::createOpenGLGraphicsContext (*context, 0, viewport.getWidth(), viewport.getHeight()))
    {
        juce::Graphics g (*target);
        // The context was given only a size, so the viewport is set again to put the drawing at
        // the component's position in the window.
        glViewport (viewport.getX(), viewport.getY(), viewport.getWidth(), viewport.getHeight());
        paintWithJuceGraphicsScaled (g, getRenderingScale());
    }

    gl::enableAlphaBlending();
}

void OpenGL2DComponent::updateUniforms()
{
    for (auto& entry : uniforms)
    {
        if (entry.setter != nullptr && entry.uniform != nullptr && (entry.needsUpdate || entry.updateEveryFrame))
        {
            // Cleared before the setter runs, so a setter that requests its own update again gets
            // it in the next frame.
            entry.needsUpdate = false;
            entry.setter (entry.uniform.get());
        }
    }
}

void OpenGL2DComponent::drawVertices()
{
    upload (GL_ARRAY_BUFFER, vertexBuffer, vertices, bufferUsage);
    upload (GL_ELEMENT_ARRAY_BUFFER, indexBuffer, indices, bufferUsage);

    for (const auto& attribute : attributes)
    {
        if (attribute.location >= 0)
        {
            // With a buffer bound, the last argument is an offset in bytes into it and not an
            // address.
            glVertexAttribPointer ((GLuint) attribute.location, attribute.numFloats, GL_FLOAT, GL_FALSE, vertexStride,
                                   reinterpret_cast<const void*> (attribute.offset));
            glEnableVertexAttribArray ((GLuint) attribute.location);
        }
    }

    drawElements();

    for (const auto& attribute : attributes)
        if (attribute.location >= 0)
            glDisableVertexAttribArray ((GLuint) attribute.location);
}

void OpenGL2DComponent::drawElements()
{
    // The count is of indices, not triangles, and the null pointer means the start of the bound
    // index buffer.
    glDrawElements (drawMode, (GLsizei) indices.size(), GL_UNSIGNED_INT, nullptr);
}

void OpenGL2DComponent::releaseOpenGLObjects()
{
    const juce::ScopedLock scopedLock (lock);

    programIsReady = false;

    // Comes before the check of the context below, so the hook can't assume that
    // openGLInitialised() has run.
    if (renderer->contextIsUsable)
        openGLClosing (renderer->openGLContext);

    // Taking the context away makes a second call stop here, so the buffers are queued for
    // deletion only once.
    if (std::exchange (context, nullptr) == nullptr)
        return;

    releaseTexture (alphaBlendTexture);

    for (auto& entry : uniforms)
        entry.uniform.reset();

    // The context may not be current now, so the renderer deletes these later. The names are
    // captured by value because the component may be gone by then, and the program is in a
    // shared_ptr because std::function needs a copyable callable.
    renderer->pendingDeletions.emplace_back (
        [buffers = std::array { vertexBuffer, indexBuffer }, program = std::shared_ptr (std::move (shaderProgram))]
        {
            glDeleteBuffers ((GLsizei) buffers.size(), buffers.data());

            if (program != nullptr)
                program->release();
        });
}

void OpenGL2DComponent::createTexture (TextureImage& image, int wrap, int filter)
{
    // The units in use are recorded in the renderer, so its components share one pool. Without a
    // renderer no texture is created.
    if (renderer != nullptr)
        image.createTexture (renderer->textureUnitsInUse, wrap, filter);
}

void OpenGL2DComponent::releaseTexture (TextureImage& image)
{
    // A result other than 0 is a texture that still has to be deleted, which waits in the
    // renderer's queue like the buffers.
    if (const auto leftOver = image.releaseTexture(); leftOver != 0 && renderer != nullptr)
        renderer->pendingDeletions.emplace_back ([leftOver] { glDeleteTextures (1, &leftOver); });
}
} // namespace tarn
