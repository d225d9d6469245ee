/*
 * Plays mouse and key input into the slider widgets and compares what their listeners hear with an
 * exact transcript. GestureLog writes that transcript, such as "(30;40;)" for one drag with two
 * values, and take empties it, so each check covers only what happened since the last one. The
 * TextBoxSliders fixture adds helpers that type into the value box and either commit or discard.
 * Later cases cover toggle, captioned, tacho and two-option sliders, and finally the tracker that
 * turns slider changes into analytics events.
 */
#include "tarn/core/analytics/AnalyticsDestinations.h"
#include "tarn/core/preferences/PreferenceKeys.h"
#include "tarn/gui/sliders/ClickToggleSlider.h"
#include "tarn/gui/sliders/DiscreteValueSlider.h"
#include "tarn/gui/sliders/SliderTracker.h"
#include "tarn/gui/sliders/TachoSlider.h"
#include "tarn/gui/sliders/TextBoxSliderWithLabelOfType.h"
#include "tests/tarn/core/PreferencesFixture.h"
#include "tests/tarn/gui/widgets/WidgetFixture.h"

namespace tarn
{
namespace
{
using juce::KeyPress;
using test::TestWindow;

/** Writes down what a slider's listeners hear: its values, in brackets for each gesture. */
class GestureLog
{
public:
    // Takes over the slider's three callbacks, replacing any set before. They keep pointing at
    // this object, so it must exist for as long as the slider can still notify.
    explicit GestureLog (juce::Slider& slider)
    {
        slider.onDragStart = [this] { text += "("; };
        slider.onValueChange = [this, &slider] { text += juce::String (slider.getValue()).toStdString() + ";"; };
        slider.onDragEnd = [this] { text += ")"; };
    }

    std::string take() { return std::exchange (text, {}); }

private:
    std::string text;
};

class TextBoxSliders : public test::WidgetFixture
{
protected:
    TextBoxSliders()
    {
        slider.setRange (0.0, 100.0);
        // The starting value is 20, which the drag tests count from. Its notification is cleared
        // from the log at the end of the constructor.
        slider.setValue (20.0, juce::sendNotificationSync);
        slider.setDoubleClickReturnValue (true, 50.0);
        box.setEditable (true, false, false);
        window.add (slider, { 100, 200, 120, 30 });
        log.take();
    }

    // Returns what the open editor let through, read before Escape closes it, so the slider's
    // value isn't changed by the attempt.
    juce::String typed (const juce::String& text)
    {
        window.click (slider);
        window.type (text);
        const auto accepted = box.getText (true);
        window.pressKey (KeyPress::escapeKey);
        return accepted;
    }

    // The click that opens the editor is itself an empty gesture. It is checked and cleared here,
    // so the caller's next take holds only the effect of the text.
    void enter (const juce::String& text)
    {
        window.click (slider);
        EXPECT_EQ (log.take(), "()");
        window.type (text);
        window.pressKey (KeyPress::returnKey);
    }

    TextBoxSlider slider { "gain" };
    TextBoxSlider::ValueBox& box = slider.getValueBox();
    GestureLog log { slider };
};

TEST_F (TextBoxSliders, DragsInsideOneGestureWithoutOpeningTheEditor)
{
    window.drag (slider, 0, -50);

    // Dragging 50 pixels up adds 20, since 250 pixels span the range of 100. The simulated drag
    // moves in two steps, hence the value 30 on the way.
    EXPECT_EQ (log.take(), "(30;40;)");
    EXPECT_EQ (box.getText(), "40.000");
    EXPECT_FALSE (box.isBeingEdited());
}

TEST_F (TextBoxSliders, AppliesTypedTextAsOneGestureAndAlwaysShowsTheResult)
{
    // The cases build on one another, each starting from the value the last one left. Typing 1.5
    // again equals the current value and opens no gesture. Typing 900 at 100 does open one, but
    // clamping gives 100 again, so no value is heard. A lone k reads as 0.
    const struct
    {
        const char *typed, *heard, *shown;
    } cases[] { { "1,5", "(1.5;)", "1.500" },
                { "1.5", "", "1.500" },
                { "500", "(100;)", "100.000" },
                { "900", "()", "100.000" },
                { "k", "(0;)", "0.000" } };

    for (const auto& c : cases)
    {
        enter (c.typed);
        EXPECT_EQ (log.take(), c.heard) << c.typed;
        EXPECT_EQ (box.getText(), c.shown) << c.typed;
        EXPECT_FALSE (box.isBeingEdited());
    }

    // With editing off, the click still makes its empty gesture, but the typed 7 has nowhere to go
    // and the value stays 0.
    slider.setValueBoxEditable (false);
    enter ("7");
    EXPECT_EQ (slider.getValue(), 0.0);
}

TEST_F (TextBoxSliders, EscapeDiscardsAndLeavingTheEditorCommits)
{
    std::string events;
    slider.onValueBoxEditorShown = [&] (auto&) { events += "shown "; };
    slider.onValueBoxEditorHidden = [&] (auto&) { events += "hidden "; };
    slider.onValueBoxEscapeKey = [&] (auto&) { events += "escape "; };
    slider.onValueBoxReturnKey = [&] (auto&) { events += "return "; };

    typed ("77");
    EXPECT_EQ (slider.getValue(), 20.0);

    window.click (slider);
    window.type ("33");
    // A click elsewhere commits like Return and also reports the return event, whereas Escape
    // reports its own event and leaves the value alone.
    window.click ({ 10, 10 });
    EXPECT_EQ (slider.getValue(), 33.0);
    EXPECT_EQ (events, "shown escape hidden shown return hidden ");

    // Assigns instead of appending, so the earlier events are dropped and the string starts at the
    // loss of focus.
    slider.onValueBoxFocusLost = [&] (auto&) { events = "lost "; };
    window.click (slider);
    window.type ("44");
    juce::Component::unfocusAllComponents();
    // The commit after losing focus is finished by queued messages, so these have to run before
    // the value is checked.
    test::deliverPendingMessages();
    EXPECT_EQ (slider.getValue(), 44.0);
    EXPECT_EQ (events, "lost return hidden ");
}

TEST_F (TextBoxSliders, RestrictsWhatCanBeTyped)
{
    // The x and the space are refused, and the text ends after 12 characters, which cuts off 89.
    EXPECT_EQ (typed ("-1,x2e+3k 456789"), "-1,2e+3k4567");

    slider.setTextBoxMaxLength (5);
    EXPECT_EQ (typed ("1,234567"), "1,234");

    // Allowing commas also lifts the limit of 5 set just before, since all 8 characters now get
    // in.
    slider.enableCommaInput();
    EXPECT_EQ (typed ("1,234567"), "1,234567");

    slider.setValueBoxInputRestrictions (3, "01");
    // Restrictions set explicitly win over this call: only 0 and 1 pass, up to three of them, so
    // 1,20110 becomes 101.
    slider.enableCommaInput();
    EXPECT_EQ (typed ("1,20110"), "101");

    // An open editor keeps the restrictions that it began with.
    slider.onValueBoxEditorShown = [this] (auto&) { slider.clearTextBoxRestrictions(); };
    EXPECT_EQ (typed ("a1"), "1");
    EXPECT_EQ (typed ("a1"), "a1");
}

TEST_F (TextBoxSliders, ReturnsToItsDefaultOnADoubleClickOrAnAltClick)
{
    window.doubleClick (slider);
    // Each of the two clicks leaves an empty gesture, and the return to the default then gets one
    // of its own. An Alt click resets in a single gesture.
    EXPECT_EQ (log.take(), "()()(50;)");
    EXPECT_FALSE (box.isBeingEdited());

    slider.setDoubleClickReturnValue (true, 60.0);
    window.click (slider, TestWindow::leftButton | TestWindow::alt);
    EXPECT_EQ (log.take(), "(60;)");
    EXPECT_FALSE (box.isBeingEdited());
}

TEST_F (TextBoxSliders, NeverChangesOutsideAGesture)
{
    // Moves the value to 40, away from the default of 50, so that a reset further down can be
    // heard.
    window.drag (slider, 0, -50);
    log.take();

    window.drag (slider, 0, -100, TestWindow::leftButton | TestWindow::ctrl | TestWindow::alt);
    EXPECT_EQ (log.take(), "");

    // Alt turns the press into a reset, and the movement that follows must not drag the value on
    // from 50.
    window.drag (slider, 0, -100, TestWindow::leftButton | TestWindow::alt);
    EXPECT_EQ (log.take(), "(50;)");

    slider.setEnabled (false);
    window.drag (slider, 0, -100);
    window.doubleClick (slider);
    EXPECT_EQ (log.take(), "");
    EXPECT_FALSE (box.isBeingEdited());
}

TEST_F (TextBoxSliders, ShowsTheValueThatANewRangeLeaves)
{
    slider.textFromValue = [] (double value) { return juce::String (value) + " Hz"; };
    // The old value 20 lies below the new range and is raised to 30, and the box must show that
    // through the custom text function.
    slider.setRange (30.0, 40.0);
    EXPECT_EQ (box.getText(), "30 Hz");
}

//==============================================================================
using Sliders = test::WidgetFixture;

TEST_F (Sliders, AClickToggleSliderStepsAndWraps)
{
    ClickToggleSlider slider ("resolution", -1.0);
    slider.setRange (0.0, 0.3, 0.1);
    window.add (slider, { 100, 200, 120, 30 });
    GestureLog log (slider);

    // Starting at 0 with steps of 0.1, the fourth click passes the maximum of 0.3 and wraps to 0.
    for (int i = 0; i < 4; ++i)
        window.click (slider);

    // A right click steps backwards, so from 0 it wraps to 0.3. The double click then counts as
    // two steps forward, to 0 and 0.1.
    window.click (slider, TestWindow::rightButton);
    window.doubleClick (slider);
    EXPECT_EQ (log.take(), "(0.1;)(0.2;)(0.3;)(0;)(0.3;)(0;)(0.1;)");

    slider.ignoreRightClick = true;
    window.click (slider, TestWindow::rightButton);
    window.click (slider, TestWindow::middleButton);
    window.turnWheel (slider, 1.0f);
    slider.setEnabled (false);
    window.click (slider);
    EXPECT_EQ (log.take(), "");
}

TEST_F (Sliders, ValueAndCaptionSitOnTheirBaselinesAndStayThereWhileEditing)
{
    TextBoxSliderWithLabelOfType<TextBoxSlider> slider ("HH", "speed");
    auto& box = slider.getValueBox();
    slider.setRange (0.0, 100.0, 1.0);
    slider.setNumDecimalPlacesToDisplay (0);
    slider.setValue (44.0);
    // Baselines are fractions of the slider's height, so 0.5 of 100 puts the value's digits on 50.
    // The caption keeps its default, which lands on 80.
    slider.setLayout ({ .valueBoxFontId = LookAndFeel::huge, .valueBoxBaseline = 0.5f });
    // The highlight, and below the caret and focus outline, are hidden because they would count as
    // ink and blur the comparison of the digits.
    slider.setColour (juce::TextEditor::highlightColourId, juce::Colours::transparentBlack);
    box.setJustificationType (juce::Justification::centred);
    box.setEditable (true);
    window.add (slider, { 100, 200, 120, 100 });

    const auto value = test::getInkBounds (box);
    EXPECT_EQ (value.getBottom(), 50);
    EXPECT_NEAR (value.getCentreX(), 60, 1);
    EXPECT_EQ (test::getInkBounds (slider).getBottom(), 80);

    window.click (slider);
    ASSERT_TRUE (box.isBeingEdited());
    box.getCurrentTextEditor()->setCaretVisible (false);
    box.getCurrentTextEditor()->setColour (juce::TextEditor::focusedOutlineColourId, {});

    const auto edited = test::getInkBounds (box);
    EXPECT_NEAR (edited.getBottom(), value.getBottom(), 1);
    EXPECT_NEAR (edited.getHeight(), value.getHeight(), 1);
    EXPECT_NEAR (edited.getX(), value.getX(), 2);
}

TEST_F (Sliders, ATachoSliderIsDraggedAndTypedIntoThroughItsValueBox)
{
    TachoSlider tacho ("tacho");
    tacho.setRange (0.0, 100.0, 1.0);
    tacho.setTextValueSuffix (" %");
    tacho.setDoubleClickReturnValue (true, 10.0);
    window.add (tacho, { 100, 200, 200, 100 });
    auto& label = tacho.getValueBox().getValueBox();
    GestureLog log (tacho);

    window.drag (tacho, 0, -100);
    // The same 250 pixels per full range apply here, so 100 pixels add 40, with 20 reported
    // halfway.
    EXPECT_EQ (log.take(), "(20;40;)");
    EXPECT_EQ (label.getText(), "40 %");

    // The second flag reverses the drag direction, so 50 pixels upwards now take 20 away, from 40
    // down to 20.
    tacho.setInverted (false, true);
    window.drag (tacho, 0, -50);
    EXPECT_EQ (log.take(), "(30;20;)");

    window.click (tacho);
    window.type ("75");
    window.pressKey (KeyPress::returnKey);
    EXPECT_EQ (log.take(), "()(75;)");

    window.doubleClick (tacho);
    EXPECT_EQ (label.getText(), "10 %");

    // The box must not bring the first of two values back.
    tacho.setValue (1.0, juce::sendNotificationSync);
    tacho.setValue (2.0, juce::dontSendNotification);
    // Lets any update that the first value queued for the box run now, when the slider already
    // holds the second.
    test::deliverPendingMessages();
    EXPECT_EQ (tacho.getValue(), 2.0);
}

TEST_F (Sliders, ATachoSliderFillsItsArcFromEitherEnd)
{
    TachoSlider tacho ("tacho");
    tacho.setRange (0.0, 100.0);
    tacho.setValue (40.0);
    window.add (tacho, { 100, 200, 200, 100 });

    // Samples mirrored points near either end of the arc: x = 33 and x = 167 in a width of 200.
    // Saturation separates the coloured fill from the grey track.
    const auto isFilled = [&] (int x) { return window.getColourAt ({ tacho, { x, 33 } }).getSaturation() > 0.1f; };
    EXPECT_TRUE (isFilled (33));
    EXPECT_FALSE (isFilled (167));

    // The first flag reverses the fill, so the same 40 percent now grows from the right and the
    // left point turns grey.
    tacho.setInverted (true, false);
    EXPECT_FALSE (isFilled (33));
    EXPECT_EQ (window.getColourAt ({ tacho, { 167, 33 } }), juce::Colour (0xff5caa7f));
}

TEST_F (Sliders, ADiscreteValueSliderSelectsTheNearerOption)
{
    DiscreteValueSlider slider;
    slider.setFirstOption ("slow", 0.0f);
    slider.setSecondOption ("fast", 1.0f);
    slider.setOrientation (DiscreteValueSlider::Orientation::horizontal);
    window.add (slider, { 100, 200, 101, 30 });
    EXPECT_EQ (slider.getComponentAt (90, 10)->getBounds(), juce::Rectangle (49, 0, 50, 30));

    // A value halfway between the options goes to the second one.
    slider.setValue (0.5);
    EXPECT_EQ (slider.getSelectedText(), "fast");
    slider.setValue (0.4);
    EXPECT_EQ (slider.getSelectedText(), "slow");
    EXPECT_EQ (slider.getOtherValue(), 1.0f);

    // The calls to setValue above may still have notifications queued. Delivering them before the
    // log is attached keeps them out of it.
    test::deliverPendingMessages();
    GestureLog log (slider);
    window.click ({ slider, { 90, 10 } });
    window.click ({ slider, { 90, 10 } });
    window.click ({ slider, { 10, 10 } });
    // Clicking the option already selected reports nothing, and there are no brackets because
    // these clicks don't open a gesture.
    EXPECT_EQ (log.take(), "1;0;");
}

//==============================================================================
using SliderTrackers = test::PreferencesFixture;

TEST_F (SliderTrackers, ReportDragsAndIfAskedEveryValue)
{
    struct Destination : juce::AnalyticsDestination
    {
        void logEvent (const AnalyticsEvent& e) override
        {
            events.add (e.name + " " + juce::String (e.eventType) + " " + e.parameters["SliderValue"]);
        }

        juce::StringArray events;
    };

    // Analytics takes ownership of the destination; the raw pointer is kept only to read the
    // events back.
    auto* destination = new Destination();
    juce::Analytics::getInstance()->addDestination (destination);
    // The consent preference is granted before any tracker exists, so that events can be sent.
    preferences.setBoolValue (PreferenceKeys::analyticsConsentGiven, true);

    juce::Slider slider ("depth");
    slider.setRange (0.0, 1.0e7);

    for (const auto& [everyValue, value] : { std::pair (false, 0.5), std::pair (true, 1234567.0) })
    {
        const SliderTracker tracker (slider, everyValue);
        // Declared after the tracker and so destroyed before it, which lets the tracker still hear
        // the end of the drag.
        const juce::Slider::ScopedDragNotification drag (slider);
        slider.setValue (value, juce::sendNotificationSync);
    }

    // Both trackers are gone by now, so this change must not be logged. The first pass gave one
    // event, at the drag's end; the second gave one for the value and one for the end, with
    // 1234567 shortened to six significant digits.
    slider.setValue (3.0, juce::sendNotificationSync);
    EXPECT_EQ (destination->events.joinIntoString (", "), "depth 23 0.5, depth 23 1.23457e+06, depth 23 1.23457e+06");
}
} // namespace
} // namespace tarn
