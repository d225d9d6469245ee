/*
 * Drives the whole plugin editor with simulated mouse and keyboard input and compares what it
 * shows with what the host hears. Values enter as automated parameters or as resources published
 * by the processor, and leave through a recorder. Taking the recorder's events also empties it, so
 * each check covers the time since the previous take. The tests cover the main panel with its
 * states before, during and after learning, the two coupled frequency bounds, and the editor's
 * frame with its size, layering and life after the link.
 */
#include "Common/dial/Dial.h"
#include "tests/view/EditorFixture.h"

#include <thread>

namespace
{
using namespace test;
using testing::ElementsAre, testing::IsEmpty;
using Area = juce::Rectangle<int>;

class MainPanel : public EditorFixture
{
protected:
    Common::HugeKnob& knob() { return find<Common::HugeKnob>(); }

    juce::Colour ringColourAt (float proportion)
    {
        // The position is in turns, and JUCE measures the angle clockwise from the top, so the
        // added half turn puts zero turns at the bottom. The radius of 123 lies just inside the
        // knob's 129.
        const auto angle = juce::MathConstants<float>::twoPi * (Common::dial::toTurns (proportion) + 0.5f);
        const auto centre = knob().getLocalBounds().getCentre().toFloat();
        return window.getColourAt ({ knob(), centre.getPointOnCircumference (123.0f, angle).roundToInt() });
    }
};

// The analyzer, knob and meter differ in size but share a centre to within half a pixel: 21 + 258
// / 2 = 150 and 5 + 290 / 2 = 150 across, 90 + 129 = 219 and 74 + 145 = 219 down.
TEST_F (MainPanel, IsLaidOutAroundOneCentre)
{
    const std::pair<juce::Component*, Area> expected[] {
        { &find<view::MainContainer>(), { 0, 49, 300, 438 } },
        { &find ("BypassButton"), { 237, 451, 51, 21 } },
        { &find ("UpperCutoff"), { 171, 451, 66, 21 } },
        { &find<view::AnalyzerContainer>(), { 31, 100, 237, 237 } },
        { &knob(), { 21, 90, 258, 258 } },
        { &find<Common::CircularMeter>(), { 5, 74, 290, 290 } },
        { &find ("LearningButton"), { 52, 10, 31, 31 } },
        { &find<view::ProfileDropdown>(), { 100, 10, 148, 31 } },
        { &find ("BeforeLearningInfoButton"), { 205, 191, 15, 15 } },
        { &find ("ProfileInfoButton"), { 198, 47, 11, 11 } },
        { &find ("SidechainMonitoringButton"), { 231, 47, 11, 11 } },
    };

    // Bounds are compared as text, so that a failure prints readable numbers beside the
    // component's name.
    for (const auto& [component, bounds] : expected)
        EXPECT_EQ (component->getBounds().toString(), bounds.toString()) << component->getName();
}

TEST_F (MainPanel, HoldsTheDuckingAtZeroAndShowsDashesUntilSomethingIsLearned)
{
    // Opening the editor with nothing learned writes a ducking of zero as one complete gesture.
    EXPECT_THAT (recorder.take(), ElementsAre ("begin ducking", "ducking 0", "end ducking"));

    // The host may still set the speed, but the slider hides it behind a dash until an observation
    // is available; then the same 30 appears.
    automate (parameters::speed, 30.0f);
    window.drag (knob(), 0, -50);
    window.click (find ("resolutionSlider"));
    EXPECT_THAT (recorder.take(), IsEmpty());
    EXPECT_EQ (textOf ("speedSlider"), "-");
    EXPECT_TRUE (find ("BeforeLearningInfoButton").isVisible());

    publish (resources::observationAvailable, true);
    // The first derived value is the speed that a double-click returns to, 37 in place of the
    // automated 30. The knob has no derived value here and returns to 50.
    publish (resources::derivedParameters, { 37.0f });
    EXPECT_EQ (textOf ("speedSlider"), "30");
    EXPECT_FALSE (find ("BeforeLearningInfoButton").isVisible());

    window.click (find ("resolutionSlider"));
    window.doubleClick (find ("speedSlider"));
    window.doubleClick (knob());
    window.click (find ("SidechainMonitoringButton"));
    EXPECT_EQ (textOf ("resolutionSlider"), "high");
    EXPECT_EQ (valueOf (parameters::speed), 37.0f);
    EXPECT_EQ (valueOf (parameters::ducking), 50.0f);
    EXPECT_TRUE (valueOf (parameters::sidechainMonitoringEnabled));
}

TEST_F (MainPanel, TheKnobComesBackFromShowingProgressAsItWas)
{
    publish (resources::learningProgress, 0.5f);
    EXPECT_FALSE (find ("BeforeLearningInfoButton").isVisible());
    // The ring moves in two animation frames, and after the first it has covered half the way to
    // 0.5. It is therefore filled just below 0.25 and bare from there on.
    EXPECT_NE (ringColourAt (0.23f), juce::Colour (0xff2b2b2b));
    EXPECT_EQ (ringColourAt (0.25f), juce::Colour (0xff2b2b2b));

    publish (resources::learningProgress, 0.0f);
    EXPECT_FALSE (knob().isEnabled()) << "The pass was given up, so nothing has been learned";

    // With an observation available, ending the progress gives the knob back its ducking ring and
    // its input, where above it stayed disabled.
    publish (resources::observationAvailable, true);
    automate (parameters::ducking, 100.0f);
    publish (resources::learningProgress, 0.99f);
    EXPECT_FALSE (knob().isEnabled());
    EXPECT_NE (ringColourAt (0.9f), juce::Colour (0xff26a8df));

    publish (resources::learningProgress, 0.0f);
    EXPECT_TRUE (knob().isEnabled());
    // At a ducking of 100 the ring reaches past 0.9, and it is back at once without further
    // frames.
    EXPECT_EQ (ringColourAt (0.9f), juce::Colour (0xff26a8df));
}

TEST_F (MainPanel, TheLearnButtonPulsesOnlyWhileLearning)
{
    const auto dotIsAtRest = [&] { return window.getColourAt (find ("LearningButton")) == juce::Colour (0xff00c79c); };

    automate (parameters::learnerLearningEnabled, true);
    // The pulse is an animation, so its first visible change has to be waited for. Switching it
    // off must bring the resting colour back immediately.
    EXPECT_TRUE (waitUntil ([&] { return ! dotIsAtRest(); }));

    automate (parameters::learnerLearningEnabled, false);
    EXPECT_TRUE (dotIsAtRest());
}

TEST_F (MainPanel, WarnsAfterTwentyTicksWithoutProgress)
{
    auto& warning = find<view::LowSignalWarningLabel>();
    publish (resources::isCollectingObservation, true);
    ASSERT_TRUE (warning.isTimerRunning());
    // The running timer is stopped so that the calls below are the only ticks, and their number is
    // exact.
    warning.stopTimer();
    publish (resources::learningProgress, 0.1f);

    for (int tick = 0; tick < 20; ++tick)
        warning.timerCallback();

    EXPECT_FALSE (warning.isVisible());
    // Twenty ticks after the progress are still tolerated; the next one brings the warning, which
    // takes the place of the info button until collecting ends.
    warning.timerCallback();
    EXPECT_TRUE (warning.isVisible());
    EXPECT_FALSE (find ("ProfileInfoButton").isVisible());

    publish (resources::isCollectingObservation, false);
    EXPECT_FALSE (warning.isVisible());
    EXPECT_TRUE (find ("ProfileInfoButton").isVisible());
}

TEST_F (MainPanel, TheProfileMenuListsTheLabelledValuesAndSendsNoGesture)
{
    auto& dropdown = find<view::ProfileDropdown>();
    auto& menu = dropdown.getMenu();

    // Connects the editor to the same processor a second time, to catch a menu that is filled
    // again on each link.
    editor->connectToProcessor (processor.entity);
    ASSERT_EQ (menu.getNumItems(), 3) << "A second link must not add rows";
    recorder.take();

    window.click (dropdown);
    EXPECT_EQ (menu.getHeight(), 79);
    // Released 200 pixels below the row it was pressed on, which must choose nothing.
    window.drag (*menu.getItem (1), 0, 200);
    window.click (dropdown);
    window.click (*menu.getItem (2));
    // Row index 2 sends the value 5, so the position in the menu is not the parameter value. No
    // begin or end surrounds it.
    EXPECT_THAT (recorder.take(), ElementsAre ("learner_profile 5"));
    EXPECT_FALSE (menu.isVisible());

    automate (parameters::learnerProfile, 12);
    EXPECT_EQ (dropdown.getText(), "Kick");
}

TEST_F (MainPanel, TellsTheHostWhichControlBelongsToWhichParameter)
{
    EXPECT_EQ (editor->getParameterIdOf (&knob()), "ducking");
    EXPECT_EQ (editor->getParameterIdOf (&find<view::ProfileDropdown>()), "learner_profile");
    // The host may point at the text box deep inside the slider, which must still lead to the
    // parameter.
    EXPECT_EQ (editor->getParameterIdOf (&find ("UpperCutoffSlider_TextBoxSlider_ValueBox")), "upper_frequency");

    publish (resources::observationAvailable, true);

    for (const auto id : ids)
        editor->setParameterHighlight (id, true);

    EXPECT_TRUE (find<tarn::OutlineComponent>().isShowing());
    // The picture is rendered at twice the size and saved for looking at; nothing is compared with
    // it.
    savePicture (window.snapshot (2.0f), "editor-highlights");
}

//==============================================================================
using FrequencyRange = EditorFixture;

// While the host moves the bounds, the editor may show a pushed value but must not write it. Once
// the user edits one bound, the other is written too.
TEST_F (FrequencyRange, OnlyTheUserPushesTheOtherParameterAlong)
{
    window.moveTo (find ("LowerCutoff"));
    automate (parameters::upperFrequency, 100.0f);
    automate (parameters::lowerFrequency, 50.0f);
    publish (resources::lowerFrequencyPushes, true); // as the processor tells
    deliverPendingMessages();
    // The bounds are kept 0.6 decades apart, a factor of about 3.981: 50 * 3.981 = 199.05. The
    // upper parameter itself stays at 100.
    EXPECT_NEAR (find<juce::Slider> ("UpperCutoff").getValue(), 199.05, 0.01);
    EXPECT_THAT (recorder.take(), IsEmpty());

    // The click opens the text entry used below, and by itself changes no value.
    window.click (find ("LowerCutoff"));
    deliverPendingMessages();
    EXPECT_THAT (recorder.take(), IsEmpty());

    window.type ("1k");
    window.pressKey (juce::KeyPress::returnKey);
    EXPECT_EQ (valueOf (parameters::lowerFrequency), 1000.0f);
    // 1000 * 3.981 = 3981. The pushed bound may follow later than the typed one, hence the wait.
    EXPECT_TRUE (waitUntil ([&] { return valueOf (parameters::upperFrequency) == 3981.0f; }));

    window.drag (find ("LowerCutoff"), 0, -400);
    // The lower bound stops where the upper one reaches 20000 Hz: 20000 / 3.981 is about 5024.
    EXPECT_EQ (valueOf (parameters::lowerFrequency), 5024.0f);

    window.drag (find ("UpperCutoff"), 0, 400);
    // In the other direction the upper bound pushes the lower one down to its minimum of 20 Hz.
    EXPECT_EQ (valueOf (parameters::lowerFrequency), 20.0f);
}

TEST_F (FrequencyRange, ShowsTheBoundThatTheProcessorSaysPushesWheneverItLinks)
{
    // Lower 632 Hz, as the host set it last, and upper 159 Hz. Either pushes the other 0.6 decades away.
    automate (parameters::upperFrequency, 159.0f);
    automate (parameters::lowerFrequency, 632.0f);
    publish (resources::observationAvailable, true);

    const auto ratio = std::pow (10.0, 0.6);
    // With the lower bound pushing, the range is 632 to about 2516 Hz; with the upper one pushing,
    // about 40 to 159 Hz.
    const std::pair<bool, std::pair<double, double>> cases[] { { true, { 632.0, 632.0 * ratio } },
                                                               { false, { 159.0 / ratio, 159.0 } } };

    for (const auto& [lowerPushes, range] : cases)
    {
        // Set before the editor is opened anew, so it has to be read while linking and cannot
        // arrive as a later change.
        processor.resources.setValue (resources::lowerFrequencyPushes, lowerPushes);
        open();
        // The borders are shown only while the mouse is over the range controls.
        window.moveTo (find ("UpperCutoff"));

        EXPECT_NEAR (find<juce::Slider> ("LowerCutoff").getValue(), range.first, 0.1) << lowerPushes;
        EXPECT_NEAR (find<juce::Slider> ("UpperCutoff").getValue(), range.second, 0.1) << lowerPushes;

        // Each line stands within a pixel or two of where its frequency lies on three decades from 20 Hz.
        auto& borders = find<view::FrequencyBordersContainer>();
        ASSERT_TRUE (borders.isVisible());

        for (const auto& [line, hertz] : { std::pair (0, range.first), std::pair (1, range.second) })
        {
            // For 632 Hz this is log10 (31.6) / 3, half of the width.
            const auto column = borders.getWidth() * std::log10 (hertz / 20.0) / 3.0;
            EXPECT_NEAR (borders.getChildComponent (line)->getX(), column, 2.0) << lowerPushes;
        }

        EXPECT_THAT (recorder.take(), IsEmpty());
    }
}

TEST_F (FrequencyRange, GoesOnShowingTheBoundThatTheProcessorSaysPushesWhileItIsOpen)
{
    // Lower 632 Hz and upper 159 Hz. Either pushes the other 0.6 decades away.
    automate (parameters::lowerFrequency, 632.0f);
    automate (parameters::upperFrequency, 159.0f);
    publish (resources::observationAvailable, true);
    window.moveTo (find ("UpperCutoff"));

    const auto ratio = std::pow (10.0, 0.6);
    auto& borders = find<view::FrequencyBordersContainer>();

    // A restore that leaves both values as they were: only the word arrives. Then the host moves lower, upper and
    // lower again on its audio thread before the editor hears of any, so that it hears of lower first; and the same
    // the other way round.
    const struct
    {
        const char* what;
        bool lowerPushes;
        // The bound that does not push may end slightly off, at 160 or 630 Hz. That stays
        // invisible, because its shown value is derived from the other one.
        std::vector<std::pair<const vexa::ParameterSpecConstants<float>*, float>> moves;
        std::pair<double, double> range;
    } cases[] {
        { "restored", true, {}, { 632.0, 632.0 * ratio } },
        { "lower last",
          true,
          { { &parameters::lowerFrequency, 630.0f },
            { &parameters::upperFrequency, 160.0f },
            { &parameters::lowerFrequency, 632.0f } },
          { 632.0, 632.0 * ratio } },
        { "upper last",
          false,
          { { &parameters::upperFrequency, 158.0f },
            { &parameters::lowerFrequency, 630.0f },
            { &parameters::upperFrequency, 159.0f } },
          { 159.0 / ratio, 159.0 } },
    };

    for (const auto& [what, lowerPushes, moves, range] : cases)
    {
        // The moves come from another thread and are joined before any message is handled here, so
        // the editor finds them all pending together.
        std::thread (
            [&]
            {
                for (const auto& [spec, value] : moves)
                    processor.parameterLink.setValue (spec->id, value);
            })
            .join();

        // Drops the thread's own moves, so that a later event could only be the editor writing
        // back.
        recorder.take();
        processor.resources.setValue (resources::lowerFrequencyPushes, lowerPushes);

        // Each line stands within a pixel or two of where its frequency lies on three decades from 20 Hz.
        const auto shows = [&]
        {
            const auto isNear = [] (double a, double b, double tolerance) { return std::abs (a - b) <= tolerance; };
            const auto lineIsAt = [&] (int line, double hertz)
            {
                return isNear (borders.getChildComponent (line)->getX(),
                               borders.getWidth() * std::log10 (hertz / 20.0) / 3.0, 2.0);
            };

            return isNear (find<juce::Slider> ("LowerCutoff").getValue(), range.first, 0.1)
                   && isNear (find<juce::Slider> ("UpperCutoff").getValue(), range.second, 0.1)
                   && lineIsAt (0, range.first) && lineIsAt (1, range.second);
        };

        // The changes arrive as messages in no fixed number, so the whole picture is polled until
        // it fits.
        EXPECT_TRUE (waitUntil (shows)) << what << ": " << find<juce::Slider> ("LowerCutoff").getValue() << " to "
                                        << find<juce::Slider> ("UpperCutoff").getValue();
    }

    EXPECT_THAT (recorder.take(), IsEmpty());
}

TEST_F (FrequencyRange, ADoubleClickReturnsToTheLearnedBoundsIfBothAreKnown)
{
    publish (resources::derivedParameters, { 10.0f, 120.0f, 8000.0f });
    // This set lacks the upper bound. It must not replace half of the earlier pair, so the
    // double-clicks still return to 120 and 8000.
    publish (resources::derivedParameters, { 10.0f, 500.0f });

    window.doubleClick (find ("LowerCutoff"));
    window.doubleClick (find ("UpperCutoff"));
    EXPECT_EQ (valueOf (parameters::lowerFrequency), 120.0f);
    EXPECT_EQ (valueOf (parameters::upperFrequency), 8000.0f);
}

TEST_F (FrequencyRange, ItsBordersShowUnderTheMouseOnceSomethingIsLearned)
{
    auto& borders = find<view::FrequencyBordersContainer>();
    automate (parameters::lowerFrequency, 1000.0f);
    automate (parameters::upperFrequency, 5000.0f);

    window.moveTo (find ("UpperCutoff"));
    // The label reacts to the mouse even before anything is learned, while the borders wait for an
    // observation.
    EXPECT_EQ (find ("RangeLabel").findColour (juce::Label::textColourId), juce::Colours::white);
    EXPECT_FALSE (borders.isVisible());

    publish (resources::observationAvailable, true);

    // 1000 Hz lies at log10 (50) / 3 = 0.566 of the width and 5000 Hz at log10 (250) / 3 = 0.799,
    // which gives these two columns. The lines are white halfway down but do not reach row 234.
    for (const auto x : { 133, 188 })
    {
        EXPECT_EQ (window.getColourAt ({ borders, { x, 118 } }), juce::Colours::white) << x;
        EXPECT_NE (window.getColourAt ({ borders, { x, 234 } }), juce::Colours::white) << x;
    }

    window.moveTo ({ 200, 30 });
    EXPECT_FALSE (borders.isVisible());
}

//==============================================================================
using Frame = EditorFixture;

TEST_F (Frame, HoldsASavedSizeWithinItsLimits)
{
    // A width without a height is not used, and numbers too small or unreadable give the minimum
    // of 300 by 487. Each side is capped at 10000 separately.
    const std::pair<juce::NamedValueSet, Area> cases[] {
        { { { "editorWidth", 400 } }, { 300, 487 } },
        { { { "editorWidth", 600 }, { "editorHeight", 974 } }, { 600, 974 } },
        { { { "editorWidth", -5 }, { "editorHeight", "nonsense" } }, { 300, 487 } },
        { { { "editorWidth", 2'000'000'000 }, { "editorHeight", 10'001 } }, { 10'000, 10'000 } },
    };

    for (const auto& [state, bounds] : cases)
    {
        editor->setState (state);
        EXPECT_EQ (editor->getBounds().toString(), bounds.toString());
        // The state saves the limited height, not the one that was asked for.
        EXPECT_EQ ((int) editor->getState()["editorHeight"], bounds.getHeight());
    }
}

TEST_F (Frame, TheBypassButtonIsCoveredByTheSettingsButNeverByItsOverlay)
{
    auto& button = find ("BypassButton");
    const auto onTop = [&] { return editor->getComponentAt (button.getBounds().getCentre()); };
    EXPECT_EQ (onTop(), &button);

    window.click (find ("SettingsButton"));
    EXPECT_EQ (onTop(), &find<view::SettingsPage>());

    // The bypass overlay covers the open settings page, yet the button stays above the overlay,
    // since the click below must be able to switch the bypass off again.
    automate (parameters::generalBypass, true);
    EXPECT_EQ (editor->getComponentAt (150, 100), &find<view::BypassOverlay>());

    window.click (button);
    EXPECT_FALSE (valueOf (parameters::generalBypass));
    EXPECT_EQ (onTop(), &find<view::SettingsPage>());
}

TEST_F (Frame, OutlivesItsLink)
{
    publish (resources::observationAvailable, true);
    editor->disconnect();
    // Drops whatever was sent before or during disconnecting, so what follows comes from the
    // clicks and drags alone.
    recorder.take();

    window.drag (find ("HugeKnob"), 0, -50);
    window.drag (find ("LowerCutoff"), 0, -50);
    window.click (find<view::ProfileDropdown>());
    window.click (*find<view::ProfileDropdown>().getMenu().getItem (1));

    EXPECT_THAT (recorder.take(), IsEmpty());
    // Without a link the dropdown does not even open.
    EXPECT_FALSE (find<view::ProfileDropdown>().getMenu().isVisible());
}
} // namespace
