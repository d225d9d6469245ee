/*
 * Tests a tree of controllers and the way a notification travels from a processor to an editor. A
 * Root on a TestProcessor is the top of the tree; Child controllers below it log the parameter
 * changes they hear and save one text each. For notifications, an Editor connects to the same
 * processor, and its dialog factory keeps a copy of whatever it is asked to show, so that a test
 * can compare it with what was sent or click its button. Delivery goes through the message loop,
 * so these tests run the loop before they look.
 */
#include "tarn/core/notifications/NotificationReceiver.h"
#include "tarn/core/notifications/NotificationSender.h"
#include "tarn/core/notifications/NotificationWireFormat.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/links/TestProcessor.h"
#include "vexa/core/parameters/ParameterSpecs.h"
#include "vexa/proto/vexa_StateTree.pb.h"
#include "vexa/view/TopLevelViewComponent.h"

#include <gmock/gmock.h>

namespace tarn
{
namespace
{
namespace parameters = vexa::auto_generated::parameters;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::Pair;
using Value = vexa::ParameterValue;

struct Root final : ProcessingController
{
    // Passes itself where a Child passes its parent, so the base receives a reference to an object
    // that is still being constructed.
    explicit Root (test::TestProcessor& p)
        : ProcessingController (*this, p.views, p.resources, p.parameterLink, p.actionsReceiver, p.entity, "Root")
    {}

    NotificationSender* getNotificationSender() override { return &sender; }

    NotificationSender sender { *this };
};

struct Child final : ProcessingController
{
    using ProcessingController::ProcessingController;

    void parameterValueChanged (std::string_view id, const Value& value) override { heard.emplace_back (id, value); }
    juce::NamedValueSet getState() const override { return { { "text", text } }; }
    // A set without a text reads as a void var and would clear the member, so an unchanged text
    // shows that no such set was applied.
    void setState (const juce::NamedValueSet& state) override { text = state["text"]; }

    // Holds views of the ids and not copies, so the characters behind them have to outlive this
    // list.
    std::vector<std::pair<std::string_view, Value>> heard;
    juce::String text;
};

class Controllers : public testing::Test
{
protected:
    // Declared before the root, which refers to its members, and therefore destroyed after it.
    test::TestProcessor processor;
    Root root { processor };
};

TEST_F (Controllers, HearTheirParametersFromAttachmentToDeletionAtAnyDepth)
{
    Child child (root, "Child");
    auto grandchild =
        std::make_unique<Child> (child, "Grandchild",
                                 ProcessingController::ParameterSpecList {
                                     parameters::generalBypass, parameters::resolution, parameters::ducking });

    auto& link = processor.parameterLink;
    // These three are set before the tree is attached, yet the grandchild is expected to hear each
    // of them once. Ducking then arrives twice, as 20 on attachment and as 30 from the change that
    // follows it.
    link.setValue ("general_bypass", true);
    link.setValue ("resolution", 2);
    link.setValue ("ducking", 20.0f);
    root.attachRecursively();
    link.setValue ("ducking", 30.0f);
    // No controller here lists this parameter, so it must not appear among what the grandchild
    // heard.
    link.setValue ("speed", 10.0f);

    EXPECT_THAT (grandchild->heard, ElementsAre (Pair ("general_bypass", Value (true)), Pair ("resolution", Value (2)),
                                                 Pair ("ducking", Value (20.0f)), Pair ("ducking", Value (30.0f))));
    EXPECT_TRUE (child.heard.empty());
    EXPECT_EQ (grandchild->getNotificationSender(), &root.sender);

    grandchild.reset();
    // Nothing is left to assert on after the deletion. The test relies on a call into the deleted
    // controller making itself noticed.
    link.setValue ("ducking", 40.0f);
}

TEST_F (Controllers, SaveATreeOfNamesAndRestoreThoseThatMatch)
{
    Child kept (root, "Kept"), below (kept, "Below"), retired (root, "Retired");
    kept.text = "one";
    below.text = "two";

    vexa::StateTreeAccessor saved;
    root.writeStateTree (saved);

    const auto& trees = saved.getTree().child_trees();
    EXPECT_TRUE (trees.at ("Root_NotificationSender").attributes().empty());
    // The explicit length of 7 keeps the null at the end, which a conversion from the bare literal
    // would cut off.
    EXPECT_EQ (trees.at ("Kept").child_trees().at ("Below").attributes().at ("text"),
               std::string ("\x01\x05\x05two\0", 7));

    // The second tree lacks Retired and has gained Added. Kept and Below find their entries by
    // name, each under its own parent, while the entry of Retired is passed over without harm to
    // the others.
    Root newRoot (processor);
    Child added (newRoot, "Added"), newKept (newRoot, "Kept"), newBelow (newKept, "Below");
    added.text = "untouched";
    newRoot.readStateTree (saved);

    EXPECT_EQ (newKept.text, "one");
    EXPECT_EQ (newBelow.text, "two");
    EXPECT_EQ (added.text, "untouched");
}

struct Editor final : vexa::TopLevelViewComponent
{
    explicit Editor (const test::TestProcessor& processor) : TopLevelViewComponent (processor.makeViewEntity())
    {
        // The factory and the parent component are in place before the connection is made, because
        // a notification may already be waiting and needs both to be shown.
        receiver.registerDialogFactory ("type",
                                        [this] (const Notification& notification, juce::Component&)
                                        {
                                            shown.push_back (notification);
                                            return std::make_unique<juce::Component>();
                                        });

        receiver.addParentComponent (this);
        EXPECT_TRUE (connectToProcessor (processor.entity));
    }

    NotificationReceiver receiver { *this, "NotificationReceiver" };
    std::vector<Notification> shown;
};

TEST_F (Controllers, ANotificationWaitsForAnEditorArrivesWholeAndIsNotSentAgain)
{
    const Notification sent { .title = "t",
                              .header = "h",
                              .body = "b",
                              .buttons = { { Notification::Button::openLink, "Help", "https://maker.example" },
                                           { 0, "Okay" } },
                              .typeId = "type",
                              .auxiliaryText = "a",
                              .expiry = "2999-01-01T00:00:00Z",
                              .flags = Notification::showAlways | Notification::unique,
                              .displayMode = Notification::immediate,
                              .preferenceKey = "k",
                              .userValue = 1 };
    root.attachRecursively();
    root.sender.sendNotification (sent);
    test::deliverPendingMessages();

    Editor editor (processor);
    ASSERT_TRUE (test::waitUntil ([&] { return editor.receiver.isShowingNotification(); }));

    // Ties references to the fields that must survive the trip, so both notifications have to
    // outlive the comparison. The user value is left out because it stays behind: it is sent as 1
    // and arrives void.
    const auto fields = [] (const Notification& n)
    {
        return std::tie (n.title, n.header, n.body, n.buttons, n.typeId, n.auxiliaryText, n.expiry, n.flags,
                         n.displayMode, n.preferenceKey);
    };

    EXPECT_EQ (fields (editor.shown.at (0)), fields (sent));
    EXPECT_TRUE (editor.shown[0].userValue.isVoid());

    // Lets the confirmation, and any repetition that crossed it, arrive.
    for (int hop = 0; hop < 3; ++hop)
        test::deliverPendingMessages();

    editor.shown[0].onButtonClicked();
    // Leaves time after the click for a second delivery, which would raise the number of dialogs
    // above one.
    test::runMessageLoopFor (1500ms);

    EXPECT_FALSE (editor.receiver.hasPendingNotifications());
    EXPECT_EQ (editor.shown.size(), 1u);
}

TEST_F (Controllers, AnEditorShowsAWaitingNotificationWhenTheOneAfterItHasExpired)
{
    Editor editor (processor);
    const auto expiresAt = juce::Time::getCurrentTime() + juce::RelativeTime::milliseconds (150);

    const auto enqueue = [&] (const char* title, const juce::String& expiry = {})
    { editor.receiver.enqueue ({ .title = title, .typeId = "type", .expiry = expiry.toStdString() }); };

    // The first is shown at once and the other two queue behind it. By the time it is clicked away
    // the last has expired, and that must not keep the middle one from its turn.
    enqueue ("showing");
    enqueue ("waiting");
    enqueue ("expiring", expiresAt.toISO8601 (true));

    ASSERT_TRUE (test::waitUntil ([&] { return juce::Time::getCurrentTime() > expiresAt; }));
    editor.shown.back().onButtonClicked();

    // Stops the test here if the second dialog never came, since the next line reads it.
    ASSERT_EQ (editor.shown.size(), 2u);
    EXPECT_EQ (editor.shown[1].title, "waiting");
    EXPECT_TRUE (editor.receiver.isShowingNotification());
}

TEST (NotificationWireFormat, ReadsButtonsWithTooFewOrTooManyFields)
{
    using Button = Notification::Button;

    EXPECT_EQ (NotificationWireFormat::encodeButton ({ 2, "Yes, please!" }), "2$Yes, please!$");
    EXPECT_EQ (NotificationWireFormat::parseButton ("3"), (Button { 3 }));
    // The x is no number and gives 0, the empty second field gives an empty text, the third is the
    // link, and the fourth is dropped.
    EXPECT_EQ (NotificationWireFormat::parseButton ("x$$link$more"), (Button { 0, "", "link" }));
}
} // namespace
} // namespace tarn
