#pragma once

#include "tarn/opengl/Geometry.h"
#include "tarn/opengl/OpenGL2D.h"
#include "tarn/opengl/ShaderCode.h"
#include "tarn/opengl/TextureImage.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <functional>
#include <span>
#include <vector>

namespace tarn
{
/** A component that an OpenGL2D above it draws with a shader program of its own, and that paints itself with
    juce::Graphics whenever that isn't possible. A subclass describes its picture in both ways.

    Three rules keep the render thread safe:
    - getLock() is held while the component is drawn or painted. Take it to change vertices, indices or anything that a
      uniform's setter or a hook reads.
    - What runs for each frame must not ask juce::Component for anything, not even its size.
    - A subclass with hooks or uniforms begins its destructor with leaveRenderList().

    Members belong to the message thread unless they say otherwise.
*/
class OpenGL2DComponent : public juce::Component
{
public:
    using Uniform = juce::OpenGLShaderProgram::Uniform;
    using UniformSetter = std::function<void (Uniform*)>;

    struct AttributeEntry
    {
        juce::String name;
        int numFloats = 0;
        int location = -1;
        size_t offset = 0; ///< Bytes from the start of a vertex.
    };

    struct UniformEntry
    {
        /** Render thread. These do nothing before the component has been initialised. */
        void set (float x, float y) const;
        void set (juce::Colour colour) const;

        juce::String name;
        UniformSetter setter;
        std::unique_ptr<Uniform> uniform;
        bool needsUpdate = true;
        bool updateEveryFrame = false;
    };

    /** Takes GL_TRIANGLES or GL_TRIANGLE_STRIP. Each vertex begins with the attribute "position": x and y in device
        coordinates, which run from -1 to 1 with y upwards. */
    explicit OpenGL2DComponent (GLenum drawModeToUse);
    ~OpenGL2DComponent() override;

    /** The pieces of GLSL that the program is assembled from, in the syntax of version 1.20. Set them before the
       component is first shown. The main code of the vertex shader may change `vec2 outputPosition`. That of the
       fragment shader sees `x` and `y` (0 to 1, y upwards) and sets `vec4 outputColour`. */
    juce::String vertexPreludeCode, vertexInitCode, vertexMainCode;
    juce::String fragmentPreludeCode, fragmentInitCode { "vec4 outputColour;\n" }, fragmentMainCode;
    juce::String geometryShaderCode;

    /** Before the component is first shown. A setter runs on the render thread, with the lock held. */
    void addAttribute (const juce::String& name, int numFloats);
    void addUniform (const juce::String& name, UniformSetter setter, bool updateEveryFrame);

    /** Any thread. Has the uniform's setter run before the component is next drawn. Returns its entry, or null. */
    UniformEntry* requestUniformUpdate (const juce::String& name);

    /** Hold the lock while you use the result, which is null if there is none. */
    UniformEntry* findUniform (const juce::String& name);
    Uniform* getUniform (const juce::String& name);

    /** Any thread. Replaces the vertices with zeros for so many quads or strip segments, and makes indices for them. */
    void resizeVertexData (size_t numElements);

    /** These also apply to the OpenGL components among the children, and theirs. */
    void setBufferUsage (GLenum usage);
    void setOpenGLEnabled (bool shouldBeEnabled);
    void setRenderWithOpenGL (bool shouldRenderWithOpenGL);
    void setRenderOnFirstFrame (bool shouldRenderOnFirstFrame);

    bool getRenderOnFirstFrame() const noexcept { return renderOnFirstFrame; }

    /** Multiplies what OpenGL draws by a mask that is stretched over the component. Set it before it is first shown. */
    virtual void setAlphaBlend (bool shouldUseMask);

    /** Any thread. The mask, as columns from left to right, each from top to bottom. */
    virtual void setAlphaBlendValues (const TextureImage::AlphaTable& columns);

    /** Any thread. A mask that varies only downwards or across, read from a ring buffer that begins at the offset. */
    void setVerticalAlphaBlendValues (std::span<const float> values, size_t offset);
    void setHorizontalAlphaBlendValues (std::span<const float> values, size_t offset);

    /** Calls the function with each direct child that is an OpenGL2DComponent, and the value. */
    template <typename Function, typename Value>
    void callForEachOpenGLChild (Function&& function, Value value)
    {
        for (auto* child : getChildren())
            if (auto* openGLChild = dynamic_cast<OpenGL2DComponent*> (child))
                std::invoke (function, *openGLChild, value);
    }

    /** Any thread. False while OpenGL is off, before the first frame, and if the shaders didn't link. */
    bool isDrawnByOpenGL() const noexcept { return openGLEnabled && renderWithOpenGL && programIsReady; }

    /** Not fully transparent, and neither it nor an ancestor is hidden. Other threads get the latest frame's answer. */
    bool isEffectivelyVisible() const;

    /** Physical pixels for each logical one. Message thread or render thread. */
    float getRenderingScale() const;

    /** Any thread. */
    void repaintAsync();

    /** Any thread. */
    void setVisible (bool shouldBeVisible) override;

    void paint (juce::Graphics&) override;

    const juce::CriticalSection& getLock() const noexcept { return lock; }

    juce::String createVertexShaderCode (const juce::String& versionHeader, double languageVersion) const;
    juce::String createFragmentShaderCode (const juce::String& versionHeader, double languageVersion) const;

protected:
    /** For a component that draws the data of another, which outlives it, and therefore shares its lock. */
    OpenGL2DComponent (GLenum drawModeToUse, const juce::CriticalSection* sharedLock);

    /** Waits for the frame in progress, and keeps the renderer away from then on. */
    void leaveRenderList();

    /** The software form of what the shaders draw. */
    virtual void paintWithoutOpenGL (juce::Graphics&) {}

    /** Painted below the rest, without OpenGL and, if drawJuceGraphics is set, on the render thread with it. */
    virtual void paintWithJuceGraphics (juce::Graphics&) {}
    virtual void paintWithJuceGraphicsScaled (juce::Graphics&, float scale);
    virtual void renderJuceGraphics (juce::Rectangle<int> viewport);

    /** Around each drawing on the render thread, if there are vertices, or each tick of the software renderer. */
    virtual void prepareFrame() {}
    virtual void finishFrame() {}

    virtual void drawElements();

    /** On the render thread while the message thread is held, so these two may use the component freely. */
    virtual void openGLInitialised (juce::OpenGLContext&) {}
    virtual void renderingScaleChanged (float /*newScale*/) {}

    /** The context closes or the component leaves its renderer. In the second case the context isn't current. */
    virtual void openGLClosing (juce::OpenGLContext&) {}

    virtual void openGLEnabledChanged (bool /*isEnabled*/) {}

    /** For openGLInitialised() and openGLClosing(): gives an image one of the renderer's texture units, or takes it. */
    void createTexture (TextureImage& image, int wrap, int filter);
    void releaseTexture (TextureImage& image);

    /** Any thread. What was last passed to setVisible(). */
    bool isMeantToBeVisible() const noexcept { return requestedVisibility; }

    /** True inside the calls that make up the component's OpenGL drawing. */
    bool isRendering() const noexcept { return isBeingRendered; }

    std::vector<float> vertices;
    std::vector<GLuint> indices;
    bool drawJuceGraphics = false;

private:
    friend class OpenGL2D;
    friend class gl::detail::OrderedChildren;

    // Called by the renderer, with its lock held.
    void joinRenderer (OpenGL2D& newRenderer);
    void leaveRenderer();
    void switchOpenGL (bool isEnabled);
    void takeSnapshot (OpenGL2D::ViewportAndScissor newPlacement);
    void init (juce::OpenGLContext& newContext);
    void render (juce::Rectangle<int> viewport, juce::Rectangle<int> scissor);
    void releaseOpenGLObjects();

    std::unique_ptr<juce::OpenGLShaderProgram> buildProgram() const;
    void locateAttributesAndUniforms();
    void updateUniforms();
    void drawVertices();

    juce::CriticalSection ownLock;
    const juce::CriticalSection& lock;

    const GLenum drawMode;
    GLenum bufferUsage = juce::gl::GL_DYNAMIC_DRAW;
    std::vector<AttributeEntry> attributes;
    std::vector<UniformEntry> uniforms;
    TextureImage alphaBlendTexture;
    bool alphaBlendEnabled = false;

    std::atomic<bool> openGLEnabled { true }, renderWithOpenGL { true }, renderOnFirstFrame { false };
    std::atomic<bool> programIsReady { false }, requestedVisibility { false }, repaintIsPending { false };

    // What the render thread knows of the component tree.
    OpenGL2D::ViewportAndScissor placement;
    float effectiveAlpha = 1.0f;
    std::atomic<bool> wasEffectivelyVisible { false };

    OpenGL2D* renderer = nullptr;
    juce::OpenGLContext* context = nullptr;
    std::unique_ptr<juce::OpenGLShaderProgram> shaderProgram;
    GLuint vertexBuffer = 0, indexBuffer = 0;
    int vertexStride = 0;
    bool programUsesMask = false, isBeingRendered = false, hasLeftForGood = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OpenGL2DComponent)
};
} // namespace tarn
