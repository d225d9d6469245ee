#include "tests/host/EditorWindow.h"

#include "tests/support/MessageLoop.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace host
{
/** A bare window that follows the size of its editor. */
class EditorWindow::Frame : public juce::Component
{
public:
    explicit Frame (juce::Component& content)
    {
        setOpaque (true);
        setBounds (content.getBounds().withPosition (40, 40));
        addAndMakeVisible (content);
        addToDesktop (0);
        setVisible (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::magenta); }
    void childBoundsChanged (juce::Component* child) override { setSize (child->getWidth(), child->getHeight()); }
};

EditorWindow::EditorWindow (Plugin& plugin) : editor (plugin.getInstance().createEditorIfNeeded())
{
    if (editor == nullptr)
        throw std::runtime_error ("The plug-in has no editor");

    frame = std::make_unique<Frame> (*editor);
    test::deliverPendingMessages();
}

EditorWindow::~EditorWindow()
{
    // JUCE's X11 embedding posts calls to itself that it cannot take back, so they have to run out while it exists.
    for (auto* child : editor->getChildren())
        if (auto* embedding = dynamic_cast<juce::XEmbedComponent*> (child))
            embedding->removeClient();

    test::deliverPendingMessages();

    // The plug-in's window is a child of ours, and has to be closed while its parent exists.
    editor.reset();
}

juce::Image EditorWindow::screenshot() const
{
    const auto area = editor->getScreenBounds();
    const std::unique_ptr<Display, decltype (&XCloseDisplay)> display (XOpenDisplay (nullptr), XCloseDisplay);

    auto* pixels = XGetImage (display.get(), DefaultRootWindow (display.get()), area.getX(), area.getY(),
                              (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap);

    if (pixels == nullptr)
        throw std::runtime_error ("The editor does not fit on the screen");

    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            bitmap.setPixelColour (x, y, juce::Colour (0xff000000 | (juce::uint32) XGetPixel (pixels, x, y)));

    XDestroyImage (pixels);
    return image;
}

void EditorWindow::moveMouse (juce::Point<int> position) const
{
    sendInput (moveCommand (position));
}

void EditorWindow::click (juce::Point<int> position) const
{
    sendInput (moveCommand (position) + "mousedown 1 sleep 0.03 mouseup 1");
}

void EditorWindow::drag (juce::Point<int> from, juce::Point<int> to) const
{
    constexpr int numSteps = 8;
    auto commands = moveCommand (from) + "mousedown 1 ";

    for (int step = 1; step <= numSteps; ++step)
        commands += moveCommand (from + (to - from) * step / numSteps);

    sendInput (commands + "mouseup 1");
}

// Spawned, so that nothing of ours runs between the fork and xdotool. A forked copy of this process would allocate
// first, and under the address sanitizer, which takes none of its allocator's locks around a fork, now and then waits
// for good on one that another of our threads held as we forked.
void EditorWindow::sendInput (const juce::String& arguments)
{
    std::vector<std::string> command { "xdotool" };

    for (const auto& word : juce::StringArray::fromTokens (arguments, false))
        if (word.isNotEmpty())
            command.push_back (word.toStdString());

    std::vector<char*> argv;

    for (auto& word : command)
        argv.push_back (word.data());

    argv.push_back (nullptr);

    pid_t xdotool = 0;
    int status = 0;

    if (posix_spawnp (&xdotool, argv.front(), nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error ("xdotool did not start");

    if (! test::waitUntil ([&] { return waitpid (xdotool, &status, WNOHANG) == xdotool; }))
    {
        kill (xdotool, SIGKILL);
        waitpid (xdotool, nullptr, 0);
        throw std::runtime_error ("xdotool did not end");
    }

    if (! WIFEXITED (status) || WEXITSTATUS (status) != 0)
        throw std::runtime_error ("xdotool failed");

    test::deliverPendingMessages();
}

juce::String EditorWindow::moveCommand (juce::Point<int> position) const
{
    const auto onScreen = editor->localPointToGlobal (position);
    return "mousemove " + juce::String (onScreen.x) + " " + juce::String (onScreen.y) + " sleep 0.03 ";
}
} // namespace host
