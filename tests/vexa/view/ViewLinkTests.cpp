/*
 * Follows a tree of view components through connecting, changing processor, disconnecting and
 * destruction, then checks how widgets attached to parameters exchange values with the host.
 * Panels write their link hooks and registrations into one shared log, so a test can compare the
 * exact order across the whole tree. The attachment tests put a recorder on the processor side, so
 * that gestures and values written by a widget appear as short texts. In both halves the log or
 * recorder is emptied between steps, and pending messages are delivered before the next
 * expectation wherever a step is asynchronous.
 */
#include "tests/support/MessageLoop.h"
#include "tests/support/TestWindow.h"
#include "tests/support/links/ParameterRecorder.h"
#include "tests/support/links/TestProcessor.h"
#include "vexa/proto/vexa_StateTree.pb.h"
#include "vexa/view/TopLevelViewComponent.h"

#include <gmock/gmock.h>

#include <thread>

namespace vexa
{
namespace
{
using namespace auto_generated;
using testing::ElementsAre;
using testing::IsEmpty;
using Log = std::vector<std::string>;

/** Logs its hooks and one registration, and saves one number. */
struct Panel : ViewComponentOfType<juce::Component>
{
    Panel (ViewLinkBase& parent, const std::string& name, Log& logToUse)
        : ViewComponentOfType (parent, name),
          log (logToUse)
    {
        // The callbacks capture the name by value and the outer log by reference, not the panel,
        // so they can still run while the panel is being destroyed. A linked panel that is deleted
        // logs its "-" entry but no "unlinked" entry.
        registerTrackedEntry ([&logToUse, name] (auto&) { logToUse.push_back ("+" + name); },
                              [&logToUse, name] (auto&) { logToUse.push_back ("-" + name); });
    }

    void linkAttached (ViewToProcessorEndpointLink&) override { log.push_back ("linked " + getControllerName()); }
    void linkDetached() override { log.push_back ("unlinked " + getControllerName()); }
    juce::NamedValueSet getState() const override { return { { "number", number } }; }
    void setState (const juce::NamedValueSet& state) override { number = state["number"]; }

    Log& log;
    int number = 0;
};

// Member order matters: the view is built from the processor's entity, and the log is declared
// first so that it outlives everything that may still write to it during destruction.
struct ViewLinks : testing::Test
{
    // A failed assertion leaves only this helper, not the test that called it.
    void connect() { ASSERT_TRUE (view.connectToProcessor (processor->entity)); }

    Log log;
    std::unique_ptr<test::TestProcessor> processor = std::make_unique<test::TestProcessor>();
    TopLevelViewComponent view { processor->makeViewEntity() };
};

TEST_F (ViewLinks, FollowTheLinkDeepestFirstFromOneProcessorToAnother)
{
    Panel a (view, "A", log), b (a, "B", log);
    connect();
    // Children come before parents, and within one panel the hook runs before its registration.
    // The exchange leaves an empty log for the next step.
    EXPECT_THAT (std::exchange (log, {}), ElementsAre ("linked B", "+B", "linked A", "+A"));

    // The same entity under another identity is refused, and the refusal must not disturb the
    // existing link, hence the empty log.
    EXPECT_FALSE (view.connectToProcessor (processor->entity.withIdentity (Identity::createRandom())));
    EXPECT_THAT (log, IsEmpty());

    test::TestProcessor other;
    EXPECT_TRUE (view.connectToProcessor (other.entity));
    // The old link is taken down completely before the new one is set up. Within a panel the order
    // is reversed: the registration ends first, then the hook runs.
    EXPECT_THAT (log, ElementsAre ("-B", "unlinked B", "-A", "unlinked A", "linked B", "+B", "linked A", "+A"));
    EXPECT_EQ (view.getLinkedProcessor()->uuid, other.entity.uuid);
    EXPECT_THAT (processor->views.getViewLinks(), IsEmpty());

    EXPECT_TRUE (view.disconnect());
    // A second disconnect finds no link and reports that by returning false.
    EXPECT_FALSE (view.disconnect());
    EXPECT_FALSE (b.getLockedLink().has_value());
}

TEST_F (ViewLinks, LeaveTheProcessorWhenTheyOrTheirParentsDie)
{
    // Held by pointer so that the test can delete a parent before its child.
    auto a = std::make_unique<Panel> (view, "A", log);
    auto b = std::make_unique<Panel> (*a, "B", log);
    auto c = std::make_unique<Panel> (*a, "C", log);
    connect();
    log.clear();

    b.reset();
    a.reset();
    view.disconnect();
    c.reset();
    // A and B are deleted while linked, so their own hook is no longer reached. C is still a whole
    // panel when it leaves the link and logs both entries, each once.
    EXPECT_THAT (log, ElementsAre ("-B", "-A", "-C", "unlinked C"));
}

TEST_F (ViewLinks, SurviveAProcessorThatIsDeletedOnAnotherThread)
{
    juce::Slider slider;
    Panel panel (view, "A", log);
    panel.registerTrackedParameterAttachment (parameters::ducking, slider);

    // Kept as a reference, so the same variable can be seen set after connecting and null again
    // once the processor is gone.
    const auto& subscription = panel.registerTrackedStreamSubscription (
        streams::plotStream, [this] { log.push_back ("lock"); }, [this] { log.push_back ("unlock"); },
        [this] (std::size_t size, auto*) { log.push_back (std::to_string (size)); }, {});

    // The stream gets its size of 16 bytes before the link exists, and the size callback then
    // reports 16 on connecting.
    processor->views.getStreamProducer().prepare (streams::plotStream.id, 16);
    connect();
    EXPECT_NE (subscription, nullptr);

    std::atomic<bool> deleted = false;
    // Declared after the flag it writes, so the thread is joined before the flag goes out of
    // scope, even if the assertion below ends the test early.
    const std::jthread host (
        [&]
        {
            processor.reset();
            // Set after the reset has returned, so a true flag means that the processor's
            // destructor has finished.
            deleted = true;
        });

    ASSERT_TRUE (test::waitUntil ([&] { return deleted.load(); }));

    EXPECT_FALSE (view.isConnected());
    EXPECT_EQ (subscription, nullptr);
    // The size callback runs between lock and unlock. On the way out the same pair appears without
    // a size, and registrations end in the order in which they were made, before the unlinked
    // hook.
    EXPECT_THAT (log, ElementsAre ("linked A", "+A", "lock", "16", "unlock", "-A", "lock", "unlock", "unlinked A"));

    // The slider outlives the processor. Moving it must reach nothing that was deleted, and the
    // text functions it was given are gone too.
    slider.setValue (10.0, juce::sendNotificationSync);
    EXPECT_EQ (slider.textFromValueFunction, nullptr);
    EXPECT_EQ (slider.valueFromTextFunction, nullptr);
}

TEST_F (ViewLinks, SaveDeepLinksNestedAndFlatButReadOnlyTheNestedCopy)
{
    Panel a (view, "A", log), b (a, "B", log);
    a.number = 1;
    b.number = 2;

    proto::state::Tree tree;
    StateTreeAccessor root (tree);
    view.writeState (root);
    // B is written twice, inside A and directly under the root, which makes two children at the
    // root: A and the flat B.
    EXPECT_EQ (tree.child_trees().size(), 2u);
    EXPECT_EQ (root.getOrCreateChild ("B").getProperty ("number"), juce::var (2));

    // Spoils the flat copy. Reading 2 and not 99 afterwards proves that the nested copy was used.
    root.getOrCreateChild ("B").setProperties ({ { "number", 99 } });
    a.number = b.number = 0;
    view.readState (root);
    EXPECT_EQ (a.number, 1);
    EXPECT_EQ (b.number, 2);
}

TEST_F (ViewLinks, NormaliseOnTheParametersCurveWhileLinked)
{
    processor->parameterLink.setValue ("lower_frequency", 2000.0f);
    // Without a link the 2000 Hz held by the processor has no influence on the answer.
    EXPECT_EQ (view.getNormalisedValue (parameters::lowerFrequency), 0.0f);
    EXPECT_EQ (view.getNormalisedValue (parameters::ducking), 0.5f);

    connect();
    // 2000 Hz is two decades above 20 Hz on a curve of three decades: log10 (2000 / 20) / 3 = 2/3.
    EXPECT_NEAR (view.getNormalisedValue (parameters::lowerFrequency), 2.0f / 3.0f, 1e-6f);
}

TEST_F (ViewLinks, MapControlsToParametersOnlyWhereThereIsAnOverlay)
{
    struct OutliningView : TopLevelViewComponent
    {
        using TopLevelViewComponent::TopLevelViewComponent;

        std::unique_ptr<juce::Component> createParameterOverlay (juce::Component&, const OverlaySettings&) override
        {
            auto overlay = std::make_unique<juce::Component>();
            addAndMakeVisible (*overlay);
            return overlay;
        }
    };

    juce::Component control, child, grandchild;
    control.addChildComponent (child);
    child.addChildComponent (grandchild);

    view.registerParameterComponent (control, control, "ducking", true, {});
    // The plain view supplies no overlay, so nothing is mapped and the dash stands for no
    // parameter.
    EXPECT_EQ (view.getParameterIdOf (&control), "-");

    OutliningView outlining (processor->makeViewEntity());
    outlining.registerParameterComponent (control, control, "ducking", true, {});
    outlining.registerParameterComponent (control, control, "speed", false, {});
    outlining.setParameterHighlight ("speed", true);

    EXPECT_EQ (outlining.getParameterIdOf (&control), "ducking");
    // The lookup covers the control and its direct children, but goes no deeper.
    EXPECT_EQ (outlining.getParameterIdOf (&child), "ducking");
    EXPECT_EQ (outlining.getParameterIdOf (&grandchild), "-");
    // The overlays are children in order of registration. Both were made visible on creation, so
    // the first being hidden shows that an overlay is put away until its parameter is highlighted.
    EXPECT_FALSE (outlining.getChildComponent (0)->isVisible());
    EXPECT_TRUE (outlining.getChildComponent (1)->isVisible());
}

//==============================================================================
struct Attachments : ViewLinks
{
    using Drag = juce::Slider::ScopedDragNotification;

    Attachments()
    {
        // Passes each id as a range of one element, so that the one recorder listens to every
        // parameter.
        forEachParameterSpec (
            [this] (const auto& spec) {
                processor->parameterLink.addListener ({ &spec.id, 1 }, &host);
            });
    }

    /** Whatever the host hears after this was written back to it. */
    void automate (std::string_view id, ParameterValue value)
    {
        processor->parameterLink.setValue (id, value);
        // The recorder has heard the automation itself, so it is emptied before the pending
        // messages run. A value echoed by the view during delivery then stands alone.
        host.take();
        test::deliverPendingMessages();
    }

    void move (double value) { slider.setValue (value, juce::sendNotificationSync); }

    test::ParameterRecorder host;
    juce::Slider slider;
};

TEST_F (Attachments, AClickIsOneGestureAndAutomationIsNoClick)
{
    juce::TextButton button;
    button.setClickingTogglesState (true);
    view.registerTrackedParameterAttachment (parameters::generalBypass, button);
    automate ("general_bypass", true);
    connect();
    EXPECT_TRUE (button.getToggleState());

    button.triggerClick();
    // A triggered click is posted as a message and has no effect until it is delivered.
    test::deliverPendingMessages();
    EXPECT_THAT (host.take(), ElementsAre ("begin general_bypass", "general_bypass 0", "end general_bypass"));

    automate ("general_bypass", true);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_THAT (host.events, IsEmpty());
}

TEST_F (Attachments, GesturesAreBalancedAndBeginOnlyWhenADragMoves)
{
    view.registerTrackedParameterAttachment (parameters::ducking, slider);
    connect();

    {
        const Drag drag (slider);
        move (60.0);
        move (70.0);
    }

    // The gesture begins with the first movement, not with the press, and begins once however many
    // movements follow.
    EXPECT_THAT (host.take(), ElementsAre ("begin ducking", "ducking 60", "ducking 70", "end ducking"));

    {
        const Drag clickWithoutMovement (slider);
    }

    move (80.0);
    // The press without movement left neither a begin nor an end, and a change outside a drag is
    // sent without a gesture.
    EXPECT_THAT (host.take(), ElementsAre ("ducking 80"));

    const Drag interrupted (slider);
    move (90.0);
    view.disconnect();
    // The drag object is still alive here, so the end comes from disconnecting and not from
    // releasing the slider.
    EXPECT_THAT (host.take(), ElementsAre ("begin ducking", "ducking 90", "end ducking"));
}

TEST_F (Attachments, AClickWithoutMovementTellsTheHostNothing)
{
    view.registerTrackedParameterAttachment (parameters::ducking, slider);
    connect();

    test::TestWindow window (100, 100);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    window.add (slider, window.getLocalBounds());

    // A value that doesn't survive being turned into a position and back.
    automate ("ducking", 57.0f);
    // A precondition: if 57 survived the round trip, a click that wrote the position back would go
    // unnoticed.
    ASSERT_NE (slider.proportionOfLengthToValue (slider.valueToProportionOfLength (57.0)), 57.0);

    window.click (slider);
    EXPECT_THAT (host.take(), IsEmpty());
    EXPECT_EQ (slider.getValue(), 57.0);

    window.drag (slider, 0, -20);
    ASSERT_THAT (host.events, testing::Not (IsEmpty()));
    EXPECT_EQ (host.events.front(), "begin ducking");
    EXPECT_EQ (host.events.back(), "end ducking");
}

TEST_F (Attachments, ASliderTakesOnTheCurveTextsAndDefaultOfItsParameter)
{
    view.registerTrackedParameterAttachment (parameters::upperFrequency, slider);
    automate ("upper_frequency", 200.0f);
    connect();

    EXPECT_EQ (slider.getValue(), 200.0);
    // 200 Hz is one of three decades above 20 Hz.
    EXPECT_NEAR (slider.valueToProportionOfLength (200.0), 1.0 / 3.0, 1e-9);
    EXPECT_EQ (slider.getDoubleClickReturnValue(), 20000.0);
    EXPECT_EQ (slider.getTextFromValue (200.0).toStdString(), "200\u2009Hz");
    EXPECT_EQ (slider.getValueFromText ("1.5k"), 1500.0);
    // Text that is not a number gives back the value the slider already has.
    EXPECT_EQ (slider.getValueFromText ("loud"), 200.0);
}

TEST_F (Attachments, AnIntSliderTruncates)
{
    view.registerTrackedParameterAttachment (parameters::learnerProfile, slider);
    connect();

    move (2.9);
    // Rounding would have given 3.
    EXPECT_THAT (host.events, ElementsAre ("learner_profile 2"));
}

TEST_F (Attachments, ALimitedSliderShowsItsLimitButNeverWritesThatBack)
{
    view.registerTrackedParameterAttachment (parameters::lowerFrequency, slider, { 20.0f, 2000.0f });
    connect();

    automate ("lower_frequency", 6000.0f);
    EXPECT_EQ (slider.getValue(), 2000.0);
    EXPECT_THAT (host.events, IsEmpty());

    // The limit does not stretch the curve: 200 Hz stays at one third, where a curve fitted to 20
    // to 2000 Hz would put it at one half. Positions beyond two thirds are held at 2000 Hz.
    EXPECT_NEAR (slider.valueToProportionOfLength (200.0), 1.0 / 3.0, 1e-6);
    EXPECT_EQ (slider.proportionOfLengthToValue (1.0), 2000.0);

    move (100.0);
    move (9000.0);
    EXPECT_THAT (host.events, ElementsAre ("lower_frequency 100", "lower_frequency 2000"));
}

TEST_F (Attachments, AWidgetMayDieBeforeItsRegistration)
{
    auto shortLived = std::make_unique<juce::Slider>();
    view.registerTrackedParameterAttachment (parameters::ducking, *shortLived);
    view.registerTrackedParameterAttachment (parameters::ducking, slider);
    connect();

    shortLived.reset();
    automate ("ducking", 10.0f);
    // Connecting again goes through the registrations once more, including the one whose slider is
    // dead. The second slider shows that the survivors still follow.
    connect();
    automate ("ducking", 20.0f);
    EXPECT_EQ (slider.getValue(), 20.0);
}
} // namespace
} // namespace vexa
