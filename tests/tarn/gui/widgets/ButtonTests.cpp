/*
 * Hovers over, presses and toggles each kind of button in a test window, then reads the colour of
 * single pixels or the bounds of what was drawn. getColoursOfEachState() takes a button through
 * seven states, so that a test can compare them as one list. Slides, blinking and flashes run in
 * real time, so their outcome is waited for with waitUntil() instead of being read at once. The
 * progress bar and the spinner at the end need no window.
 */
#include "tarn/gui/buttons/ButtonImages.h"
#include "tarn/gui/buttons/ExpandArrowButton.h"
#include "tarn/gui/buttons/PathButton.h"
#include "tarn/gui/buttons/RecordButton.h"
#include "tarn/gui/progress/LearningProgressBar.h"
#include "tarn/gui/progress/ProgressSpinner.h"
#include "tests/tarn/gui/widgets/WidgetFixture.h"

namespace tarn
{
namespace
{
using namespace juce::Colours;
using test::squareSvg;
using testing::ElementsAre;

class Buttons : public test::WidgetFixture
{
protected:
    /** The colour of a button's middle when at rest, hovered and pressed: first off, then on. Last, when disabled. */
    std::vector<juce::Colour> getColoursOfEachState (juce::Button& button)
    {
        std::vector<juce::Colour> colours;
        button.setClickingTogglesState (true);
        window.add (button, { 100, 100, 40, 40 });

        for (int pass = 0; pass < 2; ++pass)
        {
            // The pass before left the mouse on the button, so the resting colour is read only
            // once the mouse is away and the button is up again.
            window.moveTo ({ 0, 0 });
            EXPECT_TRUE (test::waitUntil ([&] { return ! button.isDown(); }));
            colours.push_back (window.getColourAt (button));
            window.moveTo (button);
            colours.push_back (window.getColourAt (button));
            window.press (button);
            colours.push_back (window.getColourAt (button));
            // The release completes a click, which toggles the button. So the second pass records
            // the colours for on, and its own release turns the button off again before it is
            // disabled.
            window.release();
        }

        button.setEnabled (false);
        colours.push_back (window.getColourAt (button));
        return colours;
    }
};

TEST_F (Buttons, EachKindOfIconButtonShowsTheColourOfItsState)
{
    {
        // Each block ends the life of its button, which leaves the window before the next one
        // takes the same place.
        SinglePathButton button ("single", squareSvg.data(), squareSvg.size());
        button.setColours (red, green, grey);
        button.setColour (SinglePathButton::pathDownColourId, blue);
        button.setColour (SinglePathButton::pathOnColourId, white);
        button.setColour (SinglePathButton::pathOnOverColourId, pink);
        // Pressed while on is the one state without a colour of its own here, so it shows the
        // green given to setColours().
        EXPECT_THAT (getColoursOfEachState (button), ElementsAre (red, green, blue, white, pink, green, grey));
    }
    {
        PathButton button ("path", { red, green, white, pink, grey }, PathButton::FitMode::centred, squareSvg.data(),
                           squareSvg.size());
        EXPECT_THAT (getColoursOfEachState (button), ElementsAre (red, green, green, white, pink, pink, grey));
    }
    {
        juce::DrawableButton button ("drawable", juce::DrawableButton::ImageFitted);
        setDrawableButtonImages (button, squareSvg.data(), squareSvg.size(), { red, green, white, pink, grey });
        // Data that is no image must leave the earlier images in place: no blue turns up below.
        setDrawableButtonImages (button, "no image", 8, { blue, blue, blue, blue, blue });
        EXPECT_THAT (getColoursOfEachState (button), ElementsAre (red, green, green, white, pink, pink, grey));
    }
}

TEST_F (Buttons, ATextButtonTakesItsColoursFromItsStateAndProperties)
{
    juce::TextButton button;
    button.setColour (juce::TextButton::buttonColourId, black);
    button.setColour (juce::TextButton::buttonOnColourId, white);
    style::setColour (button, "button_disabledColour", red);

    const juce::Colour lightened (0xff484848), darkened (0xffb6b6b6);
    EXPECT_THAT (getColoursOfEachState (button),
                 ElementsAre (black, lightened, lightened, white, darkened, darkened, red));

    // The button is still disabled here, as getColoursOfEachState() leaves it. The outline
    // property is text holding an ARGB value in hex, and its white comes out as the grey 0x66.
    EXPECT_TRUE (lookAndFeel.getButtonOutlineColour (button, false, false).isTransparent());
    button.getProperties().set ("button_outlineColour", "ffffffff");
    EXPECT_EQ (lookAndFeel.getButtonOutlineColour (button, false, false), juce::Colour (0xff666666));

    button.setEnabled (true);
    button.setColour (juce::TextButton::textColourOffId, black);
    style::setColour (button, "button_textOffHoverColour", green);
    EXPECT_EQ (lookAndFeel.getButtonTextColour (button, true, false), green);
    // This property wins over the green one set before, which still exists. Neither of them
    // applies while the button is pressed.
    style::setColour (button, "button_textHoverColour", blue);
    EXPECT_EQ (lookAndFeel.getButtonTextColour (button, true, false), blue);
    EXPECT_EQ (lookAndFeel.getButtonTextColour (button, true, true), juce::Colour (0xff3a3a3a));
}

TEST_F (Buttons, PathsAreFittedInsideTheMarginsAndSurviveHavingNoSize)
{
    DualPathButton button ("dual", squareSvg.data(), squareSvg.size(), squareSvg.data(), squareSvg.size());
    button.setColours (white, white, white);
    button.setPreserveProportions (true, false);
    button.setRelativeMargins (juce::BorderSize (0.1f));
    window.add (button, { 0, 0, 100, 50 });

    // Margins of 0.1 take 10 pixels at each side and 5 at top and bottom, leaving 80 by 40. Off
    // keeps the square's proportions, so it is 40 wide and starts at 10 + (80 - 40) / 2 = 30; on
    // does not and fills the whole area.
    EXPECT_EQ (test::getInkBounds (button), juce::Rectangle (30, 5, 40, 40));
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (test::getInkBounds (button), juce::Rectangle (10, 5, 80, 40));

    for (const auto& [mode, ink] : { std::pair (PathButton::FitMode::centred, juce::Rectangle (25, 0, 50, 50)),
                                     std::pair (PathButton::FitMode::topLeft, juce::Rectangle (50, 50)),
                                     std::pair (PathButton::FitMode::stretched, juce::Rectangle (100, 50)) })
    {
        PathButton plain ("plain", { red, red, red, red, red }, mode);
        plain.setSize (100, 50);
        // Without a path there is nothing to draw. The path set next has to be fitted to the size
        // that the button already has.
        EXPECT_TRUE (test::getInkBounds (plain).isEmpty());
        plain.setPath (squareSvg.data(), squareSvg.size());
        EXPECT_EQ (test::getInkBounds (plain), ink);
    }
}

TEST_F (Buttons, AnExpandArrowTurnsRoundWhenToggled)
{
    ExpandArrowButton arrow ("arrow", LookAndFeel::normal, 0.0f, 0.2f);
    window.add (arrow, { 0, 0, 40, 40 });
    // The two points mirror each other in the height of 40. An arrow that points up is wide at the
    // bottom, so near its left edge it contains (8, 33) but not (8, 7).
    const auto pointsUp = [&]
    { return arrow.getPath().contains (8.0f, 33.0f) && ! arrow.getPath().contains (8.0f, 7.0f); };
    const auto pointsDown = [&]
    { return arrow.getPath().contains (8.0f, 7.0f) && ! arrow.getPath().contains (8.0f, 33.0f); };

    EXPECT_TRUE (pointsDown());
    arrow.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (pointsUp());
}

TEST_F (Buttons, TheThumbOfASwitchSlidesToTheOtherSide)
{
    ToggleSwitch toggle ("switch");
    window.add (toggle, { 0, 0, 100, 20 });

    window.click (toggle);
    EXPECT_FALSE (toggle.getToggleState());

    toggle.setToggleState (true, juce::dontSendNotification);
    // Read straight after the change, the thumb is still at its old place and slides from there.
    // It is a tenth of the width and keeps as much distance from the edge: 100 - 10 - 10 = 80.
    EXPECT_EQ (toggle.getThumbBounds(), juce::Rectangle (10, 0, 10, 20));
    ASSERT_TRUE (test::waitUntil ([&] { return toggle.getThumbBounds().getX() == 80; }));
    EXPECT_EQ (window.getColourAt ({ 85, 10 }), white);
    EXPECT_EQ (window.getColourAt (toggle), test::accent);

    // Resized in mid-slide, it ends up in the place for its new size.
    toggle.setToggleState (false, juce::dontSendNotification);
    toggle.setSize (200, 20);
    ASSERT_TRUE (test::waitUntil ([] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));
    EXPECT_EQ (toggle.getThumbBounds(), juce::Rectangle (20, 0, 20, 20));

    // Off and reversed, the thumb belongs on the other side, 200 - 20 - 20 = 160, and gets there
    // without a slide.
    toggle.setReversed (true);
    EXPECT_EQ (toggle.getThumbBounds().getX(), 160);
}

TEST_F (Buttons, ARecordButtonBlinksWhileOn)
{
    RecordButton button ("record");
    button.setColours ({ white, red, pink, black, green, green, green, blue, yellow, grey });
    button.setClickingTogglesState (true);
    button.setTimings (0, 0, 50);
    window.add (button, { 0, 0, 60, 60 });

    EXPECT_EQ (window.getColourAt (button), red);
    // With ctrl and alt held, the click must not switch the button on: it merely shows its hover
    // colour. Had it toggled, the plain click that follows would turn it off and no blinking would
    // start.
    window.click (button, test::TestWindow::leftButton | test::TestWindow::ctrl | test::TestWindow::alt);
    EXPECT_EQ (window.getColourAt (button), pink);

    window.click (button);

    // Waiting for both colours twice proves that they alternate, which a single change from one to
    // the other would not.
    for (const auto background : { blue, yellow, blue, yellow })
        ASSERT_TRUE (test::waitUntil ([&] { return window.getColourAt (button) == background; }));

    button.setToggleState (false, juce::dontSendNotification);
    button.setEnabled (false);
    EXPECT_EQ (window.getColourAt (button), grey);
}

TEST_F (Buttons, ARecordButtonFlashesBehindItsDot)
{
    RecordButton button ("record");
    RecordButton::Colours colours;
    colours.recordGlyphColour = red;
    button.setColours (colours);
    window.add (button, { 0, 0, 60, 60 });

    // The flash is so long that it has hardly faded when the pixels are read; the short one below
    // replaces it and soon gives way to the background.
    button.flashHighlight (100'000'000);
    EXPECT_GT (window.getColourAt ({ 10, 30 }).getBrightness(), 0.9f);
    EXPECT_EQ (window.getColourAt (button), red);

    button.flashHighlight (1);
    EXPECT_TRUE (test::waitUntil ([&] { return window.getColourAt ({ 10, 30 }) == window.background; }));
}

TEST (LearningProgressBar, FillsOnALogarithmicScale)
{
    LearningProgressBar bar (white);
    bar.setProgress (0.5f);
    bar.setSize (100, 4);
    // Half of the progress fills 24 of 100 pixels, where a linear scale would fill 50.
    EXPECT_EQ (test::getInkBounds (bar), juce::Rectangle (24, 4));

    // A change as small as 0.005 is ignored, and so is NAN, while 7 is limited to 1.
    bar.setProgress (0.505f);
    bar.setProgress (NAN);
    EXPECT_EQ (bar.getProgress(), 0.5f);

    bar.setProgress (7.0f);
    EXPECT_EQ (bar.getProgress(), 1.0f);
}

TEST (ProgressSpinner, GoesOnFromWhereItStopped)
{
    // A turn is so slow that the angle cannot wrap to 0 during the test, which would spoil the
    // last comparison.
    ProgressSpinner spinner (white, 1'000'000);
    const auto step = juce::MathConstants<float>::twoPi / 50'000.0f;

    spinner.start (true);
    // Half a step keeps rounding out of the comparison. With several steps done, a spinner that
    // began again at 0 would next show an angle below stoppedAt.
    ASSERT_TRUE (test::waitUntil ([&] { return spinner.getCurrentAngle() > 4.5f * step; }));
    spinner.stop (true);
    EXPECT_FALSE (spinner.isVisible());

    const auto stoppedAt = spinner.getCurrentAngle();
    spinner.start (true);
    ASSERT_TRUE (test::waitUntil ([&] { return spinner.getCurrentAngle() != stoppedAt; }));
    EXPECT_GT (spinner.getCurrentAngle(), stoppedAt);
}
} // namespace
} // namespace tarn
