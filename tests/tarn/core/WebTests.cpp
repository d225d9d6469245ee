/*
 * Checks version queries, plain requests, update notices and link opening without leaving the
 * machine. A handler passed to the loopback server picks each reply, and the server records the
 * requests, so a test can look at both ends. UpdateNotifier is a singleton that asks in the
 * background and tells its listeners on the message thread. Tests that use it set the server
 * addresses first, add a listener, and delete the instance before that listener goes out of scope.
 */
#include "tarn/core/web/Links.h"
#include "tarn/core/web/ServerAddresses.h"
#include "tarn/core/web/UpdateNotifier.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MessageLoop.h"

#include <gmock/gmock.h>

namespace tarn
{
namespace
{
using Reply = test::LoopbackServer::Reply;
using enum eUpdateState;
using namespace std::chrono_literals;

// The reply is captured by copy, as the handler outlives the temporary that is passed in here.
auto always (const Reply& reply)
{
    return [reply] (const auto&) { return reply; };
}

TEST (UpdateChecker, MakesSenseOfEveryAnswer)
{
    // Any 2xx status will do, and a line break after the number is allowed. A lone "2" is read as
    // a version but not reported as new, while text, empty parts and a bare "x" suffix make the
    // check fail. So does 99999999999, which is too large for a 32-bit integer.
    const struct
    {
        Reply reply;
        eUpdateState state;
    } cases[] {
        { { 200, "1.0.1" }, newVersion },
        { { 299, "1.1\n" }, newVersion },
        { { 200, "1.0.0x1A" }, newVersion },
        { { 200, "1.0.1rc" }, newVersion },
        { { 200, "1.0.0" }, upToDate },
        { { 200, "0.9.9" }, upToDate },
        { { 200, "2" }, upToDate },
        { { 404, "2.0.0" }, checkFailed },
        { { 200, "" }, checkFailed },
        { { 200, "<html>Please sign in.</html>" }, checkFailed },
        { { 200, "2. Call this number" }, checkFailed },
        { { 200, "1..2" }, checkFailed },
        { { 200, "1.0.0x" }, checkFailed },
        { { 200, "1.99999999999" }, checkFailed },
        { { .manner = Reply::stall }, checkFailed },
        { { .manner = Reply::hangUp }, checkFailed },
    };

    for (const auto& [reply, state] : cases)
    {
        const test::LoopbackServer server (always (reply));
        std::string remote;

        EXPECT_EQ (UpdateChecker (server.getAddress(), "33", "1.0.0", "").checkForUpdate (remote), state) << reply.body;
        // After a failed check the remote version reads "0". Otherwise it is the body as received,
        // including the line break of "1.1\n".
        EXPECT_EQ (remote, state == checkFailed ? "0" : reply.body);
    }
}

TEST (UpdateChecker, ReportsARefusedConnectionOnStandardError)
{
    // The server is a temporary and is gone at the end of this statement, which leaves an address
    // that refuses connections.
    const auto nobodyListens = test::LoopbackServer (always ({})).getAddress();
    std::string remote;

    testing::internal::CaptureStderr();
    EXPECT_EQ (UpdateChecker (nobodyListens, "33", "1.0.0", "").checkForUpdate (remote), checkFailed);
    EXPECT_THAT (testing::internal::GetCapturedStderr(), testing::StartsWith ("Error: Couldn't connect"));
}

TEST (UpdateChecker, PostsItsFormAndCallsAVersionNewOnlyOnce)
{
    // The first two answers are the same and the third is higher. The checker has to remember the
    // version it last reported, so one object must make all three calls.
    const test::LoopbackServer server (
        [count = 0] (const auto&) mutable {
            return Reply { 200, ++count < 3 ? "1.0.1" : "1.0.2" };
        });
    UpdateChecker checker (server.getAddress(), "42", "1.0.0", "a&b=c d");
    std::string remote;

    for (const auto state : { newVersion, knownNewVersion, newVersion })
        EXPECT_EQ (checker.checkForUpdate (remote), state);

    const auto request = server.getRequests ("POST").at (0);
    EXPECT_EQ (request.path, "/is_up_to_date.php");
    // The fields are in alphabetical order, and characters that would split the form are escaped:
    // & becomes %26, = becomes %3D and a space %20.
    EXPECT_EQ (request.body, "device_id=a%26b%3Dc%20d&local_version=1.0.0&product_id=42");
}

TEST (ServerConnector, GivesUpOnAnEndlessAnswerAndRemainsUsable)
{
    // A POST gets four million bytes, anything else its own path, so one server can serve both the
    // flood and the check that follows.
    const test::LoopbackServer server (
        [] (const auto& request) {
            return Reply { 200, request.method == "POST" ? std::string (4'000'000, 'x') : request.path };
        });
    ServerConnector connector (server.getAddress());
    ServerConnector::Response response;

    // Status 0 stands for an exchange that was broken off. The limit on the size shows that
    // reading stopped early instead of collecting the whole body.
    EXPECT_EQ (connector.post ("flood", {}, response), 0);
    EXPECT_LT (response.body.size(), 100'000u);

    // The same connector and response object are used again: nothing of the flood may be left in
    // the body, and the parameters come out sorted by name.
    EXPECT_EQ (connector.get ("echo", { { "b", "2" }, { "a", "1" } }, response), 200);
    EXPECT_EQ (response.body, "/echo?a=1&b=2");
    EXPECT_EQ (response.headers.at (0), "HTTP/1.1 200 Status\r\n");
}

/** Keeps what it is told, and checks that it is told on the message thread. */
struct UpdateListener final : UpdateNotifier::Listener
{
    void updateChecked (eUpdateState state) override
    {
        EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        states.push_back (state);
    }

    std::vector<eUpdateState> states;
};

// Far less than any wait for a server: the host would feel it as a frozen window, or as a project that won't close.
constexpr double longestMessageThreadCallMs = 50.0, longestUnloadMs = 1000.0;

TEST (UpdateNotifier, AsksOnceAnonymouslyWithoutHoldingUpTheMessageThreadAndTellsTheLateAnswerThere)
{
    // The delay is ten times the longest call allowed below, so a checkOnce that waited for the
    // answer would be caught.
    const test::LoopbackServer server (always ({ .body = "1.2.0", .delay = 500ms }));
    setServerAddresses ({ .analytics = {}, .webHost = server.getAddress() });

    UpdateListener listener;
    auto& notifier = *UpdateNotifier::getInstance();
    notifier.addListener (&listener);
    EXPECT_EQ (notifier.getLatestVersion(), "");

    // Both calls return checkFailed, since no answer has arrived yet. With true, the listeners are
    // also told this state, which accounts for the first of the two entries expected below.
    for (const bool notify : { true, false })
    {
        auto state = upToDate;
        EXPECT_LT (test::millisecondsTakenBy ([&] { state = notifier.checkOnce (notify); }),
                   longestMessageThreadCallMs);
        EXPECT_EQ (state, checkFailed) << notify;
    }

    // A call from another thread has to join the request under way. This thread is blocked in
    // join() meanwhile, so checkOnce must not wait for the message thread, or neither would go on.
    std::thread ([&] { notifier.checkOnce (false); }).join();

    ASSERT_TRUE (test::waitUntil ([&] { return listener.states.size() == 2; }));
    EXPECT_THAT (listener.states, testing::ElementsAre (checkFailed, newVersion));
    EXPECT_EQ (notifier.getLatestVersion(), "1.2.0");
    EXPECT_EQ (notifier.checkOnce (false), newVersion);

    // Four calls have led to a single request. Its device_id is empty, so the server is not told
    // which device asks.
    ASSERT_EQ (server.getRequests().size(), 1u);
    EXPECT_EQ (server.getRequests()[0].body, "device_id=&local_version=1.0.0&product_id=33");

    UpdateNotifier::deleteInstance();
}

TEST (UpdateNotifier, GoesAwayAtOnceWhileTheServerSaysNothingAndTellsNobody)
{
    const test::LoopbackServer server (always ({ .manner = Reply::stall }));
    setServerAddresses ({ .analytics = {}, .webHost = server.getAddress() });

    UpdateListener listener;
    UpdateNotifier::getInstance()->addListener (&listener);

    EXPECT_LT (test::millisecondsTakenBy ([] { UpdateNotifier::getInstance()->checkOnce (false); }),
               longestMessageThreadCallMs);
    // Deleting the notifier before the request has reached the server would not test an
    // interrupted wait.
    ASSERT_TRUE (test::waitUntil ([&] { return server.getRequests().size() == 1; }));

    // As a plug-in is unloaded, with the request still waiting for its answer.
    EXPECT_LT (test::millisecondsTakenBy ([] { UpdateNotifier::deleteInstance(); }), longestUnloadMs);
    // A notice posted before the deletion would be delivered here and show up in states.
    test::deliverPendingMessages();
    EXPECT_TRUE (listener.states.empty());
}

TEST (WebHost, MayBeEmptyAndThenNothingIsAskedOrOpened)
{
    setServerAddresses ({ .analytics = {}, .webHost = "https://maker.example/" });
    // The host ends with a slash and the path begins with one, yet the link has just one between
    // them.
    EXPECT_EQ (makeWebLink ("/redirect.php?q=help"), "https://maker.example/redirect.php?q=help");

    setServerAddresses ({});
    EXPECT_FALSE (openLink (makeWebLink ("redirect.php?q=help")));

    UpdateListener listener;
    UpdateNotifier::getInstance()->addListener (&listener);

    // A failed connection would be reported on standard error, so silence shows that no connection
    // was tried. The listener still hears of the failure, though later, hence the wait.
    testing::internal::CaptureStderr();
    EXPECT_EQ (UpdateNotifier::getInstance()->checkOnce (false), checkFailed);
    EXPECT_TRUE (test::waitUntil ([&] { return ! listener.states.empty(); }));
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "");
    EXPECT_THAT (listener.states, testing::ElementsAre (checkFailed));
    UpdateNotifier::deleteInstance();
}

TEST (Links, ReachTheBrowserAsOneHarmlessArgumentAndOnlyIfTheyAreWebLinks)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // A script takes the place of the desktop's opener and writes down how many arguments it got,
    // and the first of them.
    const auto browser = home.getChildFile ("xdg-open"), opened = home.getChildFile ("opened");
    // No byte order mark and plain line feeds, or the system would not recognise the first line.
    // The script runs with the changed PATH, which does no harm as /bin/sh is given in full and
    // echo is built into the shell.
    ASSERT_TRUE (browser.replaceWithText ("#!/bin/sh\necho \"$# $1\" >> \"$HOME/opened\"\n", false, false, "\n"));
    ASSERT_TRUE (browser.setExecutePermission (true));

    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    setenv ("PATH", home.getFullPathName().toRawUTF8(), 1);

    for (const auto* refused :
         { "file:///etc/passwd", "/bin/true", "javascript:alert(1)", "me@maker.example", " https://maker.example" })
        EXPECT_FALSE (openLink (juce::String (refused))) << refused;

    // Everything a shell could act on is percent-encoded, while the existing %20 and the #top are
    // left as they are. The count of 1 shows that the spaces did not split the link.
    EXPECT_TRUE (openLink (juce::String (R"(https://maker.example/a%20b?x=1&y=$(id)`id`"; id \#top)")));
    // The opener runs as a separate process, so its line may come late; the line break at the end
    // marks it as complete.
    EXPECT_TRUE (test::waitUntil ([&] { return opened.loadFileAsString().endsWith ("\n"); }));
    EXPECT_EQ (opened.loadFileAsString(),
               "1 https://maker.example/a%20b?x=1&y=%24%28id%29%60id%60%22%3B%20id%20%5C#top\n");

    // The variable belongs to the whole process, and later tests need the real one.
    setenv ("PATH", path.toRawUTF8(), 1);
}
} // namespace
} // namespace tarn
