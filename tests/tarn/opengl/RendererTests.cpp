/*
 * Checks how the renderer lives with its surroundings: poor drivers, X error handlers, changes in
 * the component tree, display scales, other threads and shaders that don't compile. Most tests
 * change something on the test thread, wait for frames on a canvas and then look at pixels or
 * recorded events. Several depend on the order in which objects are destroyed, since a frame must
 * not use a component that has gone. What they change for the whole process, such as the scale of
 * the desktop or the error handler, they put back before they end.
 */
#include "tarn/opengl/OpenGLPerformanceMonitor.h"
#include "tarn/opengl/detail/DriverProbe.h"
#include "tarn/opengl/plots/BackgroundGradient.h"
#include "tarn/opengl/plots/BarPlot.h"
#include "tarn/opengl/plots/DataPlot.h"
#include "tarn/opengl/plots/Grid.h"
#include "tarn/opengl/plots/TextureComponent.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/Pictures.h"
#include "tests/tarn/opengl/Canvas.h"

#include <X11/Xlib.h>

#include <thread>

namespace tarn
{
namespace
{
using namespace juce::gl;
using namespace juce::Colours;
using test::shows;
using Values = std::vector<float>;

// CMakeLists.txt runs this again with drivers that really are poor. With a good one it asks for more than any has.
TEST (OpenGL2D, GoesOnInSoftwareWhenTheDriverWillNotDo)
{
    // If set, this is the version that the poor driver is expected to report, and the canvas asks
    // for the usual 3.2. Otherwise it asks for 9.9, so that a good driver is turned down as well.
    const auto* poorVersion = std::getenv ("POOR_OPENGL_VERSION");

    // In a host that has no handler of its own, an X error ends the process.
    const auto previousHandler = XSetErrorHandler (
        [] (Display*, XErrorEvent* error)
        {
            // The X protocol keeps request codes from 128 upwards for extensions, and GLX is one
            // of them. Errors from core requests are let through.
            constexpr int firstExtensionRequest = 128;
            EXPECT_LT (error->request_code, firstExtensionRequest) << "A GLX error has reached the host";
            return 0;
        });

    const juce::ScopeGuard restoreHandler { [&] { XSetErrorHandler (previousHandler); } };

    test::Canvas canvas (60, 60, poorVersion != nullptr ? 3.2f : 9.9f);
    DataPlot plot ({ .lineThickness = 6.0f });
    canvas.add (plot, canvas.getLocalBounds());
    canvas.onEachFrame ([&] { plot.drawData (Values { 0.0f, 1.0f }, Values { 0.5f, 0.5f }); });
    canvas.setOpenGLEnabled (true);

    // The fallback comes some time after OpenGL was switched on, so the test has to wait for it.
    ASSERT_TRUE (test::waitUntil ([&] { return ! canvas.isOpenGLEnabled(); }));
    EXPECT_TRUE (shows (canvas.takePicture(), 30, 30, white));
    // One entry means that the failure was reported once, and not again for each attempt. It is an
    // assertion because the lines below read that entry.
    ASSERT_EQ (canvas.rejectedVersions.size(), 1);

    // The first three characters are major and minor, such as 3.1, without whatever the driver
    // adds.
    if (poorVersion != nullptr)
        EXPECT_EQ (canvas.rejectedVersions[0].substring (0, 3), poorVersion);
    else
        EXPECT_GE (canvas.rejectedVersions[0].getFloatValue(), 3.2f);
}

TEST (DriverProbe, PutsBackTheErrorHandlerItFoundUnlessTheHostHasInstalledOneMeanwhile)
{
    // Different bodies, so that the linker cannot fold the two into one.
    static constexpr XErrorHandler before = [] (Display*, XErrorEvent*) { return 0; };
    static constexpr XErrorHandler host = [] (Display*, XErrorEvent*) { return 1; };

    const auto original = XSetErrorHandler (before);
    const juce::ScopeGuard restoreHandler { [&] { XSetErrorHandler (original); } };

    // The empty handler stands for a host that installs nothing during the call.
    for (const auto meanwhile : { XErrorHandler {}, host })
    {
        XSetErrorHandler (before);
        // While the function runs, a handler of the probe's own may be in force. Afterwards the
        // probe may put back the old one only if nobody has replaced its own.
        gl::detail::askDriver (
            [&]
            {
                if (meanwhile != nullptr)
                    XSetErrorHandler (meanwhile);
            });

        // Xlib has no call that merely reads the handler. Setting one returns the previous one,
        // which is what the probe left behind.
        EXPECT_EQ (XSetErrorHandler (before), meanwhile != nullptr ? meanwhile : before)
            << "installed meanwhile: " << (meanwhile != nullptr ? "the host's" : "none");
    }
}

TEST (OpenGL2D, MovesAViewportIntoTheParentAndCutsTheScissorBox)
{
    juce::Component target, parent, child;
    // The target has a position of its own that must not enter the result, as everything is
    // measured from its corner.
    target.setBounds (500, 500, 200, 100);
    parent.setBounds (10, 20, 50, 40);
    child.setBounds (30, -10, 30, 60);
    target.addChildComponent (parent);
    parent.addChildComponent (child);

    // Inside the target the child covers x 40 to 70 and y 10 to 70, and its parent x 10 to 60 and
    // y 20 to 60. The viewport keeps its width and moves left to 30, but has to shrink to the
    // parent's height of 40. The scissor box is the overlap, x 40 to 60. Rows count from the
    // bottom, 100 - 60 = 40, and the scale of 1.5 turns 30, 40, 30, 40 into 45, 60, 45, 60.
    const auto [viewport, scissor] = OpenGL2D::getViewportAndScissorForComponent (target, child, 1.5);
    EXPECT_EQ (viewport.toString(), "45 60 45 60");
    EXPECT_EQ (scissor.toString(), "60 60 30 60");
}

TEST (OpenGL2D, FollowsTheComponentTreeAtAnyDepth)
{
    test::Canvas canvas (100, 100);
    juce::Component outer, inner;
    canvas.add (outer, canvas.getLocalBounds());
    outer.addAndMakeVisible (inner);
    inner.setBounds (0, 0, 50, 50);
    // The components in between draw nothing themselves, so the background has to show through
    // them.
    canvas.setBackgroundColour (blue);
    EXPECT_TRUE (shows (canvas.takePicture(), 25, 25, blue));

    BackgroundGradient back (red, red), front (lime, lime);

    for (auto* child : { &back, &front })
    {
        inner.addAndMakeVisible (child);
        child->setBounds (inner.getLocalBounds());
    }

    EXPECT_TRUE (shows (canvas.takePicture(), 25, 25, lime));

    // Changes the order without taking the keyboard focus. The next line moves the plain component
    // around them, and both changes must reach the picture.
    back.toFront (false);
    inner.setTopLeftPosition (50, 0);
    EXPECT_TRUE (shows (canvas.takePicture(), 75, 25, red));

    // Hiding the parent hides its children too, although they are still visible by their own
    // account.
    inner.setVisible (false);
    EXPECT_TRUE (shows (canvas.takePicture(), 75, 25, blue));

    inner.removeChildComponent (&back);
    EXPECT_FALSE (back.isDrawnByOpenGL());

    inner.setVisible (true);
    // The two alphas multiply to 0.25, so a quarter of lime lies over the blue background.
    outer.setAlpha (0.5f);
    front.setAlpha (0.5f);
    EXPECT_TRUE (shows (canvas.takePicture(), 75, 25, blue.interpolatedWith (lime, 0.25f)));
}

// Notes the order in which the renderer calls a component back, so that a test can compare it as
// one string.
struct Recorder : BackgroundGradient
{
    Recorder() : BackgroundGradient (red, red) {}
    // Has to happen here: by the time the base class is destroyed, the events and these overrides
    // are gone.
    ~Recorder() override { leaveRenderList(); }

    void openGLInitialised (juce::OpenGLContext&) override { events += "init "; }
    void openGLClosing (juce::OpenGLContext&) override { events += "closing "; }
    void openGLEnabledChanged (bool isEnabled) override { events += isEnabled ? "on " : "off "; }

    std::string events;
};

TEST (OpenGL2D, CanBeSwitchedOffAndOnAgain)
{
    test::Canvas canvas (40, 40);
    Recorder early, late;
    canvas.add (early, { 0, 0, 20, 40 });
    canvas.waitForFrames (3);

    canvas.setOpenGLEnabled (false);
    // Added while OpenGL is off, so this component has had no context so far.
    canvas.add (late, { 20, 0, 20, 40 });
    EXPECT_TRUE (shows (canvas.takePicture(), 30, 20, red));

    canvas.setOpenGLEnabled (true);
    const auto picture = canvas.takePicture();
    EXPECT_TRUE (shows (picture, 10, 20, red));
    EXPECT_TRUE (shows (picture, 30, 20, red));
    // Resources are released before the component hears that OpenGL is off, and it hears that
    // OpenGL is back before it is initialised again.
    EXPECT_EQ (early.events, "init closing off on init ");
    // The late one is told the current mode on being added, and gets its first context only after
    // the switch.
    EXPECT_EQ (late.events, "off on init ");
}

TEST (OpenGL2DComponent, PaintsItselfWhenItsShaderIsRejected)
{
    test::Canvas canvas (40, 40);
    Recorder broken;
    // Appended before the component joins the canvas, so that its very first shader is already
    // broken.
    broken.fragmentMainCode += "not GLSL";
    canvas.add (broken, canvas.getLocalBounds());

    // A debug build of JUCE complains about it.
    testing::internal::CaptureStderr();
    // The picture comes from OpenGL, where a component without a working shader leaves the black
    // background bare.
    EXPECT_TRUE (shows (canvas.takePicture(), 20, 20, black));
    testing::internal::GetCapturedStderr();

    EXPECT_EQ (broken.events, "init ");
    // The component has been initialised but not drawn by OpenGL, so its own paint must still do
    // the work and give red.
    EXPECT_TRUE (shows (broken.createComponentSnapshot (broken.getLocalBounds()), 20, 20, red));
}

TEST (DataPlot, PaintsTheChildWhoseShaderIsRejected)
{
    test::Canvas canvas (40, 40);
    DataPlot plot (
        { .fillGradient = Gradient::vertical (red, 0.0f, red, 1.0f), .fillType = DataPlot::FillType::toBottom });
    // Breaks the fill alone, while the plot that owns it and its line keep working shaders.
    plot.getFill().fragmentMainCode += "not GLSL";
    canvas.add (plot, canvas.getLocalBounds());

    testing::internal::CaptureStderr();
    canvas.waitForFrames (3);
    testing::internal::GetCapturedStderr();
    // The plot as a whole counts as drawn by OpenGL, so it must notice by itself that one child
    // can't be.
    ASSERT_TRUE (plot.isDrawnByOpenGL());

    plot.drawData (Values { 0.0f, 1.0f }, Values { 0.5f, 0.5f });
    // The curve lies at row 20, and row 30 is in the fill below it, which only painting in
    // software can supply here.
    EXPECT_TRUE (shows (plot.createComponentSnapshot (plot.getLocalBounds()), 20, 30, red));
}

TEST (OpenGL2D, DrawsOnADisplayWithAScaleBelowOne)
{
    auto& desktop = juce::Desktop::getInstance();
    desktop.setGlobalScaleFactor (0.5f);
    // Declared before the canvas, so the scale goes back only after the canvas has been destroyed,
    // even if the next assertion ends the test.
    const juce::ScopeGuard restoreScale { [&] { desktop.setGlobalScaleFactor (1.0f); } };
    ASSERT_LT (desktop.getDisplays().getPrimaryDisplay()->scale, 1.0);

    test::Canvas canvas (80, 80);
    BackgroundGradient corner (lime, lime);
    canvas.add (corner, { 40, 40, 40, 40 });

    const auto picture = canvas.takePicture();
    // At half scale the picture measures 40 by 40 pixels, and the corner covers 20 to 39 in both
    // directions.
    EXPECT_TRUE (shows (picture, 30, 30, lime));
    EXPECT_TRUE (shows (picture, 10, 30, black));
}

TEST (OpenGL2DComponent, PaintsWithJuceGraphicsInsideItsViewportAtAnyScale)
{
    struct Painter : OpenGL2DComponent
    {
        Painter() : OpenGL2DComponent (GL_TRIANGLES) { drawJuceGraphics = true; }
        // As with the recorder, frames must stop using this object before its own part is
        // destroyed.
        ~Painter() override { leaveRenderList(); }

        void paintWithJuceGraphics (juce::Graphics& g) override
        {
            // These coordinates are local and logical: at a scale of 2 the square of 10 covers 20
            // pixels, starting at the component's corner at (40, 20).
            g.setColour (lime);
            g.fillRect (0, 0, 10, 10);
        }
    };

    juce::Desktop::getInstance().setGlobalScaleFactor (2.0f);
    {
        test::Canvas canvas (60, 60);
        Painter painter;
        BackgroundGradient veil (white.withAlpha (0.5f), white.withAlpha (0.5f));
        canvas.add (painter, { 20, 10, 20, 20 });
        canvas.add (veil, { 0, 50, 10, 10 });

        const auto picture = canvas.takePicture();
        EXPECT_EQ (painter.getRenderingScale(), 2.0f);
        EXPECT_TRUE (shows (picture, 40, 20, lime));
        // The last pixel inside the square, and the next line probes just beyond its right side.
        EXPECT_TRUE (shows (picture, 59, 39, lime));
        EXPECT_TRUE (shows (picture, 61, 39, black));
        // The veil is drawn after the painter. Half-transparent white must still blend to grey,
        // whatever state the JUCE graphics left in the context.
        EXPECT_TRUE (shows (picture, 10, 110, juce::Colour::greyLevel (0.5f)));
    }
    // The block above has ended, so the canvas is gone before the scale changes.
    juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
}

TEST (OpenGL2DComponent, TakesTheLastVisibilityAskedForOnAnotherThread)
{
    BackgroundGradient shown (red, red), hiddenAgain (red, red);
    auto deleted = std::make_unique<BackgroundGradient> (red, red);

    // The thread is joined at once, so all its requests are made before the checks but none has
    // been carried out.
    std::thread (
        [&]
        {
            for (auto* component : { &shown, &hiddenAgain, deleted.get() })
                component->setVisible (true);

            hiddenAgain.setVisible (false);
        })
        .join();

    // A component starts out hidden and changes only when the message thread gets round to it.
    EXPECT_FALSE (shown.isVisible());
    // Deleted while its request is still waiting, so delivering the messages must not touch it.
    deleted.reset();
    test::deliverPendingMessages();
    EXPECT_TRUE (shown.isVisible());
    // Had the first request won, this one would now be visible.
    EXPECT_FALSE (hiddenAgain.isVisible());
}

TEST (DataPlot, AllocatesNothingForAFrameWithOpenGL)
{
    test::Canvas canvas (100, 100);
    DataPlot plot ({ .fillType = DataPlot::FillType::toBottom, .drawAsSteps = true });
    canvas.add (plot, canvas.getLocalBounds());
    canvas.waitForFrames (3);
    // Only the path through OpenGL is promised to do without allocations, so the test makes sure
    // that it is on it.
    ASSERT_TRUE (plot.isDrawnByOpenGL());

    const Values values { 0.0f, 0.3f, 1.0f };
    // The first call may allocate as the buffers grow to fit. The second has the same size and
    // must find everything ready.
    plot.drawData (values, values);

    const test::AllocationCounter allocations;
    plot.drawData (values, values);
    EXPECT_EQ (allocations.count(), 0u);
}

// It takes the address and thread sanitizers to get the most out of this one.
TEST (OpenGL2D, KeepsDrawingWhileComponentsAreAddedChangedAndDeleted)
{
    test::Canvas canvas (80, 80);
    juce::Component panel;
    canvas.add (panel, canvas.getLocalBounds());

    DataPlot lasting ({ .fillType = DataPlot::FillType::toBottom });
    canvas.add (lasting, { 0, 0, 40, 40 });
    // The sizes run through 1 to 6 and then 0, against seven y values each time, so each frame has
    // too few x values and every seventh has none.
    canvas.onEachFrame ([&, size = 0u]() mutable { lasting.drawData (Values (++size % 7, 0.5f), Values (7, 0.5f)); });
    canvas.startContinuousRepainting();

    // A fixed seed makes each run ask for the same sequence.
    juce::Random random (1);
    const auto anyColour = [&] { return juce::Colour ((juce::uint32) random.nextInt()); };
    const auto anyGradient = [&] { return juce::ColourGradient::vertical (anyColour(), 0.0f, red, 1.0f); };
    // From 1 to 40, so never empty.
    const auto anySize = [&] { return 1 + random.nextInt (40); };

    // Takes the component by value and so owns it. On return it is deleted while the renderer is
    // still running, which is the moment that this test is about.
    const auto addChangeAndDelete = [&] (auto plot, auto change)
    {
        panel.addAndMakeVisible (*plot);

        for (int i = 0; i < 3; ++i)
        {
            plot->setBounds (anySize(), anySize(), anySize(), anySize());
            lasting.setSize (anySize(), anySize());
            // Stays between 0.5 and 1, so the children never vanish altogether.
            panel.setAlpha (0.5f + random.nextFloat() / 2.0f);
            canvas.duringFrames (6, [&] { change (*plot); });
        }

        // A few frames without changes, so that the component has been drawn in its last state
        // before it goes.
        canvas.duringFrames (4);
    };

    // Goes through both switches, from OpenGL to software and back again.
    for (const auto withOpenGL : { true, false, true })
    {
        canvas.setOpenGLEnabled (withOpenGL);

        addChangeAndDelete (std::make_unique<BackgroundGradient> (red, blue),
                            [&] (auto& background)
                            {
                                // A repaint with every turn of the loop would never let a frame run freely.
                                if (random.nextInt (8) == 0)
                                    background.setGradient (anyGradient());
                            });

        addChangeAndDelete (std::make_unique<Grid> (Axis(), Axis(), Values { 0.5f }, Values { 0.25f }, white, 1.0f),
                            [&] (auto& grid)
                            {
                                if (random.nextInt (8) == 0)
                                    grid.setYAxis (Axis().withInverted (random.nextBool()));
                            });

        addChangeAndDelete (std::make_unique<TextureComponent> (2, 2, GL_LINEAR, GL_REPEAT),
                            [&] (auto& texture)
                            {
                                // Changes size and contents in two steps, and a frame may fall
                                // between them.
                                texture.getImage().setSize (anySize(), 2);
                                texture.getImage().fill (anyColour());
                            });

        addChangeAndDelete (
            std::make_unique<BarPlot> (BarPlot::Options { .gradient = anyGradient(), .headSize = 0.1f }),
            [&] (auto& bar)
            {
                // The number of bars changes with each call, between 1 and 40, so the vertices
                // have to be laid out anew.
                bar.setValue (0.5f, anyColour(), 0, (size_t) anySize());
                bar.setHeadColour (anyColour());
                // Keeps the second stop in the upper half, clear of the first.
                bar.setGradientPosition (1, 0.5 + random.nextDouble() / 2.0);
            });

        // Built outside the call because the mask has to be switched on before the plot joins the
        // panel.
        auto masked = std::make_unique<DataPlot> (DataPlot::Options { .fillType = DataPlot::FillType::toTop });
        masked->setAlphaBlend (true);

        addChangeAndDelete (std::move (masked),
                            [&] (auto& plot)
                            {
                                const Values values ((size_t) anySize(), 0.5f);
                                plot.drawData (values, values);
                                plot.setVerticalAlphaBlendValues (values, 0);
                                plot.setLineColour (anyColour());
                                plot.setFillGradient (anyGradient());
                            });
    }

    // Covers the entire canvas, so one probe can tell that the renderer has survived all of this
    // and still accepts components.
    BackgroundGradient last (lime, lime);
    canvas.add (last, canvas.getLocalBounds());
    EXPECT_TRUE (shows (canvas.takePicture(), 70, 70, lime));
    EXPECT_TRUE (last.isDrawnByOpenGL());
    // The plot that lasts is declared after the canvas and so destroyed before it, yet each frame
    // draws data into it. The frames have to end first.
    canvas.stopRendering();
}

TEST (TextureImage, GivesItsUnitBackOnlyOnce)
{
    test::Canvas canvas (20, 20);

    // Textures need a current context, which is why all of this happens inside a frame.
    canvas.onEachFrame (
        []
        {
            // True means taken, so units 2 and 3 are free. The first two textures take them, the
            // first gives 2 back and the third picks it up.
            std::vector<bool> units { true, true, false, false };
            TextureImage first, second, third, tooMany;
            first.createTexture (units);
            second.createTexture (units);
            first.releaseTexture();
            third.createTexture (units);
            // This image no longer owns a unit. If it gave 2 back again, the next texture would
            // share it with the third.
            first.releaseTexture();
            tooMany.createTexture (units);
            // Binding without a unit must do nothing, and the check for OpenGL errors after the
            // frame would notice if it did.
            tooMany.bindTexture();

            EXPECT_EQ (second.getTextureUnit(), 3);
            EXPECT_EQ (third.getTextureUnit(), 2);
            EXPECT_EQ (tooMany.getTextureUnit(), -1);
        });

    canvas.waitForFrames (1);
}

TEST (OpenGLPerformanceMonitor, ListsRenderersWithTheirFigures)
{
    auto* monitor = OpenGLPerformanceMonitor::getInstance();
    EXPECT_FALSE (monitor->isVisible());

    juce::Component editor ("Editor");
    OpenGLPerformanceMonitor::MeasurementValues* removed = nullptr;
    // Adding works from any thread and returns the figures at once, but the window waits for the
    // message thread.
    std::thread ([&] { removed = monitor->addNewRenderer (&editor); }).join();
    EXPECT_FALSE (monitor->isVisible());
    test::deliverPendingMessages();

    auto* busy = monitor->addNewRenderer (&editor);
    // A renderer without a component is still listed, under the name Unknown that is checked
    // below.
    monitor->addNewRenderer (nullptr);
    monitor->removeRenderer (removed);
    EXPECT_TRUE (monitor->isVisible());

    // The monitor's own timer comes round, and finds that nothing was drawn.
    ASSERT_TRUE (test::waitUntil ([&] { return monitor->getFigures()[0].msPerFrame == -1.0; }));

    // From here on the test calls the callback itself, so the timer can't use up the numbers
    // before they are compared.
    monitor->stopTimer();
    busy->frames += 30;
    busy->ticks += juce::Time::secondsToHighResolutionTicks (0.25);
    monitor->hiResTimerCallback();

    const auto figures = monitor->getFigures();
    ASSERT_EQ (figures.size(), 2u);
    // 30 frames come out as 60 per second, so the callback counts them over half a second and not
    // over the time that has really passed.
    EXPECT_EQ (figures[0].framesPerSecond, 60.0);
    // A quarter of a second spread over 30 frames makes 8.33 ms each.
    EXPECT_NEAR (figures[0].msPerFrame, 8.33, 0.01);
    EXPECT_EQ (figures[1].rendererName, "Unknown");

    test::deliverPendingMessages();
    test::savePicture (monitor->createComponentSnapshot (monitor->getLocalBounds()), "opengl-monitor");

    monitor->closeButtonPressed();
    monitor->removeRenderer (busy);
    // The callback must cope with a window that has been closed, and must not fill it again.
    monitor->hiResTimerCallback();
    EXPECT_EQ (monitor->getContentComponent(), nullptr);

    // Leaves no instance behind for later tests. The check after it must not use getInstance(),
    // which would create a new one.
    OpenGLPerformanceMonitor::deleteInstance();
    EXPECT_EQ (OpenGLPerformanceMonitor::getInstanceWithoutCreating(), nullptr);
}
} // namespace
} // namespace tarn
