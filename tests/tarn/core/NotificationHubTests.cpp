/*
 * Drives the notification hub and reads the outcome from the components it puts on screen. The
 * fixture registers factories whose dialogs carry the title of their notification as component
 * name, so a test can enqueue a few, close them in turn and compare the names and their order. Hub
 * and preferences are singletons that the fixture deletes after each test, so what one test has
 * shown or set does not reach the next.
 */
#include "tarn/core/analytics/AnalyticsController.h"
#include "tarn/core/notifications/NotificationHub.h"
#include "tests/tarn/core/PreferencesFixture.h"

#include <thread>

namespace tarn
{
namespace
{
using testing::ElementsAre;
using N = Notification;

class Hub : public test::PreferencesFixture
{
protected:
    Hub()
    {
        for (const auto* type : { NotificationType::error, NotificationType::info, NotificationType::analyticsConsent })
            hub.registerDialogFactory (type, [] (const N& notification, juce::Component&)
                                       { return std::make_unique<juce::Component> (notification.title); });

        editor.setBounds (10, 10, 300, 200);
        hub.addParentComponent (&editor);
    }

    // Runs before the editor member and the preferences in the base class are destroyed, so the
    // hub goes while both still exist.
    ~Hub() override { NotificationHub::deleteInstance(); }

    void enqueue (const char* title, int flags = N::showAlways, int displayMode = N::queued)
    {
        hub.enqueueFor (
            { .title = title, .typeId = NotificationType::info, .flags = flags, .displayMode = displayMode });
    }

    /** Closes one dialog after the other, and returns their titles. */
    std::vector<juce::String> clickThrough()
    {
        std::vector<juce::String> titles;

        // Depends on the hub putting up the next dialog within the call that closes the current
        // one. The loop ends as soon as the editor has no child, or more than one.
        for (; editor.getNumChildComponents() == 1; hub.closeCurrentNotification (true))
            titles.push_back (editor.getChildComponent (0)->getName());

        return titles;
    }

    juce::Component editor;
    NotificationHub& hub = *NotificationHub::getInstance();
};

TEST_F (Hub, ShowsOneAtATimeAndLetsAnUrgentOneInterrupt)
{
    enqueue ("first");
    enqueue ("second");
    // Dropped, because the first is showing at this moment. The urgent one then takes its place,
    // and the interrupted first returns ahead of the second.
    enqueue ("discarded", N::showAlways, N::discardIfBusy);
    enqueue ("urgent", N::showAlways, N::immediate);
    EXPECT_THAT (clickThrough(), ElementsAre ("urgent", "first", "second"));
    EXPECT_FALSE (hub.isBusy());

    enqueue ("modest", N::showAlways, N::discardIfBusy);
    EXPECT_THAT (clickThrough(), ElementsAre ("modest"));
}

TEST_F (Hub, RefusesDuplicatesAndRemembersWhatItHasShown)
{
    enqueue ("once", N::showOnce);
    enqueue ("duplicate", N::showAlways | N::unique);
    EXPECT_THAT (clickThrough(), ElementsAre ("once"));

    // Refused although its title is new: it has the same type as the one shown before, and titles
    // do not decide what counts as already shown. The unique one below was refused while the first
    // was open and passes now that nothing is.
    enqueue ("twice", N::showOnce);
    enqueue ("no duplicate now", N::showAlways | N::unique);
    EXPECT_THAT (clickThrough(), ElementsAre ("no duplicate now"));
}

TEST_F (Hub, FollowsPreferencesAndExpiry)
{
    const auto inSeconds = [] (int seconds)
    { return (juce::Time::getCurrentTime() + juce::RelativeTime (seconds)).toISO8601 (true).toStdString(); };

    // An empty preference counts as unset and matches neither true nor false, while "no" counts as
    // false. Flags that name no condition for showing, such as unique alone, show nothing, and an
    // expiry that is not a date counts as expired.
    const struct
    {
        int flags;
        const char* preference;
        std::string expiry;
        bool shown;
    } cases[] {
        { N::showIfPreferenceUnset, "", "", true },
        { N::showIfPreferenceUnset, "false", "", false },
        { N::showIfPreferenceTrue, "true", "", true },
        { N::showIfPreferenceTrue, "", "", false },
        { N::showIfPreferenceFalse, "no", "", true },
        { N::showIfPreferenceFalse, "", "", false },
        { N::showOnce | N::showIfPreferenceTrue, "true", "", true },
        { N::unique, "", "", false },
        { N::showAlways, "", inSeconds (3600), true },
        { N::showAlways, "", inSeconds (-1), false },
        { N::showAlways, "", "tomorrow", false },
    };

    for (const auto& [flags, preference, expiry, shown] : cases)
    {
        preferences.setValue ("key", preference);
        hub.enqueueFor ({ .typeId = NotificationType::info, .expiry = expiry, .flags = flags, .preferenceKey = "key" });
        // Clicking through also clears the screen for the next case.
        EXPECT_EQ (clickThrough().size(), shown ? 1u : 0u) << flags << " '" << preference << "' " << expiry;
    }
}

TEST_F (Hub, ShowsAWaitingOneWhenThoseAfterItMayNoLongerBeShown)
{
    const auto expiresAt = juce::Time::getCurrentTime() + juce::RelativeTime::milliseconds (150);

    enqueue ("showing");
    enqueue ("waiting");
    hub.enqueueFor (
        { .title = "expiring", .typeId = NotificationType::info, .expiry = expiresAt.toISO8601 (true).toStdString() });
    hub.enqueueFor ({ .title = "asking",
                      .typeId = NotificationType::info,
                      .flags = N::showIfPreferenceUnset,
                      .preferenceKey = "key" });

    // The last one was still allowed when it was enqueued, as its preference was unset. Answering
    // the preference now shows that conditions are checked again when a turn comes, and not only
    // on arrival.
    preferences.setBoolValue ("key", false);
    ASSERT_TRUE (test::waitUntil ([&] { return juce::Time::getCurrentTime() > expiresAt; }));

    EXPECT_THAT (clickThrough(), ElementsAre ("showing", "waiting"));
}

TEST_F (Hub, AsksForConsentUntilItIsAnswered)
{
    hub.enqueueFor (AnalyticsController::makeConsentNotification (product::displayName));
    EXPECT_THAT (clickThrough(), ElementsAre ("Want to help us?"));

    // Closing the dialog above left the question open. Any answer settles it, and a refusal does
    // so as well.
    preferences.setBoolValue (PreferenceKeys::analyticsConsentGiven, false);
    hub.enqueueFor (AnalyticsController::makeConsentNotification (product::displayName));
    EXPECT_FALSE (hub.isBusy());
}

TEST_F (Hub, WaitsForAParentAndSkipsWhatItCannotShow)
{
    juce::Component closedEditor;
    // Without a parent the hub can only collect. Once the editor is back it has to pass over the
    // one without a factory and the one aimed at a component that was never added, and reach the
    // third.
    hub.removeParentComponent (&editor);

    hub.enqueueFor (makeNotification ("no factory", ""));
    hub.enqueueFor (makeErrorNotification ("no such parent", ""), &closedEditor);
    enqueue ("shown");
    hub.addParentComponent (&editor);
    // Being immediate must not let it push aside the dialog on screen when it cannot be shown
    // itself.
    hub.enqueueFor ({ .title = "no factory", .displayMode = N::immediate });

    EXPECT_THAT (clickThrough(), ElementsAre ("shown"));
}

TEST_F (Hub, CoversEveryParentUnlessOneIsNamed)
{
    juce::Component second;
    hub.addParentComponent (&second);

    hub.enqueueFor (makeInfoNotification ("second only", ""), &second);
    EXPECT_EQ (editor.getNumChildComponents(), 0);
    EXPECT_EQ (second.getNumChildComponents(), 1);

    enqueue ("both");
    hub.closeCurrentNotification (true);
    ASSERT_EQ (editor.getNumChildComponents(), 1);
    // The dialog fills the editor from its own origin, so the position of the editor at 10, 10
    // does not appear here.
    EXPECT_EQ (editor.getChildComponent (0)->getBounds(), juce::Rectangle (300, 200));
    EXPECT_TRUE (editor.getChildComponent (0)->isVisible());
    EXPECT_EQ (second.getNumChildComponents(), 1);

    // Removing one parent takes away only its own dialog, and the notification stays open over the
    // other.
    hub.removeParentComponent (&second);
    EXPECT_EQ (second.getNumChildComponents(), 0);
    EXPECT_TRUE (hub.isShowingNotification());
}

TEST_F (Hub, TakesNotificationsFromOtherThreadsWhileDialogsComeAndGo)
{
    const std::jthread host (
        [this]
        {
            for (int i = 0; i < 200; ++i)
            {
                hub.enqueueFor (makeErrorNotification ("counted", ""));
                // How many of these get through depends on timing, so only the others are counted,
                // and all 200 of them must turn up.
                enqueue ("perhaps", N::showAlways | N::unique);
            }
        });

    std::ptrdiff_t numSeen = 0;
    // The total builds up over the polls, since each one sees only what has arrived by then.
    EXPECT_TRUE (test::waitUntil ([&] { return (numSeen += std::ranges::count (clickThrough(), "counted")) == 200; }));
}
} // namespace
} // namespace tarn
