/*
 * Drives the settings page and the notification dialogs through a real editor, with clicks in the
 * test window and checks of texts, colours and bounds. The update tests put a loopback server in
 * place of the web host, and need the notifier and the addresses replaced before the editor opens.
 * Results that arrive asynchronously are awaited with waitUntil(). Several tests also save
 * pictures of what they show.
 */
#include "Common/Dialogs.h"
#include "tarn/core/web/ServerAddresses.h"
#include "tests/support/LoopbackServer.h"
#include "tests/view/EditorFixture.h"

namespace
{
using namespace test;
using namespace std::chrono_literals;
namespace keys = tarn::PreferenceKeys;

// The server addresses belong to the process, not to the fixture. They are therefore remembered at
// construction and put back at the end, or later tests would ask a server that is gone.
class Settings : public EditorFixture
{
protected:
    ~Settings() override { tarn::setServerAddresses (originalAddresses); }

    /** Opens the editor anew, as the first in the process, with `server` as the web host. */
    void openWithWebHost (const LoopbackServer& server)
    {
        // The order matters. The fixture's constructor has already opened an editor, so that one
        // is closed and its notifier deleted, lest an earlier check count. The address and the
        // wrapper type must be in place before open(), as the new editor asks the server and shows
        // "VST3" beside the version.
        editor.reset();
        tarn::UpdateNotifier::deleteInstance();
        tarn::setServerAddresses ({ .analytics = {}, .webHost = server.getAddress() });
        publish (resources::wrapperType, "VST3");
        open();
    }

private:
    const tarn::ServerAddresses originalAddresses = tarn::getServerAddresses();
};

TEST_F (Settings, TheSwitchesWriteAndFollowThePreferences)
{
    // The search goes by the component tree and not by visibility, so the switch is found before
    // the page is opened.
    auto& tooltips = find<juce::Button> ("tooltipsEnabledButton");
    const auto getLevel = [&] { return find<tarn::TooltipWindow>().getLanguage(); };
    EXPECT_EQ (getLevel(), 3);

    window.click (find ("SettingsButton"));
    EXPECT_EQ (find<juce::Button> ("SettingsButton").getTooltip(), "Close settings page.");

    window.click (tooltips);
    window.click (find ("analyticsEnabledButton"));
    EXPECT_EQ (preferences.getValue (keys::analyticsConsentGiven), "true");
    // The change reaches the tooltip window asynchronously, hence the wait. Its number was 3 at
    // the start and is 1 after the clicks.
    EXPECT_TRUE (waitUntil ([&] { return getLevel() == 1; }));

    // Changes in quick succession must not be written back, and start an exchange that never ends.
    for (const auto* value : { "false", "true", "TRUE" })
        preferences.setValue (keys::showTooltips, value);

    // All three changes are stored before the editor handles any message. The last text, "TRUE",
    // must survive exactly as written: a switch that wrote its own state back would replace it.
    deliverPendingMessages();
    EXPECT_FALSE (tooltips.getToggleState());
    EXPECT_EQ (preferences.getValue (keys::showTooltips), "TRUE");
}

TEST_F (Settings, ATooltipHasItsColourAndLeavesItsCornersToTheEditor)
{
    auto& tooltip = find<tarn::TooltipWindow>();
    // The tip is shown directly, without a mouse that hovers for a while.
    tooltip.displayTip (editor->getScreenBounds().getCentre(), "A tip");

    // The snapshot holds the tooltip alone, without the editor behind it, so the alpha of a corner
    // tells how much would shine through. Below 0x80 of 0xff, more than half does.
    const auto picture = tooltip.createComponentSnapshot (tooltip.getLocalBounds());
    EXPECT_EQ (picture.getPixelAt (picture.getWidth() / 2, 2), juce::Colour (0xff1c1c1c));
    EXPECT_LT (picture.getPixelAt (0, 0).getAlpha(), 0x80);
}

TEST_F (Settings, AnUpdateIsOfferedOnTheGearAndOnThePage)
{
    // Every request gets the same answer, 1.2.0, which is newer than the product's own 1.0.0.
    const LoopbackServer server ([] (const auto&) { return LoopbackServer::Reply { .body = "1.2.0" }; });
    openWithWebHost (server);

    auto& gear = find<juce::Button> ("SettingsButton");
    // The answer arrives asynchronously. An assertion that ends the test is used because all that
    // follows depends on the update being known.
    ASSERT_TRUE (waitUntil ([&] { return gear.getTooltip() == "Access the settings page, an update is available!"; }));
    EXPECT_EQ (window.getColourAt ({ gear, { 15, 6 } }), juce::Colour (0xffffff61));
    savePicture (window.snapshot (2.0f), "editor-update-badge");

    window.click (gear);
    auto& label = find<juce::Label> ("versionLabel");
    EXPECT_EQ (label.getText(), "version 1.0.0 VST3\nUpdate (1.2.0) available!");
    EXPECT_EQ (label.getTooltip(), "Click to download the latest version of vell:mirel.(v1.2.0).");
    // The editor has asked once, and opening the page must reuse that answer instead of asking
    // again.
    EXPECT_EQ (server.getRequests().size(), 1u);
    // The URL is compared with its parameters included. The expected text names Linux, so it holds
    // on that platform only.
    EXPECT_EQ (find<view::SettingsPage>().getDownloadUrl().toString (true).toStdString(),
               server.getAddress()
                   + "/redirect.php?product_id=33&q=downloadUpdate?product_id=33&os=Linux&64bit=true"
                     "&local_version=1.0.0&remote_version&device_id");
    savePicture (window.snapshot (2.0f), "editor-update-notice");

    // Without a web host there is no link for a browser to open.
    tarn::setServerAddresses ({});
    // This replaces the editor, so `gear` and `label` from above no longer refer to living
    // components, and both are looked up again.
    open();
    window.click (find ("SettingsButton"));
    window.click (find ("versionLabel"));
    EXPECT_NE (findDescendant<Common::ErrorDialog> (*editor), nullptr);
}

TEST_F (Settings, AnUpdateThatTheServerAnnouncesLateReachesTheOpenPageAndOnlyThere)
{
    // Far less than the server's delay, which the host would feel as a frozen window.
    constexpr double longestShowingMs = 50.0;

    // The delay is ten times the limit of 50 ms, so a page that waited for the answer while being
    // shown would clearly exceed it.
    const LoopbackServer server ([] (const auto&)
                                 { return LoopbackServer::Reply { .body = "1.2.0", .delay = 500ms }; });
    openWithWebHost (server);

    // The page asks before the editor would, and an editor closed meanwhile is not told. What the gear does is
    // timed here without the painting that follows a click.
    EXPECT_LT (millisecondsTakenBy ([&] { find<view::SettingsPage>().setVisible (true); }), longestShowingMs);
    // The answer is still on its way, so the label has no second line yet.
    EXPECT_EQ (find<juce::Label> ("versionLabel").getText(), "version 1.0.0 VST3");
    // The page that asked is destroyed while its request is pending. The notifier is not deleted,
    // so the answer can still reach the new page.
    open();

    window.click (find ("SettingsButton"));
    auto& label = find<juce::Label> ("versionLabel");
    EXPECT_TRUE (waitUntil ([&] { return label.getText() == "version 1.0.0 VST3\nUpdate (1.2.0) available!"; }));
    // The first page's request has served the second page too.
    EXPECT_EQ (server.getRequests().size(), 1u);
}

using Notifications = EditorFixture;

TEST_F (Notifications, OneThatWasRaisedWithTheEditorClosedShowsWhenItOpens)
{
    // The hub outlives the editor, so it can hold the notification until the next one opens.
    editor.reset();
    tarn::NotificationHub::getInstance()->enqueueFor (tarn::makeErrorNotification (
        "Incompatible session",
        "Your session was created using a mismatching set of profiles and therefore might produce different results:\n"
        "Speech has changed\nThis warning will not show anymore after saving the session again."));

    open();
    auto& dialog = find<Common::ErrorDialog>();
    // The text must be too long for the dialog's body. Shortening it could remove the scroll bar
    // that this checks.
    EXPECT_TRUE (findDescendant<juce::Viewport> (dialog)->isVerticalScrollBarShown());
    savePicture (window.snapshot (2.0f), "editor-error-dialog");

    // The click must take the dialog out of the component tree, not merely hide it, and `dialog`
    // must not be used afterwards.
    window.click (*findDescendant<juce::TextButton> (dialog));
    EXPECT_EQ (findDescendant<Common::ErrorDialog> (*editor), nullptr);
}

TEST_F (Notifications, ADialogFollowsTheEditorsSize)
{
    editor->getNotificationReceiver().enqueue (tarn::makeInfoNotification ("Good to know", "Two lines\nof text."));
    savePicture (window.snapshot (2.0f), "editor-info-dialog");
    // The dialog is already showing when the size changes, so the bounds below prove a new layout.
    editor->setSize (400, 600);

    const auto& dialog = find<Common::InfoDialog>();
    const auto body = findDescendant<juce::Viewport> (dialog)->getBounds();

    // The numbers fit 400 by 600. The body leaves 60 on either side: 60 + 280 + 60 = 400. From the
    // title's top at 220 to the button's bottom at 380, the dialog leaves 220 above and below,
    // with gaps of 24 between the parts.
    EXPECT_EQ (body.toString(), "60 274 280 52");
    EXPECT_EQ (findDescendant<juce::Label> (dialog)->getBounds().toString(), "60 220 280 30");
    EXPECT_EQ (findDescendant<juce::TextButton> (dialog)->getBounds().toString(), "170 350 60 30");
}
} // namespace
