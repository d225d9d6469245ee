/*
 * Checks where components place themselves in a window and what they paint: outlines, overlays,
 * the resize handle, fonts, text areas, tooltips, notification dialogs and view components. The
 * widget cases borrow a window and look-and-feel from a shared fixture, add components at fixed
 * bounds, send input through the window, then read back bounds, text or pixels. The aliases
 * Layout, Text and Tooltips name that same fixture, so they differ only in the suite name. The
 * dialog cases go through the NotificationHub singleton, which outlives a test unless the fixture
 * deletes it. Results that arrive later are polled with waitUntil.
 */
#include "tarn/core/notifications/NotificationHub.h"
#include "tarn/gui/dialogs/ModalNotificationDialog.h"
#include "tarn/gui/layout/Overlay.h"
#include "tarn/gui/layout/ResizerComponent.h"
#include "tarn/gui/lookandfeel/EmbeddedFonts.h"
#include "tarn/gui/text/NumericalLabel.h"
#include "tarn/gui/tooltips/LocalizableTooltip.h"
#include "tarn/gui/view/TopLevelViewComponent.h"
#include "tarn/gui/view/ViewComponentOfType.h"
#include "tests/tarn/core/PreferencesFixture.h"
#include "tests/tarn/gui/widgets/WidgetFixture.h"

namespace tarn
{
namespace
{
using test::TestWindow;
using Layout = test::WidgetFixture;

TEST_F (Layout, AnOutlineFollowsItsTargetFromBehindAndMayOutliveIt)
{
    auto target = std::make_unique<juce::Component>();
    window.add (*target, { 10, 20, 100, 50 });

    // The border is a fraction of the target's size: 0.1 of 100 x 50 adds 10 pixels left and right
    // and 5 above and below, which turns (10, 20, 100, 50) into (0, 15, 120, 60).
    OutlineComponent outline (*target, juce::BorderSize (0.1f));
    EXPECT_EQ (outline.getBounds(), juce::Rectangle (0, 15, 120, 60));
    // Child 0 is the rearmost, so the outline was inserted behind a target that was already in the
    // window.
    EXPECT_EQ (window.getChildComponent (0), &outline);

    target->setTopLeftPosition (30, 40);
    // The outline holds a target that dies first. After the move its own bounds start at (20, 35),
    // so x = 20 lies in its left border, which must still be painted once the target is gone.
    target.reset();
    EXPECT_EQ (window.getColourAt ({ 20, 60 }), test::accent);
}

TEST_F (Layout, AnOverlayCoversAllButTheComponentsOnTop)
{
    Overlay overlay;
    juce::Component above, below;
    auto deleted = std::make_unique<juce::Component>();

    window.addChildComponent (overlay);
    window.addChildComponent (above);
    window.addChildComponent (below);
    // One of the two listed components is destroyed before the overlay is shown, so the overlay
    // has to notice that the entry is dead when it later sorts its siblings.
    overlay.addComponentsOnTop ({ deleted.get(), &above });
    deleted.reset();

    overlay.setBackgroundColour (juce::Colours::red);
    // Both ends of this gradient are transparent, so the plain red set before it must still show
    // through.
    overlay.setBackgroundGradient (juce::ColourGradient::vertical ({}, 0.0f, {}, 10.0f));
    window.add (overlay, { 0, 0, 100, 50 });
    // The children were added as overlay, above, below. Showing the overlay lifts it over
    // everything except the listed component, which gives below, overlay, above from back to
    // front.
    EXPECT_EQ (window.getChildren(), (juce::Array<juce::Component*> { &below, &overlay, &above }));
    EXPECT_EQ (window.getColourAt (overlay), juce::Colours::red);

    // The drawable is a temporary that dies at the end of this statement, so the next paint can
    // only work from what the overlay kept for itself.
    overlay.setDrawable (*juce::Drawable::createFromImageData (test::squareSvg.data(), test::squareSvg.size()));
    EXPECT_EQ (window.getColourAt ({ 1, 1 }), juce::Colours::black);
}

TEST_F (Layout, TheResizerKeepsItsLimitsUntilTheyAreLifted)
{
    juce::Component editor;
    ResizerComponent resizer (&editor);
    window.add (editor, { 0, 0, 300, 487 });
    window.add (resizer, { 280, 467, 20, 20 });
    // A point inside the handle, relative to the resizer, so it stays valid when the resizer moves
    // along with the editor's corner.
    const TestWindow::Place handle { resizer, { 16, 16 } };

    // Asking for 600 more pixels each way stops at 450 x 730, about one and a half times the
    // starting size. The drag back then stops at the starting 300 x 487.
    window.drag (handle, 600, 600);
    EXPECT_EQ (editor.getBounds(), juce::Rectangle (450, 730));

    window.drag (handle, -250, -400);
    EXPECT_EQ (editor.getBounds(), juce::Rectangle (300, 487));

    // A click with ctrl and alt lifts the limits. The next drag asks for 100 more in width and 487
    // more in height; the height doubles to 974 and the width follows the aspect ratio to 600
    // rather than 400.
    window.click (handle, TestWindow::leftButton | TestWindow::ctrl | TestWindow::alt);
    window.drag (handle, 100, 487);
    EXPECT_EQ (editor.getBounds(), juce::Rectangle (600, 974));
}

//==============================================================================
using Text = test::WidgetFixture;

TEST_F (Text, FontsAreTheEmbeddedTypefaceAtAHeightThatFollowsTheWindow)
{
    const auto typeface = lookAndFeel.getTypefaceForFont ({});
    EXPECT_EQ (typeface->getName(), "Arimo");
    // Different widths for the same word show that bold is a typeface of its own and not the
    // regular one again.
    EXPECT_GT (embeddedFonts::createBold()->getStringWidth ("bold"), typeface->getStringWidth ("bold"));

    window.setSize (400, 730);
    // Font heights are recomputed by this call after the resize; the label is then expected at
    // 20.44, which is 0.028 of the 730 pixel height.
    lookAndFeel.updateFontHeights();

    juce::Label label;
    EXPECT_FLOAT_EQ (lookAndFeel.getLabelFont (label).getHeight(), 20.44f);
    EXPECT_EQ (lookAndFeel.getLabelFont (label).getTypefacePtr(), typeface);

    // A height set on the label itself wins over the window's, but the typeface is still replaced
    // by the embedded one.
    label.setFont (juce::Font (31.0f));
    EXPECT_EQ (lookAndFeel.getLabelFont (label).getHeight(), 31.0f);
    EXPECT_EQ (lookAndFeel.getLabelFont (label).getTypefacePtr(), typeface);

    // An id that the look-and-feel doesn't know yields a default font.
    EXPECT_EQ (lookAndFeel.getFontForId (0x1000004), juce::Font());
}

TEST_F (Text, ButtonTextSitsOnTheBaselineThatItAsksFor)
{
    juce::TextButton button ("HH");
    // A transparent background keeps the button's face out of the ink, so only the letters are
    // measured.
    button.setColour (juce::TextButton::buttonColourId, {});
    // The look-and-feel reads these properties by name. The baseline is a fraction of the height,
    // so 0.7 of 100 puts it at 70, and since H has no descender the lowest ink lies exactly there.
    button.getProperties().set ("button_textBaseLineRelative", 0.7);
    button.getProperties().set ("button_justification", juce::Justification::right);
    window.add (button, { 0, 0, 200, 100 });

    EXPECT_EQ (test::getInkBounds (button).getBottom(), 70);
    EXPECT_NEAR (test::getInkBounds (button).getRight(), 199, 1);
}

TEST_F (Text, ANumericalLabelTakesOnlyNumbers)
{
    NumericalLabel label ("number", "0");
    label.setEditable (true);
    window.add (label, { 0, 0, 100, 30 });

    window.click (label);
    // The x is dropped and the comma becomes a decimal point, leaving -1.5.
    window.type ("-1x,5");
    window.pressKey (juce::KeyPress::returnKey);
    EXPECT_EQ (label.getText(), "-1.5");
}

TEST_F (Text, ATextAreaWrapsBesideItsScrollBarAndScrollsToTheLastLine)
{
    juce::AttributedString text;
    text.append ("Short.", lookAndFeel.getFontForId (LookAndFeel::normal), juce::Colours::white);
    ScrollableTextArea area (text);
    // Taken before the text is replaced, so setText has to keep this same component and only
    // change its content and size.
    auto& body = *area.getViewedComponent();
    window.add (area, { 0, 0, 200, 60 });
    EXPECT_FALSE (area.getVerticalScrollBar().isVisible());

    area.setText (juce::String::repeatedString ("many words ", 30));
    EXPECT_TRUE (area.getVerticalScrollBar().isVisible());
    EXPECT_FALSE (area.getHorizontalScrollBar().isVisible());
    // The text is wrapped to end where the scroll bar begins, so no line runs underneath it and no
    // horizontal bar is needed.
    EXPECT_EQ (body.getWidth(), area.getVerticalScrollBar().getX());

    const auto heightWhenWide = body.getHeight();
    area.setSize (100, 60);
    EXPECT_GT (body.getHeight(), heightWhenWide);

    // The wheel turns much further than the text is long. Scrolling stops when the body's bottom
    // meets the bottom of the 60 pixel view, and the ink check shows that the computed height
    // leaves no large gap or cut after the last line.
    window.turnWheel (area, -20.0f);
    EXPECT_EQ (body.getBottom(), 60);
    EXPECT_NEAR (test::getInkBounds (body).getBottom(), body.getHeight(), 4);
}

//==============================================================================
using Tooltips = test::WidgetFixture;

TEST_F (Tooltips, AreAskedForInTheWindowsLanguage)
{
    struct Translated : juce::Component, TooltipClient
    {
    } translated;
    translated.setTooltipProvider (1, [] { return "one"; });
    translated.setTooltipProvider (2, [] { return "two"; });

    // An ordinary JUCE tooltip has just one text. It is returned for the initial language only,
    // whereas a TooltipClient picks its provider by language number.
    juce::TextButton plain ("plain", "plain tip");
    TooltipWindow tooltips (&window);
    const auto getTips = [&] { return tooltips.getTipFor (plain) + "|" + tooltips.getTipFor (translated); };

    EXPECT_EQ (getTips(), "plain tip|one");
    // No provider was registered for 3, so the result is empty and doesn't fall back to another
    // language.
    tooltips.setLanguage (3);
    EXPECT_EQ (getTips(), "|");
    tooltips.setLanguage (2);
    EXPECT_EQ (getTips(), "|two");
    // The button stays down, and no tip is given while it is held.
    window.press ({ 5, 5 });
    EXPECT_EQ (getTips(), "|");
}

TEST_F (Tooltips, AppearBesideTheMouseAndWrapWithTheParentsWidth)
{
    juce::TextButton button ("button", juce::String::repeatedString ("a long tip ", 20));
    TooltipWindow tooltips (&window, 1);
    window.add (button, { 300, 20, 80, 20 });
    // The window grows after the tooltip window was made, so the width limit has to be taken from
    // the parent when the tip is shown.
    window.setSize (1000, 500);

    window.moveTo (button);
    ASSERT_TRUE (test::waitUntil ([&] { return tooltips.isVisible(); }));
    // The mouse rests at the button's centre, (340, 30), and the tip opens 20 pixels to the right
    // and 5 below it.
    EXPECT_EQ (tooltips.getPosition(), juce::Point (360, 35));
    EXPECT_THAT (tooltips.getWidth(), testing::AllOf (testing::Gt (211), testing::Le (430)));

    EXPECT_TRUE (tooltips.isOpaque());
    // An alpha of 0xf0 lets the parent shine through, so the tip must stop claiming to be opaque
    // or what lies behind it wouldn't be repainted.
    tooltips.setColour (TooltipWindow::backgroundColourId, juce::Colour (0xf0000000));
    EXPECT_FALSE (tooltips.isOpaque());
}

TEST (LocalizableTooltip, PrefersTheOverrideAndFallsBackToEnglish)
{
    // With English listed twice, the first entry wins: "fr" has no entry and falls back to A, not
    // C. A list without English gives an empty text.
    LocalizableTooltip tooltip { { "en", "A" }, { "de", "B" }, { "en", "C" } };
    EXPECT_EQ (tooltip.getText ("de"), "B");
    EXPECT_EQ (tooltip.getText ("fr"), "A");
    EXPECT_EQ (LocalizableTooltip::textFor ({ { "de", "B" }, { "it", "D" } }, "fr"), "");

    LocalizableTooltip::setLanguageOverride ("de");
    EXPECT_EQ (tooltip.getText ("en"), "B");
    // The override is static and would otherwise carry over into later tests.
    LocalizableTooltip::clearLanguageOverride();
}

//==============================================================================
class NotificationDialogs : public test::PreferencesFixture
{
protected:
    // Lays the buttons out in one row of 100 x 30 cells, so that tests can click them by position:
    // x = 50 is Yes and x = 150 is No.
    struct Dialog : ModalNotificationDialog
    {
        Dialog (juce::Component& parent, const Notification& toShow) : ModalNotificationDialog (parent, toShow)
        {
            // The title doubles as the component name, which is how getShownTitle tells the
            // dialogs apart.
            setName (titleLabel->getText());
            // With the focus on the first button, the Return key answers Yes.
            setFocusComponent (buttons.getFirst());

            for (int i = 0; i < buttons.size(); ++i)
                buttons[i]->setBounds (100 * i, 0, 100, 30);
        }
    };

    NotificationDialogs()
    {
        hub.registerDialogFactory (NotificationType::info, [] (const auto& toShow, auto& parent)
                                   { return std::make_unique<Dialog> (parent, toShow); });
        hub.addParentComponent (&window);
    }

    // This body runs before the members are destroyed, so the hub goes while the window it was
    // given still exists. The next test then gets a fresh hub with no queue or factory left over.
    ~NotificationDialogs() override { NotificationHub::deleteInstance(); }

    // Both buttons write the same preference, so the stored value tells which was clicked. Further
    // requests wait in the hub until the current dialog has closed.
    void ask (const char* title, std::function<void()> onButtonClicked = {})
    {
        hub.enqueueFor ({ .title = title,
                          .buttons = { { Notification::Button::setPreferenceTrue, "Yes" },
                                       { Notification::Button::setPreferenceFalse, "No" } },
                          .typeId = NotificationType::info,
                          .preferenceKey = "Answer",
                          .onButtonClicked = std::move (onButtonClicked) });
    }

    juce::String getShownTitle() const
    {
        return window.getNumChildComponents() > 0 ? window.getChildComponent (0)->getName() : "";
    }

    TestWindow window { 300, 200 };
    NotificationHub& hub = *NotificationHub::getInstance();
};

TEST_F (NotificationDialogs, AButtonStoresItsAnswerAndBringsTheNextDialog)
{
    ask ("first");
    ask ("second");
    // The dialog must keep covering its parent when the parent is resized.
    window.setSize (350, 250);
    EXPECT_EQ (window.getChildComponent (0)->getBounds(), window.getLocalBounds());

    window.click ({ 150, 15 });
    EXPECT_EQ (preferences.getValue ("Answer"), "false");
    EXPECT_EQ (getShownTitle(), "second");

    window.pressKey (juce::KeyPress::returnKey);
    // The key press takes effect through the message queue, so the closing is awaited rather than
    // checked at once.
    ASSERT_TRUE (test::waitUntil ([this] { return getShownTitle().isEmpty(); }));
    EXPECT_EQ (preferences.getValue ("Answer"), "true");
}

TEST_F (NotificationDialogs, ACallbackTakesThePlaceOfClosingAndMayDeleteTheDialog)
{
    std::string log;
    // The first click only logs, and the dialog stays open because a callback replaces the
    // automatic closing. The second click closes the dialog from inside its own callback and then
    // still reads the captured string. At 100 characters that string lives on the heap, so the
    // callback has to be kept alive until it returns.
    ask ("first",
         [&, goodbye = std::string (100, 'x')]
         {
             if (! log.empty())
                 hub.closeCurrentNotification (false);

             log += goodbye;
         });
    ask ("second");

    window.click ({ 50, 15 });
    EXPECT_EQ (getShownTitle(), "first");
    window.click ({ 50, 15 });
    // Passing false to closeCurrentNotification keeps the queued second dialog from appearing.
    EXPECT_EQ (getShownTitle(), "");
    EXPECT_EQ (log, std::string (200, 'x'));
}

//==============================================================================
TEST (ViewComponents, ShareTheTopLevelLookAndFeelAndAreOutlinedOnRequest)
{
    const vexa::EntityDescription description (vexa::Identity::createRandom(), "com.example.view", "1.0.0",
                                               vexa::EntityKind::pluginView);
    TopLevelViewComponent view (vexa::EntityBuilder (description), std::make_unique<test::WidgetLookAndFeel>());
    ViewComponentOfType<juce::Component> panel (view, "Panel");
    ViewComponentOfType<juce::Label> label (panel, "Label", "name", "text");

    // The label finds the look-and-feel by way of the panel it was created under, before it
    // becomes that panel's child.
    EXPECT_EQ (label.getFrameworkLookAndFeel(), &view.getLookAndFeel());
    EXPECT_EQ (label.getComponentID(), "Label");

    panel.addAndMakeVisible (label);
    panel.setSize (200, 200);
    label.setBounds (50, 50, 100, 40);
    // Without text the label leaves no ink, so whatever ink appears later belongs to the outline.
    label.setText ({}, juce::dontSendNotification);
    // The border fractions apply to the 100 x 40 label: 0.25 of the height adds 10 above and 0.1
    // of the width adds 10 to the left. The outline thus runs from (40, 40) with a size of 110 x
    // 50, and nothing is added at the right or bottom.
    view.registerParameterComponent (label, label, "speed", false, { .top = 0.25f, .left = 0.1f });
    EXPECT_TRUE (test::getInkBounds (panel).isEmpty());

    view.setParameterHighlight ("speed", true);
    EXPECT_EQ (test::getInkBounds (panel), juce::Rectangle (40, 40, 110, 50));
}

TEST (ForeignLookAndFeel, LeavesOurWidgetsBlank)
{
    // This window is built without the fixture that supplies the project's look-and-feel, so the
    // widgets must cope with one that can't draw them and leave their area empty.
    TestWindow window (100, 100);
    SinglePathButton button ("button", test::squareSvg.data(), test::squareSvg.size());
    ToggleSwitch toggle ("switch");
    TooltipWindow tooltips (&window);
    window.add (button, { 0, 0, 50, 50 });
    window.add (toggle, { 0, 50, 50, 50 });
    const OutlineComponent outline (button, juce::BorderSize (0.0f));
    window.setSize (120, 120);

    EXPECT_TRUE (test::getInkBounds (button).isEmpty());
    EXPECT_TRUE (test::getInkBounds (toggle).isEmpty());
    EXPECT_TRUE (outline.getBounds().isEmpty());
}
} // namespace
} // namespace tarn
