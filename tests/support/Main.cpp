#include <gmock/gmock.h>
#include <juce_events/juce_events.h>

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

namespace
{
/** Starts this executable again inside the sandbox, so that no way of running a test can reach the user's network,
    screen or preferences. */
[[noreturn]] void restartInSandbox (const std::vector<char*>& arguments)
{
    std::string script = SANDBOX_SCRIPT, displayOption = "--display";
    std::vector<char*> command { script.data() };

    if (NEEDS_DISPLAY)
        command.push_back (displayOption.data());

    command.insert (command.end(), arguments.begin(), arguments.end());
    command.push_back (nullptr);

    execv (command.front(), command.data());
    std::perror (SANDBOX_SCRIPT);
    std::_Exit (1);
}
} // namespace

int main (int argc, char** argv)
{
    const std::vector<char*> arguments (argv, argv + argc);
    testing::InitGoogleMock (&argc, argv);

    if (GTEST_FLAG_GET (list_tests))
        return RUN_ALL_TESTS();

    if (std::getenv ("VELLMIREL_SANDBOX") == nullptr)
        restartInSandbox (arguments);

    // Without a window manager some atoms that JUCE asks for don't exist, and Xlib's own handler would exit.
    XInitThreads();
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

#if __has_feature(address_sanitizer)
    // Once it is unloaded with the display, what Mesa's driver still holds can be neither reached nor suppressed.
    if (NEEDS_DISPLAY)
        dlopen ("/usr/$LIB/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE);
#endif

    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
