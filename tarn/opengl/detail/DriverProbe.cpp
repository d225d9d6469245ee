/*
 * Finds out what the OpenGL driver offers. On Linux it opens its own connection to the X server,
 * lists the matching configurations, reads their highest sample count and tries to create a 3.2
 * core context; if that fails, it reads the version of an older context instead. askDriver() asks
 * anew with each call, whereas probeDriver() asks once and keeps the answer. On other systems the
 * answer is fixed.
 */
#include "tarn/opengl/detail/DriverProbe.h"

#if JUCE_LINUX
#include <juce_opengl/juce_opengl.h>

#include <GL/glx.h>

#include <array>
#include <atomic>
#include <future>
#include <vector>
#endif

namespace tarn::gl::detail
{
#if JUCE_LINUX
namespace
{
/** A connection to the X server on which requests may fail. Xlib's own answer to an error is to end the process. */
class ForgivingConnection
{
public:
    // Xlib has one error handler for the whole process and passes it no data of ours, so the state
    // is static and one such object may exist at a time. The display is null when no X server can
    // be reached.
    ForgivingConnection() : display (XOpenDisplay (nullptr))
    {
        // Set before the handler goes in, because the handler compares against it.
        forgiven = display;
        previousHandler = XSetErrorHandler (handleError);
    }

    ~ForgivingConnection()
    {
        // Closed while the handler is still in place, as closing sends out pending requests that
        // may yet fail.
        if (display != nullptr)
            XCloseDisplay (display);

        // Xlib can only swap handlers. One that the host has put in over ours meanwhile stays.
        if (const auto installed = XSetErrorHandler (previousHandler); installed != handleError)
            XSetErrorHandler (installed);
    }

    Display* const display;

private:
    static int handleError (Display* source, XErrorEvent* error)
    {
        // Errors on other connections go on to the handler that was there before. The pointer may
        // still be null in the moment between installing our handler and storing the old one.
        const auto handler = previousHandler.load();
        return source == forgiven || handler == nullptr ? 0 : handler (source, error);
    }

    static inline std::atomic<Display*> forgiven;
    static inline std::atomic<XErrorHandler> previousHandler;

    JUCE_DECLARE_NON_COPYABLE (ForgivingConnection)
};

template <typename Function>
Function findFunction (const char* name)
{
    return reinterpret_cast<Function> (juce::OpenGLHelpers::getExtensionFunction (name));
}

/** The configurations that the renderer's context may get, the plainest first. */
std::vector<GLXFBConfig> findConfigs (Display* display)
{
    // clang-format off
    constexpr std::array<int, 15> attributes { GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DOUBLEBUFFER, True,
                                               GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8,
                                               GLX_DEPTH_SIZE, 16, None };
    // clang-format on

    int numConfigs = 0;
    // The sizes are minimums, so deeper configurations match too. If nothing matches, the pointer
    // is null and the result empty.
    auto* configs = glXChooseFBConfig (display, XDefaultScreen (display), attributes.data(), &numConfigs);

    if (configs == nullptr)
        return {};

    // XFree() releases just the array. The configurations in it belong to the display and stay
    // usable until that is closed.
    std::vector<GLXFBConfig> result (configs, configs + numConfigs);
    XFree (configs);
    return result;
}

int findMaxNumSamples (Display* display, const std::vector<GLXFBConfig>& configs)
{
    int most = 0;

    // A configuration whose attribute cannot be read is passed over. A result of 0 means that none
    // offers multisampling.
    for (auto* config : configs)
        if (int numSamples = 0; glXGetFBConfigAttrib (display, config, GLX_SAMPLES, &numSamples) == Success)
            most = std::max (most, numSamples);

    return most;
}

bool canCreateCoreContext (Display* display, GLXFBConfig config)
{
    // clang-format off
    constexpr std::array<int, 7> attributes { GLX_CONTEXT_MAJOR_VERSION_ARB, 3, GLX_CONTEXT_MINOR_VERSION_ARB, 2,
                                              GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_CORE_PROFILE_BIT_ARB, None };
    // clang-format on

    const auto create = findFunction<PFNGLXCREATECONTEXTATTRIBSARBPROC> ("glXCreateContextAttribsARB");
    // A driver that refuses returns null and may raise an X error as well, which is why this needs
    // a connection that forgives. The context is a mere test and is not made current.
    auto* context = create != nullptr ? create (display, config, nullptr, True, attributes.data()) : nullptr;

    if (context == nullptr)
        return false;

    glXDestroyContext (display, context);
    return true;
}

juce::String readLegacyVersion (Display* display, GLXFBConfig config)
{
    auto* context = glXCreateNewContext (display, config, GLX_RGBA_TYPE, nullptr, True);

    if (context == nullptr)
        return {};

    constexpr std::array<int, 5> onePixel { GLX_PBUFFER_WIDTH, 1, GLX_PBUFFER_HEIGHT, 1, None };
    // glGetString() needs a current context, and this one is given a surface to go with it. A
    // buffer of one pixel off the screen does the job without a window.
    const auto surface = glXCreatePbuffer (display, config, onePixel.data());
    const auto getString = findFunction<const char* (*) (GLenum)> ("glGetString");
    juce::String version;

    if (getString != nullptr && glXMakeContextCurrent (display, surface, surface, context))
    {
        version = juce::String::fromUTF8 (getString (juce::gl::GL_VERSION));
        // Let go before it is destroyed, since a context that is still current lives on after
        // glXDestroyContext().
        glXMakeContextCurrent (display, None, None, nullptr);
    }

    glXDestroyPbuffer (display, surface);
    glXDestroyContext (display, context);
    return version;
}

DriverInfo askDriverOver (const ForgivingConnection& connection)
{
    if (connection.display == nullptr || ! glXQueryExtension (connection.display, nullptr, nullptr))
        return {};

    const auto configs = findConfigs (connection.display);

    if (configs.empty())
        return {};

    const auto maxNumSamples = findMaxNumSamples (connection.display, configs);

    // Just the first configuration is tried, while the sample count covers the whole list.
    if (canCreateCoreContext (connection.display, configs.front()))
        return { true, {}, maxNumSamples };

    return { false, readLegacyVersion (connection.display, configs.front()), maxNumSamples };
}
} // namespace

DriverInfo askDriver (const std::function<void()>& whileConnected)
{
    // Lives until the answer is complete, so errors on this connection are also forgiven while
    // whileConnected() runs.
    const ForgivingConnection connection;

    if (whileConnected != nullptr)
        whileConnected();

    return askDriverOver (connection);
}

// The first caller fills the static while others wait, and the reference stays good afterwards.
// The deferred flag permits the question to run inside get() on the calling thread, for instance
// when no new thread can be started.
const DriverInfo& probeDriver()
{
    // On a thread of its own, since the host may have a context current on this one.
    static const auto info = std::async (std::launch::async | std::launch::deferred, [] { return askDriver(); }).get();
    return info;
}
#else
const DriverInfo& probeDriver()
{
    // Elsewhere there is always a driver, and JUCE takes an older context by itself when it must.
    static const DriverInfo info { true, {} };
    return info;
}
#endif
} // namespace tarn::gl::detail
