/*
 * Tests usage analytics from the user's consent to the posted line, against a local HTTP server
 * and preferences that a second host can change too. A starting processor hands its controller a
 * destination, which fetches a config by GET and posts queued events in batches. The tests read
 * these posts back from the server. Much of this happens in the background, so the tests wait for
 * conditions while messages are delivered.
 */
#include "tarn/core/analytics/AnalyticsController.h"
#include "tarn/core/analytics/AnalyticsDestinations.h"
#include "tarn/core/analytics/AnalyticsEvents.h"
#include "tarn/core/analytics/KorvalaAnalyticsDestination.h"
#include "tarn/core/analytics/RelayedGoogleAnalyticsDestination.h"
#include "tarn/core/web/ServerAddresses.h"
#include "tests/support/LoopbackServer.h"
#include "tests/tarn/core/PreferencesFixture.h"

namespace tarn
{
namespace
{
using namespace std::chrono_literals;
using Reply = test::LoopbackServer::Reply;
using testing::ElementsAre;
using testing::MatchesRegex;

constexpr auto consent = PreferenceKeys::analyticsConsentGiven;
constexpr auto userId = PreferenceKeys::analyticsUserId;
// The keys are event types, and the single false one lets a test see that the server can switch a
// type off.
constexpr auto everyType = R"({"eventTypes": {"0": true, "1": true, "2": true, "3": true, "20": true, "21": false,
                                              "22": true, "23": true, "24": true, "41": true}})";
constexpr auto longerThanABatchPeriod = 1500ms;

void logWith (int type, const char* key, const juce::String& value)
{
    juce::StringPairArray parameters;
    parameters.set (key, value);
    analytics::logEvent ("knob", parameters, type);
}

class Analytics : public test::PreferencesFixture
{
protected:
    Analytics() { setServerAddresses ({ .analytics = server.getAddress() + "/", .webHost = {} }); }
    // Members are destroyed after this body, so the destinations go before the server they talk
    // to.
    ~Analytics() override { AnalyticsDestinations::deleteInstance(); }

    /** Does what a processor does as it is created. */
    static std::unique_ptr<AnalyticsController> startProcessor()
    {
        // The controller comes first because it supplies the user id for the destination. A caller
        // that drops the returned pointer deletes the controller at once.
        auto controller = std::make_unique<AnalyticsController>();
        std::vector<std::unique_ptr<BaseAnalyticsDestination>> destinations;
        destinations.push_back (std::make_unique<RelayedGoogleAnalyticsDestination> ("key", controller->getUserId()));
        controller->addDestinations (destinations);
        logWith (analytics::processorStarted, "wrapperType", "VST3");
        return controller;
    }

    void setConsent (bool isGiven)
    {
        preferences.setBoolValue (consent, isGiven);
        test::deliverPendingMessages();
    }

    std::vector<std::string> linesPosted() const
    {
        std::vector<std::string> lines;

        // A batch holds one event per line, so lines are counted across posts. A batch that was
        // sent twice counts twice.
        for (const auto& request : server.getRequests ("POST"))
            for (const auto& line : juce::StringArray::fromLines (request.body))
                lines.push_back (line.toStdString());

        return lines;
    }

    [[nodiscard]] bool waitForLines (size_t count) const
    {
        return test::waitUntil ([&] { return linesPosted().size() >= count; });
    }

    static bool hasDestinations() { return ! AnalyticsDestinations::getInstance()->isEmpty(); }

    /** Logs an event at every poll of the condition, but not more often than one batch period holds. */
    [[nodiscard]] static bool logUntil (const std::function<void()>& log, const std::function<bool()>& condition)
    {
        auto nextLog = std::chrono::steady_clock::now();

        return test::waitUntil (
            [&]
            {
                if (const auto now = std::chrono::steady_clock::now(); now >= nextLog)
                {
                    log();
                    nextLog = now + 100ms;
                }

                return condition();
            });
    }

    // The server's handler reads these while a test changes them, hence the atomics. They are
    // declared before the server, so they outlive it.
    std::atomic<const char*> config { everyType };
    std::atomic<Reply::Manner> configManner { Reply::answer }, postManner { Reply::answer };

    // Posts are answered with an error status, which counts as sent.
    test::LoopbackServer server { [this] (const auto& request) {
        return request.method == "GET" ? Reply { 200, config.load(), configManner } : Reply { 500, {}, postManner };
    } };
};

// Tries consent that was not yet given, consent that was refused and a destination that is used
// without a controller.
TEST_F (Analytics, SendsNothingWithoutConsentOrWithoutAnAddress)
{
    const auto notAsked = startProcessor();
    setConsent (false);
    const auto refused = startProcessor();
    EXPECT_FALSE (preferences.hasValue (userId));

    KorvalaAnalyticsDestination startedRegardless ("key", "id");
    startedRegardless.logEvent ({ "event", analytics::custom, 0, {}, {}, {} });
    // Absence cannot be waited for, so this gives a batch time to go out. The request list must
    // stay empty, without even a GET for the config.
    test::runMessageLoopFor (longerThanABatchPeriod);

    EXPECT_FALSE (hasDestinations());
    EXPECT_TRUE (server.getRequests().empty());
}

TEST_F (Analytics, KeepsConsentAndMakesNoDestinationInABuildWithoutAnAddress)
{
    setServerAddresses ({});
    setConsent (true);
    // The controller is gone again after this line, and that must not withdraw the consent.
    startProcessor();

    EXPECT_FALSE (hasDestinations());
    EXPECT_TRUE (preferences.getBoolValue (consent, false));
}

TEST_F (Analytics, SendsEachEventTypeWithItsFields)
{
    // Gives the ul=de-AT field below, and has to come before the processor logs its start.
    setenv ("LC_ALL", "de_AT.UTF-8", 1);
    setConsent (true);
    const auto processor = startProcessor();

    logWith (analytics::processorStopped, "unread", "");
    logWith (analytics::openGLContextCreated, "OpenGlVersion", "4.5 Mesa");
    // An unescaped & would start a new field and a newline a new event, while the two UTF-8 bytes
    // of the umlaut are escaped one by one.
    analytics::logException ("name", juce::CharPointer_UTF8 ("a&b\n\xc3\xa4~"));
    analytics::logEditorStartup();
    logWith (analytics::editorStopped, "switched off", "by the server");
    logWith (analytics::custom, "not for", "this destination");
    logWith (analytics::buttonPressed, "ButtonState", "On");
    logWith (analytics::sliderDragged, "SliderValue", "-0.5");
    logWith (analytics::dropdownChanged, "missing", "");
    // Ten events were logged, counting the one from startProcessor. The editorStopped and custom
    // ones must not arrive, which leaves eight.
    ASSERT_TRUE (waitForLines (8));

    const auto id = preferences.getValue (userId).toStdString();
    const auto common = "&cid=" + id + "&v=1&aip=1&t=event";
    EXPECT_THAT (id, MatchesRegex ("[0-9a-f]{32}"));
    EXPECT_THAT (
        linesPosted(),
        ElementsAre (MatchesRegex ("ec=info&ea=processorStarted&el=processorStarted&cd1=JUCE%20v6.1.6&cd2=Linux"
                                   "&cd3=Windows%20\\(Desktop\\)&cd4=[0-9a-f]+&cd5=Plugin&cd6=vellMirel&cd7=1.0.0"
                                   "&cd8=korvala&cd9=tarn_core_tests&cd11=VST3(&cd1[2-6]=(true|false)){5}"
                                   "&an=vellMirel&av=1.0.0&ul=de-AT"
                                   + common),
                     "ec=info&ea=processorStopped&el=processorStopped" + common,
                     "ec=openGlContext_created&ea=4.5&cd10=4.5" + common, "ec=exception&ea=a%26b%0A%C3%A4~" + common,
                     "ec=info&ea=editorStarted&el=editorStarted" + common, "ec=button_press&ea=knob&el=On" + common,
                     "ec=slider_drag&ea=knob&el=-0.5" + common, "ec=dropdown_changed&ea=knob&el=" + common));

    const auto post = server.getRequests ("POST").at (0);
    EXPECT_EQ (post.path, "/ga/key");
    EXPECT_THAT (post.headers, testing::HasSubstr ("Content-Type: application/x-www-form-urlencoded\r\n"));
    EXPECT_EQ (server.getRequests ("GET").size(), 1u);
}

TEST_F (Analytics, SendsTwentyEventsABatchAndRepeatsABatchThatGotNoAnswer)
{
    setConsent (true);
    postManner = Reply::hangUp;
    preferences.setValue (userId, "user");
    RelayedGoogleAnalyticsDestination destination ("key", "user");

    // Queued before the start, so that the first batch finds more than it can hold.
    for (int i = 0; i < 25; ++i)
        destination.logEvent ({ juce::String (i), analytics::buttonPressed, 0, {}, {}, {} });

    destination.start();
    ASSERT_TRUE (waitForLines (20));
    postManner = Reply::answer;
    // Repeats of the first batch add 20 lines each, and the last batch adds 5. With one repeat
    // that makes 20 + 20 + 5 = 45, and 45 % 20 is 5.
    ASSERT_TRUE (test::waitUntil ([&] { return linesPosted().size() % 20 == 5; }));

    const auto posts = server.getRequests ("POST");
    ASSERT_GE (posts.size(), 3u);
    EXPECT_EQ (posts[1].body, posts[0].body);
    EXPECT_EQ (std::ranges::count (posts[0].body, '\n'), 19);
    EXPECT_THAT (posts.back().body, testing::StartsWith ("ec=button_press&ea=20&"));
}

TEST_F (Analytics, TheMakersOwnDestinationSendsOnlyCustomEvents)
{
    setConsent (true);
    KorvalaAnalyticsDestination destination ("key", "track");

    juce::StringPairArray parameters;
    // The constructor's tracking id wins over a parameter of the same name.
    parameters.set ("Tracking_ID", "overruled");
    parameters.set ("a", "b c");
    // Logged first, so that it would be ahead of the event that is waited for if it were sent.
    destination.logEvent ({ "ignored", analytics::buttonPressed, 0, parameters, {}, {} });
    destination.logEvent ({ "sent", analytics::custom, 0, parameters, {}, {} });

    ASSERT_TRUE (waitForLines (1));
    EXPECT_THAT (linesPosted(), ElementsAre ("Tracking_ID=track&a=b%20c&product_version=1.0.0"));
    EXPECT_EQ (server.getRequests ("POST")[0].path, "/collect/key");
}

TEST_F (Analytics, WithdrawingConsentCancelsARequestAndForgetsTheUser)
{
    // The first post gets no answer, so consent is withdrawn while that request is still open.
    postManner = Reply::stall;
    setConsent (true);
    const auto processor = startProcessor();
    const auto firstId = preferences.getValue (userId);
    ASSERT_TRUE (waitForLines (1));

    setConsent (false);
    EXPECT_FALSE (hasDestinations());
    EXPECT_FALSE (otherHost().containsKey (userId));

    // Consent given again creates a new id but brings back no destination, although the first
    // processor still lives.
    setConsent (true);
    EXPECT_FALSE (hasDestinations());
    EXPECT_THAT (preferences.getValue (userId), testing::AllOf (testing::Ne (firstId), testing::Ne ("")));
}

TEST_F (Analytics, StopsWhenAnotherHostWithdrawsConsent)
{
    setConsent (true);
    const auto processor = startProcessor();
    ASSERT_TRUE (waitForLines (1));

    otherHost().setString (consent, "false");

    // One event is as good as queued already, and the other comes too late.
    juce::Analytics::getInstance()->logEvent ("queued", {}, analytics::editorStarted);
    analytics::logEditorStartup();
    test::runMessageLoopFor (longerThanABatchPeriod);

    // The one line is the processorStarted event from before the withdrawal.
    EXPECT_EQ (linesPosted().size(), 1u);
}

TEST_F (Analytics, SendsOnlyTheNewIdOnceAnotherHostHasWithdrawnConsentAndGivenItAgain)
{
    setConsent (true);
    const auto processor = startProcessor();
    ASSERT_TRUE (waitForLines (1));
    const auto oldId = preferences.getValue (userId);

    RelayedGoogleAnalyticsDestination notStartedYet ("late", oldId);
    notStartedYet.logEvent ({ "queued", analytics::buttonPressed, 0, {}, {}, {} });

    // What the other host's controller writes, in this order, as its user withdraws consent and gives it again.
    const auto newId = juce::Uuid().toString();
    auto host = otherHost();
    host.setString (consent, "false");
    host.setString (userId, "");
    host.setString (consent, "true");
    host.setString (userId, newId);

    notStartedYet.start();
    const auto numPostsTo = [&] (const std::string& path)
    { return std::ranges::count (server.getRequests ("POST"), path, &test::LoopbackServer::Request::path); };
    // More than one post to /ga/key is needed because the first was made under the old id. Logging
    // goes on until both destinations have posted, so the test does not depend on when they notice
    // the new id.
    ASSERT_TRUE (logUntil (
        [&]
        {
            analytics::logEvent ("after", {}, analytics::buttonPressed);
            notStartedYet.logEvent ({ "after", analytics::buttonPressed, 0, {}, {}, {} });
        },
        [&] { return numPostsTo ("/ga/key") > 1 && numPostsTo ("/ga/late") > 0; }));

    const auto lines = linesPosted();
    EXPECT_THAT (lines.front(), testing::HasSubstr ("&cid=" + oldId.toStdString() + "&"));
    // This also proves that the queued event was dropped, since each later line has to be an
    // "after" event.
    EXPECT_THAT (std::vector (lines.begin() + 1, lines.end()),
                 testing::Each ("ec=button_press&ea=after&el=&cid=" + newId.toStdString() + "&v=1&aip=1&t=event"));
}

TEST_F (Analytics, KeepsConsentWhenProcessorsGoBeforeTheServerHasAnswered)
{
    // No config arrives, so nothing has told the controllers that analytics is disabled.
    configManner = Reply::stall;
    setConsent (true);

    for (int i = 0; i < 20; ++i)
    {
        startProcessor();
        test::deliverPendingMessages();
    }

    EXPECT_EQ (otherHost().getValue (consent), "true");
    EXPECT_TRUE (hasDestinations());
}

TEST_F (Analytics, AServerThatDisablesItEndsConsentWhenAProcessorIsDeleted)
{
    // Type 0 is switched on to show that enabled overrides it.
    config = R"({"enabled": false, "eventTypes": {"0": true}})";
    setConsent (true);
    const auto survivor = startProcessor();
    // The server's answer must have arrived, since deleting a processor before that leaves consent
    // alone, as the test above shows.
    ASSERT_TRUE (test::waitUntil ([] { return AnalyticsDestinations::getInstance()->areAllDisabledByTheirServers(); }));

    // Created and deleted at once. Its deletion ends the consent, even though the survivor
    // remains.
    startProcessor();
    test::deliverPendingMessages();

    EXPECT_EQ (otherHost().getValue (consent), "false");
    EXPECT_FALSE (hasDestinations());
    EXPECT_TRUE (linesPosted().empty());
}

TEST_F (Analytics, ProcessorsOnSeveralThreadsShareOneDestination)
{
    setConsent (true);
    const auto first = startProcessor();
    ASSERT_TRUE (waitForLines (1));

    {
        std::vector<std::jthread> hostThreads;

        // Each thread also deletes the controller it made, because the returned pointer is dropped
        // there.
        for (int i = 0; i < 8; ++i)
            hostThreads.emplace_back (startProcessor);

        preferences.setBoolValue (consent, true, 1);
        test::deliverPendingMessages();
    }

    // One line comes from the first processor and eight from the threads. A single GET then shows
    // that they shared a destination.
    ASSERT_TRUE (waitForLines (9));
    EXPECT_EQ (server.getRequests ("GET").size(), 1u);
    EXPECT_TRUE (preferences.getBoolValue (consent, false));
}

TEST (RemoteConfig, WantsNothingUnlessTheServerSaysSo)
{
    using Config = BaseAnalyticsDestination::RemoteConfig;

    // These inputs are unusable or incomplete. enabled stays true by default, but no event type is
    // wanted without being listed. The long run of brackets would exhaust the stack of a parser
    // that recursed without a limit.
    for (const std::string& json :
         std::vector<std::string> { "", "<html>", "[1]", R"({"enabled": true})", R"({"eventTypes": 7})", "{\"\xff",
                                    std::string (60'000, '[') })
    {
        // Keeps the failure message short for the 60,000 brackets.
        EXPECT_TRUE (Config::parse (json).enabled) << json.substr (0, 40);
        EXPECT_FALSE (Config::parse (json).wants (0)) << json.substr (0, 40);
    }
}
} // namespace
} // namespace tarn
