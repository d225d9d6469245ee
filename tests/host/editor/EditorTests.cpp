// The built plug-in's editor, operated through the X server and judged by what is on the screen.

#include "tests/host/EditorWindow.h"
#include "tests/host/Playback.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/Pictures.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <string_view>
#include <thread>

namespace
{
using namespace host;
using namespace std::chrono_literals;
using Area = juce::Rectangle<int>;
using Point = juce::Point<int>;

// The rate that prepare() uses by default, so the signals made here fit the instance that load()
// prepares.
constexpr double sampleRate = Setup().sampleRate;
constexpr int oneSecond = (int) sampleRate;

const juce::Colour background (0xff0c0c0c), accent (0xff00c79c), sidechainBlue (0xff26a8df), white (0xffffffff);
const juce::Colour grey (0xff666666), rail (0xff2b2b2b), tooltipColour (0xff1c1c1c);

// Places in an editor of 300 by 487 pixels.
constexpr Point learnButton { 67, 74 }, profileField { 170, 74 }, kickRow { 170, 229 }, knob { 150, 260 };
constexpr Point speedField { 228, 400 }, lowerCutoff { 100, 461 }, bypassButton { 262, 461 }, gear { 289, 9 };
constexpr Point openGLSwitch { 76, 118 }, refuseConsent { 104, 382 }, corner { 294, 481 }, okayButton { 150, 316 };
constexpr Point upperCutoff { 200, 461 }, emptySpot { 200, 30 };
const Area dialogFrame { 36, 200, 3, 10 }, instructions { 70, 235, 130, 24 }, warning { 99, 93, 120, 18 };
// The analyser covers the columns 31 to 267, and its middle row, which findBorders() reads, is
// 267.
const Area analyser { 31, 149, 237, 237 }, settingsDivider { 140, 244, 20, 2 }, switchTrack { 74, 116, 4, 4 };
const Area handleAtHalf { 146, 142, 8, 30 }, handleAtQuarter { 24, 238, 30, 12 };
const Area valueFields { 40, 385, 220, 20 }, progressAfterThreeSeconds { 26, 299, 3, 3 };

// Compares channel by channel and ignores alpha. At a tolerance of 40, accent and sidechainBlue
// are 38 apart in red and 31 in green, and only the 67 in blue tell them apart.
bool isLike (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** The highest pixel of an area that has about the colour. */
std::optional<Point> findTopmost (const juce::Image& image, Area area, juce::Colour colour, int tolerance = 40)
{
    // Goes row by row from the top, so the first hit is the highest one, and the leftmost in its
    // row.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (isLike (image.getPixelAt (x, y), colour, tolerance))
                return Point (x, y);

    return {};
}

/** The columns of the analyser's middle row that are white, where the frequency borders stand. */
std::vector<int> findBorders (const juce::Image& image)
{
    // One entry for each white pixel, not for each line: a border two pixels wide would count
    // twice.
    std::vector<int> columns;

    for (int x = analyser.getX(); x < analyser.getRight(); ++x)
        if (isLike (image.getPixelAt (x, analyser.getCentreY()), white, 8))
            columns.push_back (x);

    return columns;
}

// Three decades from 20 Hz span the analyser.
double columnOf (double hertz)
{
    // For 1 kHz, log10 (50) / 3 is 0.566, which puts it at column 31 + 134.2 = 165.2.
    return analyser.getX() + analyser.getWidth() * std::log10 (hertz / 20.0) / 3.0;
}

// The inverse of columnOf(): column 31 is 20 Hz, and 268, just past the right edge, is 20 kHz.
double hertzAt (int column)
{
    return 20.0 * std::pow (1000.0, (column - analyser.getX()) / (double) analyser.getWidth());
}

constexpr double rangeRatio = 3.981071705534972; // 0.6 decades, the least distance of the frequency bounds

// The parameter's 0 to 1 spans the same three decades: 0.3 is 159 Hz and 0.5 is 632 Hz.
double hertzOf (const Plugin& plugin, const juce::String& name)
{
    return 20.0 * std::pow (1000.0, plugin.getValue (name));
}

/** What the plug-in tells the host about one parameter: '(' and ')' for a gesture, and 'v' for a value. */
struct Automation final : juce::AudioProcessorParameter::Listener
{
    // Listens from here until it is destroyed. It keeps a reference, so it has to go before the
    // plug-in that owns the parameter.
    explicit Automation (juce::AudioProcessorParameter& toFollow) : parameter (toFollow)
    {
        parameter.addListener (this);
    }
    ~Automation() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override { events += 'v'; }
    void parameterGestureChanged (int, bool isStarting) override { events += isStarting ? '(' : ')'; }

    juce::AudioProcessorParameter& parameter;
    std::string events;
};

/** The parameter is whether the user has OpenGL switched on. */
class Editor : public testing::TestWithParam<bool>
{
protected:
    // Every test starts with a prepared VST3 instance whose consent question is already answered.
    // Tests that need something else call load() again.
    Editor() { load ({ { "AnalyticsConsentGiven", false } }); }

    void load (std::map<juce::String, bool> preferences, Format format = Format::vst3)
    {
        // The window goes first, because its editor belongs to the plug-in that is destroyed next.
        window.reset();
        plugin.reset();

        // insert() leaves keys that are already there alone, so these are defaults that a caller
        // can override, as the settings test does with ShowTooltips.
        preferences.insert ({ { "UseOpenGL", GetParam() }, { "ShowTooltips", false } });
        juce::String entries;

        for (const auto& [key, value] : preferences)
            entries << "<key>" << key << "</key><string>" << (value ? "true" : "false") << "</string>";

        const auto file = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("com.korvala.vellmirel/com.korvala.vellmirel.plist");
        // The file is replaced as a whole before the new instance is made. No key of an earlier
        // test survives, which is how load ({}) gets the consent question back.
        ASSERT_TRUE (file.create() && file.replaceWithText ("<plist><dict>" + entries + "</dict></plist>"));

        plugin.emplace (format);
        plugin->prepare();
    }

    /** Opens the editor, or closes it and opens it again, and waits until it has been drawn. */
    void open()
    {
        window.reset();
        window.emplace (*plugin);
        // Parked where there is no control, so that nothing in the pictures looks hovered over.
        window->moveMouse (emptySpot);
        // One white pixel anywhere in the editor is taken as the sign that it has been drawn.
        ASSERT_TRUE (shows (window->getEditor().getLocalBounds(), white));
    }

    void openLearned()
    {
        // Twelve seconds of voice, well over the seven that a pass takes. The pass leaves the
        // ducking at 50, which is what puts the white handle at the half.
        ASSERT_TRUE (plugin->learn (voice (12 * oneSecond, sampleRate)));
        open();
        ASSERT_TRUE (shows (handleAtHalf, white));
    }

    /** These wait for it to be so. */
    bool shows (Area area, juce::Colour colour, int tolerance = 40)
    {
        // The picture that met the condition stays in the member, so a test can go on to examine
        // or save that same picture.
        return waitForPicture ([&] { return findTopmost (picture, area, colour, tolerance).has_value(); });
    }

    // Holds as soon as one picture is without the colour. It does not check that the colour stays
    // away.
    bool lacks (Area area, juce::Colour colour, int tolerance = 40)
    {
        return waitForPicture ([&] { return ! findTopmost (picture, area, colour, tolerance).has_value(); });
    }

    /** Whether the learn button's dot changes colour within a little more than one of its pulses. */
    bool learnButtonPulses()
    {
        // Takes at most 30 pictures, one every 40 ms or more, and returns at the first in which
        // the dot is not accent. A steady accent dot therefore costs the full 1.2 seconds.
        const auto end = std::chrono::steady_clock::now() + 1200ms;

        while (std::chrono::steady_clock::now() < end)
        {
            test::runMessageLoopFor (40ms);
            picture = window->screenshot();

            if (! isLike (picture.getPixelAt (learnButton.x, learnButton.y), accent, 40))
                return true;
        }

        return false;
    }

    // Renders no audio itself, unlike Plugin::idleUntil(). If the change needs process calls, a
    // Playback has to be running or a render must have come before.
    bool becomes (const char* name, const std::string& text)
    {
        return test::waitUntil ([&] { return plugin->getText (name) == text; });
    }

    bool waitForPicture (const std::function<bool()>& condition)
    {
        const auto isMet = test::waitUntil (
            [&]
            {
                // Lets the editor handle its messages and repaint before the next picture is
                // taken. The condition is tried on a fresh picture each time, for up to a minute.
                test::runMessageLoopFor (20ms);
                picture = window->screenshot();
                return condition();
            },
            60s);

        // On a timeout the last picture is kept, to show what was there instead.
        if (! isMet)
            save ("unexpected");

        return isMet;
    }

    /** Keeps the last picture that was looked at. */
    void save (const juce::String& name)
    {
        // The prefix keeps the two runs of a test, with and without OpenGL, from overwriting each
        // other's pictures.
        test::savePicture (picture, juce::String (GetParam() ? "editor-opengl-" : "editor-software-") + name);
    }

    // The local bounds start at the origin, so their bottom right corner is the width and the
    // height.
    Point getSize() const { return window->getEditor().getLocalBounds().getBottomRight(); }

    /** Waits for the frequency borders, which show while the mouse rests on the range controls. */
    testing::AssertionResult showsBorders (double lowerHz, double upperHz)
    {
        window->moveMouse (lowerCutoff);
        // Two columns either way. As 237 columns span three decades, that is about 6 % in
        // frequency.
        const auto isAt = [&] (int column, double hertz) { return std::abs (column - columnOf (hertz)) <= 2.0; };

        if (waitForPicture (
                [&]
                {
                    const auto borders = findBorders (picture);
                    // The number of columns is checked first, since the two accesses after it rely
                    // on it. They come from left to right, so the lower border is the first.
                    return borders.size() == 2 && isAt (borders[0], lowerHz) && isAt (borders[1], upperHz);
                }))
            return testing::AssertionSuccess();

        auto failure = testing::AssertionFailure() << "borders at";

        // Converted back to hertz from the last picture, so that the message can be compared with
        // the expected bounds.
        for (const auto column : findBorders (picture))
            failure << " " << juce::roundToInt (hertzAt (column)) << " Hz";

        return failure;
    }

    // Declared before the window, so that it is destroyed after it, for the same reason as the
    // order in load().
    std::optional<Plugin> plugin;
    std::optional<EditorWindow> window;
    juce::Image picture;
};

// Runs each test twice and ends its name in OpenGL or Software.
INSTANTIATE_TEST_SUITE_P (,
                          Editor,
                          testing::Bool(),
                          [] (const auto& mode) { return mode.param ? "OpenGL" : "Software"; });

TEST_P (Editor, OpensSmallAndDarkAndAsksForConsentOnce)
{
    // Without the consent entry, so that the question appears.
    load ({});
    open();
    EXPECT_EQ (getSize(), Point (300, 487));
    ASSERT_TRUE (shows (dialogFrame, accent));
    save ("first-opening");

    window->click (refuseConsent);
    ASSERT_TRUE (lacks (dialogFrame, accent));

    // Opened again without load(), so the same instance has to remember that it has been answered.
    open();
    ASSERT_TRUE (shows (instructions, accent));
    // With the ducking at 0 the bare rail is seen where the handle would be at half. The narrow
    // tolerance tells its dark grey from the background, which is 31 darker in each channel.
    ASSERT_TRUE (shows (handleAtHalf, rail, 2));
    EXPECT_FALSE (findTopmost (picture, dialogFrame, accent));
    EXPECT_EQ (picture.getPixelAt (emptySpot.x, emptySpot.y), background);
    EXPECT_TRUE (becomes (parameter::ducking, "0"));
    save ("before-learning");
}

TEST_P (Editor, TheLearnButtonLeadsToTheLearnedLook)
{
    open();
    // The music plays against a silent sidechain, so the pass has nothing to learn from and the
    // warning appears.
    std::optional<Playback> playback (std::in_place, *plugin, musicBed (oneSecond, sampleRate), silence (2, oneSecond));

    window->click (learnButton);
    ASSERT_TRUE (becomes (parameter::learning, "On"));
    ASSERT_TRUE (shows (warning, accent));
    save ("waiting-for-signal");

    // Six of the seven seconds that a pass takes. It then stands still for as long as the screen needs.
    playback.reset();
    // Rendered from this thread, which is allowed only because the reset above has joined the
    // audio thread.
    plugin->render (silence (2, 6 * oneSecond), noise (2, 6 * oneSecond, 0.25f, 1));
    ASSERT_TRUE (lacks (instructions, accent));
    // Six sevenths of the pass lie beyond the half, so the progress has coloured the ring there.
    // Only the left two columns are looked at.
    EXPECT_TRUE (shows (handleAtHalf.withWidth (2), accent, 50));
    save ("learning");

    // More signal finishes the pass, which stands at six of seven seconds.
    playback.emplace (*plugin, musicBed (oneSecond, sampleRate), voice (3 * oneSecond, sampleRate));
    ASSERT_TRUE (becomes (parameter::ducking, "50"));
    EXPECT_TRUE (becomes (parameter::learning, "Off"));
    EXPECT_TRUE (shows (handleAtHalf, white));
    EXPECT_TRUE (shows (analyser.reduced (40), sidechainBlue));
    save ("learned");
}

TEST_P (Editor, AStateWithoutALearnedResultTakesBackThePassOnTheScreen)
{
    for (const auto format : { Format::vst3, Format::vst2 })
    {
        for (const bool hasLearned : { false, true })
        {
            SCOPED_TRACE (testing::Message() << format << (hasLearned ? ", learned before" : ", never learned"));
            load ({ { "AnalyticsConsentGiven", false } }, format);

            if (hasLearned)
                ASSERT_TRUE (plugin->learn (voice (12 * oneSecond, sampleRate)));

            open();

            // An undo point or a preset from before the pass. An editor holds an unlearned depth at 0: no ring.
            ASSERT_TRUE (becomes (parameter::ducking, hasLearned ? "50" : "0"));
            // Either way a state without a learned result: from a fresh instance if this one has
            // learned, and otherwise its own.
            const auto beforeLearning = hasLearned ? Plugin (format).save() : plugin->save();

            plugin->setText (parameter::learning, "On");
            // Three of the seven seconds, which leaves the pass unfinished.
            plugin->render (silence (2, 3 * oneSecond), noise (2, 3 * oneSecond, 0.25f, 1));
            ASSERT_TRUE (lacks (progressAfterThreeSeconds, rail, 4));
            // Makes sure that the pulse can be seen at all, as the check further down expects it
            // to be gone.
            ASSERT_TRUE (learnButtonPulses());

            plugin->restore (beforeLearning);
            // Gives the processor a block after the restored state, since no Playback is running
            // here.
            plugin->render (silence (2, 512), silence (2, 512));
            EXPECT_TRUE (shows (progressAfterThreeSeconds, rail, 4)) << "no progress";
            EXPECT_TRUE (lacks (valueFields, white)) << "every value field shows -";
            // Repeated, because the button may still be pulsing in the first 1.2 seconds.
            EXPECT_TRUE (test::waitUntil ([&] { return ! learnButtonPulses(); })) << "the learn button is off";
            EXPECT_TRUE (becomes (parameter::ducking, "0"));
            save ("pass-taken-back");

            EXPECT_EQ (plugin->getText (parameter::learning), "Off");
            // The saved bytes are searched as well, so that an abandoned pass cannot hide in a
            // project. The view takes an explicit length because the chunk is binary and may
            // contain zeros.
            const auto chunk = plugin->saveChunk();
            EXPECT_EQ (
                std::string_view (static_cast<const char*> (chunk.getData()), chunk.getSize()).find ("observation_v1"),
                std::string_view::npos);
        }
    }
}

TEST_P (Editor, TheKnobSendsOneGestureAndFollowsAutomationWithoutAnEcho)
{
    openLearned();
    // Follows the parameter only from here, so that what learning did to it is not in the record.
    Automation automation (plugin->getParameter (parameter::ducking));

    // The whole range is 250 pixels.
    window->drag (knob, knob.translated (0, -100));
    ASSERT_TRUE (test::waitUntil ([&] { return automation.events.ends_with (')'); }));
    // Exactly one gesture with at least one value inside. The exchange empties the record for the
    // second half of the test.
    EXPECT_THAT (std::exchange (automation.events, {}), testing::MatchesRegex (R"(\(v+\))"));
    // 100 of 250 pixels are 40 % of the range, on top of the learned 50.
    EXPECT_EQ (plugin->getText (parameter::ducking), "90");

    // Declared before the Playback whose thread counts it up, so that it is still there when that
    // thread is joined. The automation falls from 0.9 by 0.05 per block and stays at 0.25 from the
    // fourteenth on.
    std::atomic<int> numBlocks { 0 };
    const Playback playback (*plugin, silence (2, oneSecond), silence (2, oneSecond),
                             [&]
                             { automation.parameter.setValue (std::max (0.25f, 0.9f - 0.05f * (float) numBlocks++)); });

    EXPECT_TRUE (shows (handleAtQuarter, white));
    // A value that the host sets does not notify the listeners, so an event here would be the
    // plug-in sending the automation back.
    EXPECT_EQ (automation.events, "");
}

TEST_P (Editor, WorksInTheVST2Too)
{
    load ({ { "AnalyticsConsentGiven", false } }, Format::vst2);
    openLearned();
    const Playback playback (*plugin, musicBed (oneSecond, sampleRate), voice (3 * oneSecond, sampleRate));

    // A click without movement should leave the depth at 50. The drag below then takes off 62 /
    // 250, or 24.8 %, which shows as 25.
    window->click (knob);
    window->drag (knob, knob.translated (0, 62));
    EXPECT_TRUE (becomes (parameter::ducking, "25"));
    EXPECT_TRUE (shows (handleAtQuarter, white));
    EXPECT_TRUE (shows (analyser.reduced (40), sidechainBlue));
    save ("vst2");
}

TEST_P (Editor, LeavesALearnedProjectAsItWas)
{
    const auto main = noise (2, oneSecond, 0.5f, 1), sidechain = voice (oneSecond, sampleRate);

    const auto playFromTheStart = [&]
    {
        // Prepared anew each time, so that both renderings begin from the same state and can be
        // compared sample by sample.
        plugin->prepare();
        return plugin->render (main, sidechain);
    };

    for (const auto format : { Format::vst3, Format::vst2 })
    {
        // The lower bound ends up pushing the upper one.
        load ({ { "AnalyticsConsentGiven", false } }, format);
        ASSERT_TRUE (plugin->learn (voice (12 * oneSecond, sampleRate)));

        // Upper first, then lower: 600 Hz needs an upper bound of at least 2389 Hz, so it pushes
        // the 900 Hz up.
        for (const auto& [name, text] :
             { std::pair (parameter::upperFrequency, "900"), std::pair (parameter::lowerFrequency, "600") })
        {
            plugin->setText (name, text);
            // A render after each change hands them over one at a time and in this order.
            plugin->render (main, sidechain);
        }

        const auto project = plugin->save();
        const auto texts = plugin->getAllTexts();
        // The reference, taken before an editor has been opened on this project.
        const auto sound = playFromTheStart();

        // The state may arrive before the editor or while it is open, and neither order may change
        // the project.
        for (const auto isRestoredWhileOpen : { false, true })
        {
            SCOPED_TRACE (testing::Message()
                          << format << (isRestoredWhileOpen ? ", opened first" : ", restored first"));
            load ({ { "AnalyticsConsentGiven", false } }, format);

            if (isRestoredWhileOpen)
            {
                open();
                window->moveMouse (lowerCutoff);
            }

            plugin->restore (project);

            if (! isRestoredWhileOpen)
                open();

            // The mouse only passes over the controls, without a press, so no value may change.
            for (const auto place : { lowerCutoff, upperCutoff, knob })
                window->moveMouse (place);

            plugin->render (main, sidechain);
            EXPECT_TRUE (shows (handleAtHalf, white));
            // Closed before the comparison, so that closing the editor is covered too.
            window.reset();

            // Exactly zero: not one sample may differ from the project that was not opened in an
            // editor.
            EXPECT_EQ (test::maxDifference (channelOf (playFromTheStart(), 0), channelOf (sound, 0)), 0.0f);
            EXPECT_EQ (plugin->getAllTexts(), texts);
        }
    }
}

TEST_P (Editor, ShowsTheRangeThatTheSoundUsesWhenItOpensAgainOrIsRestored)
{
    // Tones at 100 Hz and 1 kHz under a sidechain of noise, and how much the second of their three seconds is ducked.
    auto tones = test::sine (3 * oneSecond, 100.0, sampleRate, 0.1f);
    // Adds the second tone to the first in place, giving 100 Hz and 1 kHz at equal strength.
    std::ranges::transform (tones, test::sine (tones.size(), 1000.0, sampleRate, 0.1f), tones.begin(), std::plus());
    const auto main = makeAudio ({ tones, tones }), sidechain = noise (2, 3 * oneSecond, 0.25f, 3);

    const auto duckingOfTones = [&]
    {
        const auto output = plugin->render (main, sidechain);
        const auto dry = channelOf (main, 0).subspan (oneSecond, oneSecond);
        // The output is late by the latency, so its stretch starts that much later to cover the
        // same second of the input. The first second is left out to let the ducking settle.
        const auto wet = channelOf (output, 0).subspan ((size_t) (oneSecond + plugin->getLatency()), oneSecond);
        // Decibels relative to the input: 0 is untouched, and negative is ducked.
        const auto changeAt = [&] (double hertz) {
            return test::toDecibels (test::amplitudeAt (wet, hertz, sampleRate)
                                     / test::amplitudeAt (dry, hertz, sampleRate));
        };

        return std::pair (changeAt (100.0), changeAt (1000.0));
    };

    for (const auto format : { Format::vst3, Format::vst2 })
    {
        SCOPED_TRACE (testing::Message() << format);
        load ({ { "AnalyticsConsentGiven", false } }, format);
        ASSERT_TRUE (plugin->learn (voice (12 * oneSecond, sampleRate)));
        open();

        // As a host sets them, so that the lower bound ends up pushing the upper one.
        for (const auto& [name, value] :
             { std::pair (parameter::lowerFrequency, 0.1f), std::pair (parameter::upperFrequency, 0.9f),
               std::pair (parameter::upperFrequency, 0.3f), std::pair (parameter::lowerFrequency, 0.5f) })
        {
            plugin->getParameter (name).setValue (value);
            // One block per change. Set together, the two upper values would leave only the last,
            // and the order, which decides who pushes, would be lost.
            plugin->render (silence (2, 512), silence (2, 512));
        }

        // The lower bound is at 0.5, or 632 Hz, and pushes the range's upper end to 2518 Hz.
        const auto lowerHz = hertzOf (*plugin, parameter::lowerFrequency), upperHz = lowerHz * rangeRatio;
        // The parameter itself stays at 0.3, or 159 Hz. So the value that the host holds is not
        // the bound in use, and the editor must not simply show it.
        ASSERT_LT (hertzOf (*plugin, parameter::upperFrequency), 200.0);

        // 100 Hz lies below the range and must stay as it is, while 1 kHz lies inside and must be
        // ducked.
        const auto [at100Hz, at1kHz] = duckingOfTones();
        EXPECT_NEAR (at100Hz, 0.0, 0.1);
        EXPECT_LT (at1kHz, -3.0);
        EXPECT_TRUE (showsBorders (lowerHz, upperHz));

        open();
        EXPECT_TRUE (showsBorders (lowerHz, upperHz)) << "opened again";
        const auto project = plugin->save();

        // A new instance, which can know the range only from the saved state.
        load ({ { "AnalyticsConsentGiven", false } }, format);
        plugin->restore (project);
        const auto [restoredAt100Hz, restoredAt1kHz] = duckingOfTones();
        EXPECT_NEAR (restoredAt100Hz, at100Hz, 0.1);
        EXPECT_NEAR (restoredAt1kHz, at1kHz, 0.1);
        open();
        EXPECT_TRUE (showsBorders (lowerHz, upperHz)) << "restored";

        // A drag takes the bound from where it is shown, and pushes the other one along.
        window->drag (upperCutoff, upperCutoff.translated (0, 10));
        // Starting from the 2518 Hz on the screen, a short drag down stays above 632 Hz. Starting
        // from the parameter's 159 Hz, it would end below.
        EXPECT_TRUE (test::waitUntil ([&] { return hertzOf (*plugin, parameter::upperFrequency) > lowerHz; }))
            << hertzOf (*plugin, parameter::lowerFrequency) << " to " << hertzOf (*plugin, parameter::upperFrequency);
        const auto draggedUpperHz = hertzOf (*plugin, parameter::upperFrequency);
        EXPECT_LT (draggedUpperHz, upperHz);
        // The two were already at their least distance, so the lower bound has to follow. The
        // margin is 2 % of 632 Hz, about 13 Hz.
        EXPECT_NEAR (hertzOf (*plugin, parameter::lowerFrequency), draggedUpperHz / rangeRatio, 0.02 * lowerHz);
    }
}

TEST_P (Editor, GoesOnShowingTheRangeThatTheSoundUsesWhileItIsOpen)
{
    // Renders a block after each value, so that the plug-in sees every step in the order given.
    const auto setAsAHost = [&] (std::initializer_list<std::pair<const char*, float>> values)
    {
        for (const auto& [name, value] : values)
        {
            plugin->getParameter (name).setValue (value);
            plugin->render (silence (2, 512), silence (2, 512));
        }
    };

    for (const auto format : { Format::vst3, Format::vst2 })
    {
        SCOPED_TRACE (testing::Message() << format);

        // Lower 632 Hz and upper 159 Hz in both, first with the lower bound pushing and then with the upper one.
        load ({ { "AnalyticsConsentGiven", false } }, format);
        ASSERT_TRUE (plugin->learn (voice (12 * oneSecond, sampleRate)));
        setAsAHost ({ { parameter::lowerFrequency, 0.1f },
                      { parameter::upperFrequency, 0.9f },
                      { parameter::upperFrequency, 0.3f },
                      { parameter::lowerFrequency, 0.5f } });
        const auto lowerPushes = plugin->save();
        // Moves the upper bound away and back. The values end where they were, but now the upper
        // bound was the last to move, so the two states differ only in who pushes.
        setAsAHost ({ { parameter::upperFrequency, 0.31f }, { parameter::upperFrequency, 0.3f } });
        const auto upperPushes = plugin->save();

        load ({ { "AnalyticsConsentGiven", false } }, format);
        ASSERT_TRUE (plugin->learn (voice (12 * oneSecond, sampleRate)));
        open();
        plugin->restore (lowerPushes);
        const auto lowerHz = hertzOf (*plugin, parameter::lowerFrequency);
        const auto upperHz = hertzOf (*plugin, parameter::upperFrequency);
        EXPECT_TRUE (showsBorders (lowerHz, lowerHz * rangeRatio)) << "restored";

        // No value changes.
        plugin->restore (upperPushes);
        // The upper bound stays at 159 Hz and holds the lower one at 40 Hz. With equal values, the
        // editor cannot rely on a parameter change to notice this.
        EXPECT_TRUE (showsBorders (upperHz / rangeRatio, upperHz)) << "restored with the same values";

        if (format == Format::vst2)
        {
            // A VST2 host hands the plug-in its changes in the order it made them. The editor hears of them on its own
            // thread, where those that waited together come once each: lower, then upper.
            std::atomic<int> numBlocks { 0 };
            const Playback playback (*plugin, silence (2, oneSecond), silence (2, oneSecond),
                                     [&]
                                     {
                                         // All three changes go in before the first block, so they
                                         // wait together. Later blocks change nothing.
                                         if (numBlocks++ != 0)
                                             return;

                                         for (const auto& [name, value] :
                                              { std::pair (parameter::lowerFrequency, 0.45f),
                                                std::pair (parameter::upperFrequency, 0.31f),
                                                std::pair (parameter::lowerFrequency, 0.5f) })
                                             plugin->getParameter (name).setValue (value);
                                     });

            // The lower bound moved last, so it must win with 632 and 2518 Hz, although the editor
            // hears of the upper one after it.
            EXPECT_TRUE (showsBorders (lowerHz, lowerHz * rangeRatio)) << "moved lower, upper and lower at once";
        }
        else
        {
            // Back to the first state, again without a change in the values, so the order alone
            // has to move the borders back.
            plugin->restore (lowerPushes);
            EXPECT_TRUE (showsBorders (lowerHz, lowerHz * rangeRatio)) << "restored again";
        }

        // A drag takes the bound from where it is shown, and pushes the other one along.
        window->drag (upperCutoff, upperCutoff.translated (0, 10));
        // As the lower bound pushes again, the shown upper one is at 2518 Hz, and a short drag
        // down must leave it above 632 Hz.
        EXPECT_TRUE (test::waitUntil ([&] { return hertzOf (*plugin, parameter::upperFrequency) > lowerHz; }));
        const auto draggedUpperHz = hertzOf (*plugin, parameter::upperFrequency);
        EXPECT_LT (draggedUpperHz, lowerHz * rangeRatio);
        EXPECT_NEAR (hertzOf (*plugin, parameter::lowerFrequency), draggedUpperHz / rangeRatio, 0.02 * lowerHz);
    }
}

TEST_P (Editor, AToneShowsAtItsPlaceInTheAnalyser)
{
    openLearned();

    // One second holds exactly 1000 cycles, so the loop joins without a click that would spread
    // over the spectrum.
    const auto tone = test::sine (oneSecond, 1000.0, sampleRate, 0.1f);
    const Playback playback (*plugin, silence (2, oneSecond), makeAudio ({ tone, tone }));

    const auto expectedX = columnOf (1000.0);

    const auto findPeak = [&] (Area area) { return findTopmost (picture, area, sidechainBlue, 90); };
    // Leaves out 40 pixels on each side, and with them the analyser's edges.
    const auto plot = analyser.reduced (40);

    // The tone's onset covers the whole spectrum for a moment.
    EXPECT_TRUE (waitForPicture (
        [&]
        {
            // The highest blue pixel is the top of the tone. It must be within 3 columns of 165.2,
            // with no blue in the plot beyond 12 columns on either side.
            const auto peak = findPeak (plot);
            return peak.has_value() && std::abs (peak->x - expectedX) <= 3.0
                   && ! findPeak (plot.withRight (peak->x - 12)) && ! findPeak (plot.withLeft (peak->x + 12));
        }));
    save ("tone");
}

TEST_P (Editor, ItsControlsReachTheirParameters)
{
    openLearned();
    const Playback playback (*plugin, musicBed (oneSecond, sampleRate), voice (3 * oneSecond, sampleRate));

    // In one go, since a press that a busy machine has drawn out counts as a drag.
    window->moveMouse (speedField);
    window->sendInput ("click --delay 0 1");
    // Waits until the field is open for typing, as keys sent earlier would have nowhere to go.
    ASSERT_TRUE (shows (Area (30, 2).withCentre (speedField.translated (0, -9)), white, 0));
    save ("typing");
    window->sendInput ("key 3 7 Return");
    EXPECT_TRUE (becomes (parameter::speed, "37"));

    // Remembered for comparison: the test asks only that the drag upwards raises the bound, not by
    // how much.
    const auto lowerFrequency = plugin->getValue (parameter::lowerFrequency);
    window->drag (lowerCutoff, lowerCutoff.translated (0, -40));
    EXPECT_TRUE (test::waitUntil ([&] { return plugin->getValue (parameter::lowerFrequency) > lowerFrequency; }));
    // The range shows while the mouse rests on the control, so the mouse goes back to where the
    // drag began.
    window->moveMouse (lowerCutoff);
    EXPECT_TRUE (shows (Area (60, 266, 180, 1), white, 0));
    save ("range");

    window->click (profileField);
    window->moveMouse (kickRow);
    // The row under the mouse changes its shade, which shows that the menu is open before the
    // click is sent.
    ASSERT_TRUE (shows (Area (20, 4).withCentre (kickRow), juce::Colour (0xff404040), 0));
    save ("profile-menu");
    window->click (kickRow);
    EXPECT_TRUE (becomes (parameter::profile, "Kick"));

    window->click (bypassButton);
    EXPECT_TRUE (becomes (parameter::bypass, "On"));
    // Bypass takes the white handle away, and switching it off again must bring it back.
    EXPECT_TRUE (lacks (handleAtHalf, white));
    save ("bypass");

    window->click (bypassButton);
    EXPECT_TRUE (becomes (parameter::bypass, "Off"));
    EXPECT_TRUE (shows (handleAtHalf, white));
}

TEST_P (Editor, TheSettingsPageSwitchesTheDrawingMode)
{
    // Tooltips are off by default in load(), so this test asks for them.
    load ({ { "AnalyticsConsentGiven", false }, { "ShowTooltips", true } });
    openLearned();
    const Playback playback (*plugin, musicBed (oneSecond, sampleRate), voice (3 * oneSecond, sampleRate));

    window->click (gear);
    ASSERT_TRUE (shows (settingsDivider, grey, 0));
    // Before the click the switch has to agree with the preference that load() wrote.
    ASSERT_TRUE (shows (switchTrack, GetParam() ? accent : grey, 0));
    save ("settings");

    window->moveMouse (openGLSwitch);
    EXPECT_TRUE (shows (Area (100, 180, 100, 1), tooltipColour, 0));
    save ("tooltip");

    window->click (openGLSwitch);
    // The colours are swapped against the check above, as one click has turned the switch over.
    ASSERT_TRUE (shows (switchTrack, GetParam() ? grey : accent, 0));
    window->click (gear);
    EXPECT_TRUE (shows (handleAtHalf, white));
    EXPECT_TRUE (shows (analyser.reduced (40), sidechainBlue));
    // Looks at the picture that the last check left: a spot beside the controls must still be
    // plain background in the new mode.
    EXPECT_EQ (picture.getPixelAt (5, 100), background);
    save ("switched");
}

// CMakeLists.txt runs this once more, with a driver that is too old.
TEST_P (Editor, ComplainsOnlyOfADriverThatItCannotUseAndGoesOnWithoutIt)
{
    // Counts only when OpenGL is switched on. In the software run an old driver must not lead to a
    // complaint.
    const auto lacksOpenGL = GetParam() && std::getenv ("MESA_GL_VERSION_OVERRIDE") != nullptr;

    ASSERT_TRUE (plugin->learn (voice (12 * oneSecond, sampleRate)));
    const Playback playback (*plugin, musicBed (oneSecond, sampleRate), voice (3 * oneSecond, sampleRate));
    open();

    if (lacksOpenGL)
    {
        ASSERT_TRUE (shows (dialogFrame, juce::Colour (0xffff4f4f)));
        save ("too-old");
        window->click (okayButton);
    }

    // The analyser must be moving in each case, also after the complaint has been dismissed.
    ASSERT_TRUE (shows (analyser.reduced (40), sidechainBlue));
    window->click (gear);
    ASSERT_TRUE (shows (settingsDivider, grey, 0));

    // The click turns off a switch that is still on after the complaint, so grey is expected at
    // the end. Where OpenGL works, the switch is left on and stays accent.
    if (lacksOpenGL)
        window->click (openGLSwitch);

    EXPECT_TRUE (shows (switchTrack, GetParam() && ! lacksOpenGL ? accent : grey, 0));
}

TEST_P (Editor, SizeAndStateSurviveReopeningAndAProjectFile)
{
    // One and a half times the opening size: 450 by 730.5, rounded down.
    constexpr Point largest { 450, 730 };
    // The places above are for 300 by 487 pixels, so they are scaled by the same 1.5.
    const auto handle = (handleAtHalf.toFloat() * 1.5f).toNearestInt();

    openLearned();
    // Goes far past the largest size, so that the limit decides where the editor stops and not the
    // mouse.
    window->drag (corner, corner.translated (300, 400));
    ASSERT_TRUE (test::waitUntil ([&] { return getSize() == largest; })) << getSize().toString();

    open();
    EXPECT_EQ (getSize(), largest);
    const auto project = plugin->save();

    // A fresh instance, so the size can only come from the project that is restored next.
    load ({ { "AnalyticsConsentGiven", false } });
    plugin->restore (project);
    const Playback playback (*plugin, musicBed (oneSecond, sampleRate), voice (3 * oneSecond, sampleRate));

    open();
    EXPECT_EQ (getSize(), largest);
    EXPECT_TRUE (shows (handle, white));
    // The margin of 60 is the usual 40, scaled as well.
    EXPECT_TRUE (shows ((analyser.toFloat() * 1.5f).toNearestInt().reduced (60), sidechainBlue));
    EXPECT_EQ (plugin->getText (parameter::ducking), "50");
    save ("largest");
}

TEST_P (Editor, OpensAndClosesUnderAudioAndAutomation)
{
    ASSERT_TRUE (plugin->learn (voice (12 * oneSecond, sampleRate)));

    // Looked up once, so that the audio thread does not search by name before each block.
    auto& lowerFrequency = plugin->getParameter (parameter::lowerFrequency);
    // The generator is moved into the function and used on the audio thread alone. Its fixed seed
    // gives the same sequence of values in each run.
    const Playback playback (*plugin, noise (2, oneSecond, 0.5f, 1), noise (2, oneSecond, 0.5f, 2),
                             [&lowerFrequency, random = juce::Random (1)]() mutable
                             { lowerFrequency.setValue (random.nextFloat()); });

    // Eight rounds of each kind. The middle kind closes after 5 ms in round 1 and after 110 ms in
    // round 22, which catches the start-up at different points.
    for (int round = 0; round < 24; ++round)
    {
        window.emplace (*plugin);

        // Closed at once, while it starts up, or in full swing.
        if (round % 3 == 1)
            test::runMessageLoopFor (round * 5ms);
        else if (round % 3 == 2)
            ASSERT_TRUE (shows (handleAtHalf, white)) << round;

        // The audio thread goes on processing and automating while the editor is taken down.
        window.reset();
    }
}
} // namespace
