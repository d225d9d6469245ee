/*
 * Checks the preferences against their file, their listeners and other writers of the same file.
 * Values go in through the manager singleton and are often read back through otherHost(), which
 * loads the file afresh and so shows what really reached the disk. Listeners are told through the
 * message loop, so a test delivers pending messages before it compares the events a Recorder has
 * logged. The harsher tests take away permissions, space, system calls or the file itself, and
 * expect that old keys survive and that a value which could not be written stays readable in
 * memory.
 */
#include "tarn/core/preferences/PreferenceKeys.h"
#include "tests/tarn/core/DiskFaults.h"
#include "tests/tarn/core/PreferencesFixture.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <random>
#include <thread>

namespace tarn
{
namespace
{
using testing::ElementsAre;
using Preferences = test::PreferencesFixture;

// Listens from construction to destruction and logs each change as "key=value" and each failure as
// "key: error". The log belongs to the test and has to outlive the recorder; several may share
// one, told apart by their prefix, which shows the order in which they are called.
struct Recorder final : PreferencesManager::Listener
{
    Recorder (std::vector<juce::String>& eventLog, const char* prefixToUse = "")
        : events (eventLog),
          prefix (prefixToUse)
    {
        PreferencesManager::getInstance()->addListener (this);
    }

    ~Recorder() override { PreferencesManager::getInstance()->removeListener (this); }

    void preferenceChanged (const juce::String& key, const juce::String& value) override
    {
        events.push_back (prefix + key + "=" + value);
    }
    void preferenceUpdateFailed (const juce::String& key, const juce::String&, const juce::String& error) override
    {
        events.push_back (key + ": " + error);
    }

    std::vector<juce::String>& events;
    const juce::String prefix;
};

/** Takes permissions from a file for a while. In the sandbox we are root, so root's privileges have to go as well. */
class ScopedPermissions
{
public:
    // Capabilities belong to a thread, and a pid of 0 in the header means the calling one, so the
    // obstacle holds only for file access from this thread.
    ScopedPermissions (const juce::File& file, mode_t mode) : path (file.getFullPathName())
    {
        EXPECT_EQ (syscall (SYS_capget, &header, privileges), 0);
        __user_cap_data_struct none[2] { privileges[0], privileges[1] };
        // Only the effective set is emptied. The permitted set stays as it was, which is what lets
        // the destructor raise the privileges again.
        none[0].effective = none[1].effective = 0;
        EXPECT_EQ (syscall (SYS_capset, &header, none), 0);
        chmod (path.toRawUTF8(), mode);
    }

    ~ScopedPermissions()
    {
        // Grants execution too, because the path may be a folder, which cannot be entered without
        // it.
        chmod (path.toRawUTF8(), 0700);
        syscall (SYS_capset, &header, privileges);
    }

private:
    const juce::String path;
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct privileges[2] {};
};

void overwrite (const juce::File& file, std::string_view bytes)
{
    // A FileOutputStream continues at the end of an existing file, so the old content has to go
    // first.
    file.deleteFile();
    juce::FileOutputStream (file).write (bytes.data(), bytes.size());
}

TEST_F (Preferences, AreWrittenAsAPropertyListInOrderOfCreation)
{
    preferences.setValue ("b", "old");
    preferences.setValue ("a", 42);
    // Replacing a value keeps its place, so b still comes before a in the file.
    preferences.setValue ("b", "x < y & z");

    EXPECT_TRUE (file.getFullPathName().endsWith ("/.config/com.korvala.vellmirel/com.korvala.vellmirel.plist"));
    EXPECT_EQ (
        file.loadFileAsString(),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\r\n"
        "<dict>\r\n"
        "  <key>b</key>\r\n  <string>x &lt; y &amp; z</string>\r\n"
        "  <key>a</key>\r\n  <integer>42</integer>\r\n"
        "</dict>\r\n");

    const juce::String awkward (juce::CharPointer_UTF8 ("\"\xc3\xa4\xf0\x9f\x8e\x9b'\n"));
    preferences.setValue ("c", awkward);
    EXPECT_EQ (otherHost().getValue ("c"), awkward);
}

TEST_F (Preferences, ReadAStandardPropertyListAndReplaceValuesOfAnyTag)
{
    // The decoy has the name of the next key as its value, so a search that does not tell keys
    // from values would go wrong here.
    overwrite (file, "<plist><dict><key>n</key><integer>1</integer><key>empty</key><string/>"
                     "<key>decoy</key><string>upper</string><key>upper</key><string>TRUE</string></dict></plist>");
    reopen();

    EXPECT_EQ (preferences.getValue ("upper"), "TRUE");
    // Only the lower-case word is expected to read as true. The default does not step in, because
    // a value exists, whereas the empty value below does fall back to it.
    EXPECT_FALSE (preferences.getBoolValue ("upper", true));
    EXPECT_TRUE (preferences.getBoolValue ("empty", true));
    EXPECT_EQ (preferences.getValue ("absent", "default"), "default");

    preferences.setValue ("n", "two");
    // Has no effect, because the key already holds a value. An empty one counts as missing, so the
    // next line does store its default.
    preferences.setDefaultValue ("n", "ignored");
    preferences.setDefaultBoolValue ("empty", false);

    EXPECT_EQ (otherHost().getValue ("n"), "two");
    EXPECT_EQ (otherHost().getValue ("empty"), "false");
    // Four keys with one value each make 8 elements. More would mean that a replaced value, such
    // as the integer of n, was left beside the new one.
    EXPECT_EQ (juce::parseXMLIfTagMatches (file, "dict")->getNumChildElements(), 8);
}

// Does not use the fixture, so no bundle identifier has been set and there is no file behind the
// manager. The string getter then ignores its default, while the bool getter returns it.
TEST (UnopenedPreferences, HaveNoValuesNotEvenDefaults)
{
    auto& preferences = *PreferencesManager::getInstance();
    preferences.setValue ("key", "value");

    EXPECT_EQ (preferences.getValue ("key", "default"), "");
    EXPECT_TRUE (preferences.getBoolValue ("key", true));
}

TEST_F (Preferences, TellListenersOfRealOrForcedChangesLaterAndNewestFirst)
{
    std::vector<juce::String> events;
    const Recorder first (events, "1 "), second (events, "2 ");

    {
        const Recorder leavesEarly (events, "3 ");
        preferences.setValue ("key", "a");
        // The same value again tells nobody. The extra argument on the next line forces an event
        // all the same, which makes two events for each of the two listeners that remain.
        preferences.setValue ("key", "a");
        preferences.setValue ("key", "a", 1);
    }

    // The third recorder is gone before anything is delivered, so it hears none of the changes
    // made during its life.
    EXPECT_TRUE (events.empty());
    test::deliverPendingMessages();
    EXPECT_THAT (events, ElementsAre ("2 key=a", "1 key=a", "2 key=a", "1 key=a"));
}

TEST_F (Preferences, LetListenersComeAndGoOnOtherThreads)
{
    std::vector<juce::String> events, strays;
    const Recorder stays (events);

    // Adds and removes a listener over and over while the main thread delivers events. The
    // visitors log into a vector of their own, so only the events of the lasting recorder are
    // counted. The thread is declared after both vectors, so it is stopped and joined before they
    // go.
    const std::jthread host (
        [&] (const std::stop_token& stop)
        {
            while (! stop.stop_requested())
            {
                const auto visitor = std::make_unique<Recorder> (strays);
                preferences.hasValue ("key");
            }
        });

    for (int i = 0; i < 50; ++i)
    {
        // Each number differs from the one before, so every round is a real change and gives one
        // event.
        preferences.setValue ("key", i);
        test::deliverPendingMessages();
    }

    EXPECT_EQ (events.size(), 50u);
}

TEST_F (Preferences, ThatDoNotParseAreReplacedByEmptyOnes)
{
    // The fixture has just opened preferences that did not exist, so this is what an empty file
    // looks like, and each damaged one must end up the same.
    const auto emptyFile = file.loadFileAsString();
    ASSERT_TRUE (emptyFile.endsWith ("<dict/>\r\n"));

    const auto repeated = [] (const char* text) { return juce::String::repeatedString (text, 25'000).toStdString(); };

    // The repeated pieces would overwhelm a parser that recurses once per level or rescans the
    // rest at each step. The last entry declares an entity that contains itself.
    for (const std::string& garbage :
         std::vector<std::string> { "", "\xff\xfe\x01", "<dict><key>a</key><string>b", "<plist><array/></plist>",
                                    "<dict>&#x", repeated ("<dict>"), repeated ("<a b='</'>"), repeated ("<a>&</;"),
                                    "<!DOCTYPE d [ <!ENTITY e \"<a>&e;</a>\"> ]><dict>&e;</dict>" })
    {
        overwrite (file, garbage);
        reopen();
        EXPECT_EQ (file.loadFileAsString(), emptyFile) << garbage.substr (0, 40);
    }
}

TEST_F (Preferences, LoseNoKeyWhileTheFileCannotBeReadOrWritten)
{
    // In turn, the file cannot be read, the file cannot be written, and the folder accepts no new
    // files. In the second case the folder would still let a new file take the place of the old,
    // yet the write is expected to fail.
    const struct
    {
        juce::File what;
        mode_t mode;
    } obstacles[] { { file, 0200 }, { file, 0400 }, { file.getParentDirectory(), 0500 } };

    for (const auto& [what, mode] : obstacles)
    {
        SCOPED_TRACE (mode);
        overwrite (file, "<dict><key>old</key><string>1</string></dict>");

        std::vector<juce::String> events;
        const Recorder recorder (events);

        {
            // The inner scope ends the obstacle before the file is read by another host, which
            // needs the permissions back.
            const ScopedPermissions obstacle (what, mode);
            reopen();
            preferences.setValue ("unwritten", "2");
            // Reloading must not discard the value that exists only in memory so far.
            preferences.openOrReload (tarn::product::bundleIdentifier);
            EXPECT_EQ (preferences.getValue ("unwritten"), "2");
        }

        EXPECT_FALSE (otherHost().containsKey ("unwritten"));
        // The first write that succeeds also carries the value held back earlier. Together with
        // the old key this gives "1", "2" and "3".
        preferences.setValue ("later", "3");

        EXPECT_EQ (otherHost().getValue ("old") + otherHost().getValue ("unwritten") + otherHost().getValue ("later"),
                   "123");
        test::deliverPendingMessages();
        // The value held back is reported once, as a failure. Its later arrival in the file brings
        // no event of its own.
        EXPECT_THAT (events,
                     ElementsAre ("unwritten: Failed to write / update value: Could not write to PList", "later=3"));
    }
}

TEST_F (Preferences, KeepTheirFileWholeWhenAWriteIsCutShortOrFailsAtAnyStep)
{
    // Mounted over the folder of the preferences, so the file from the fixture is hidden and each
    // round below starts by creating a new one on the small disk.
    test::SmallDisk disk (file.getParentDirectory(), 256 * 1024, 64);

    if (! disk.isMounted())
        GTEST_SKIP()
            << "Mounting a small file system takes a mount namespace, which the kernel grants only within a user "
               "namespace such as the sandbox's";

    using Write = std::function<void()>;

    // Builds a function that runs the write on a new thread, because the filter cannot be taken
    // off again and would spoil the rest of the test. The calls and the error are copied, as this
    // function has returned by the time they are used. Joining before the return keeps the
    // captured references valid.
    const auto onAThreadWhereFails = [] (std::vector<long> calls, int error)
    {
        return [=] (const Write& write)
        {
            std::thread (
                [&]
                {
                    if (test::failSystemCallsOnThisThread (calls, error))
                        write();
                    else
                        ADD_FAILURE() << "The kernel does not let a thread filter its system calls";
                })
                .join();
        };
    };

    const struct
    {
        const char* name;
        std::function<void (const Write&)> writeDespite;
    } obstacles[] {
        { "one page free", [&] (const Write& write) { disk.fillLeaving (4096), write(); } },
        { "no page free", [&] (const Write& write) { disk.fillLeaving (0), write(); } },
        { "no file free", [&] (const Write& write) { disk.useUpTheFiles(), write(); } },
        { "fsync fails", onAThreadWhereFails ({ SYS_fsync }, EIO) },
        { "close fails", onAThreadWhereFails ({ SYS_close }, EIO) },
        { "rename fails", onAThreadWhereFails ({ SYS_rename, SYS_renameat, SYS_renameat2 }, ENOSPC) },
    };

    // Larger than a page, so that the disk can take part of it.
    const auto history = juce::String::repeatedString ("x", 6'000);

    for (const auto& [name, writeDespite] : obstacles)
    {
        SCOPED_TRACE (name);
        file.deleteFile();
        reopen();
        preferences.setValue (PreferenceKeys::analyticsConsentGiven, "false");
        preferences.setValue (PreferenceKeys::useOpenGL, "false");
        preferences.setValue ("History", history);
        test::deliverPendingMessages();

        // Taken after every earlier write has gone through, so any later difference comes from the
        // write that is made to fail.
        const auto intact = file.loadFileAsString();
        std::vector<juce::String> events;
        const Recorder recorder (events);

        writeDespite ([&] { preferences.setDefaultBoolValue (PreferenceKeys::showTooltips, true); });
        // Comparing inside EXPECT_TRUE keeps a failure from printing both long texts, and the
        // message gives the sizes instead.
        EXPECT_TRUE (file.loadFileAsString() == intact)
            << "The file holds " << file.getSize() << " bytes, not " << intact.length();
        EXPECT_TRUE (preferences.getBoolValue (PreferenceKeys::showTooltips, false));

        // Also deletes the filler and the spare files, which would otherwise be included in the
        // count of files below.
        disk.makeRoom();
        preferences.setValue ("Later", "1");

        const auto host = otherHost();
        // One comparison covers four keys: the two set at the start, the default whose write
        // failed, and the one that was just set.
        EXPECT_EQ (host.getValue (PreferenceKeys::analyticsConsentGiven) + host.getValue (PreferenceKeys::useOpenGL)
                       + host.getValue (PreferenceKeys::showTooltips) + host.getValue ("Later"),
                   "falsefalsetrue1");
        EXPECT_EQ (host.getValue ("History").length(), history.length());
        EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 2)
            << "a temporary file is left";

        test::deliverPendingMessages();
        EXPECT_THAT (events,
                     ElementsAre ("ShowTooltips: Failed to write / update value: Could not write to PList", "Later=1"));
    }
}

TEST_F (Preferences, NeverReplaceTheirFileWithOneTooLargeForTheNextLoadToRead)
{
    // Each of these takes 4 bytes in a file that another writer kept in UTF-8, and 9 as the character reference that
    // we write, so a file that loads can grow past what a load reads.
    const juce::String laugh (juce::CharPointer_UTF8 ("\xf0\x9f\x98\x80"));
    // As characters these take 40,000 times 4, or 160,000 bytes, which still loads. Written as
    // references they would take 360,000.
    const auto history = juce::String::repeatedString (laugh, 40'000);
    overwrite (file, ("<dict><key>AnalyticsConsentGiven</key><string>false</string><key>History</key><string>" + history
                      + "</string></dict>")
                         .toStdString());
    reopen();
    // Makes sure that the large value was loaded at all, as the checks below would mean nothing
    // otherwise.
    ASSERT_EQ (preferences.getValue ("History").length(), history.length());

    std::vector<juce::String> events;
    const Recorder recorder (events);
    preferences.setValue ("Later", "1");

    const auto host = otherHost();
    EXPECT_EQ (host.getValue (PreferenceKeys::analyticsConsentGiven), "false")
        << "The file holds " << file.getSize() << " bytes";
    EXPECT_EQ (host.getValue ("History").length(), history.length());

    test::deliverPendingMessages();

    // Either outcome is accepted, as long as it is honest: the new value is in the file, or its
    // listeners have been told that it is not. The old values must survive in both cases.
    if (host.getValue ("Later") != "1")
        EXPECT_THAT (events, ElementsAre ("Later: Failed to write / update value: Could not write to PList"));
}

TEST_F (Preferences, TreatAnythingButAFileAsUnreadableAndNeverWaitOnIt)
{
    using namespace std::chrono_literals;
    const auto path = file.getFullPathName().toStdString();

    const struct
    {
        const char* name;
        std::function<int()> make;
        std::filesystem::file_type type;
    } obstacles[] {
        { "pipe", [&] { return mkfifo (path.c_str(), 0600); }, std::filesystem::file_type::fifo },
        { "folder", [&] { return mkdir (path.c_str(), 0700); }, std::filesystem::file_type::directory },
    };

    for (const auto& [name, make, type] : obstacles)
    {
        SCOPED_TRACE (name);
        // Clears away the plain file in the first round and the pipe of the first round in the
        // second.
        ASSERT_TRUE (file.deleteRecursively());
        ASSERT_EQ (make(), 0);

        std::vector<juce::String> events;
        const Recorder recorder (events);

        // What the first and a later processor in a host do as they are created, and what the analytics ask before
        // every batch.
        auto opening = std::async (std::launch::async,
                                   [&]
                                   {
                                       reopen();
                                       preferences.openOrReload (tarn::product::bundleIdentifier);
                                       preferences.setDefaultBoolValue ("ShowTooltips", true);
                                       preferences.reload();
                                       return preferences.getBoolValue ("AnalyticsConsentGiven", false);
                                   });

        // A reader that waits on a pipe goes on once a writer comes and goes.
        const auto hasFinished = opening.wait_for (10s) == std::future_status::ready;

        // Opening a pipe for both reading and writing does not wait on Linux, and closing it again
        // gives a stuck reader its end of file. This is repeated because each call in the task may
        // get stuck anew. Without it the future would wait for ever when it is destroyed, and the
        // failure would never be reported.
        while (opening.wait_for (10ms) != std::future_status::ready)
            close (open (path.c_str(), O_RDWR | O_NONBLOCK));

        ASSERT_TRUE (hasFinished);
        EXPECT_FALSE (opening.get());
        EXPECT_EQ (preferences.getValue ("ShowTooltips"), "true");
        // The pipe or folder must still be there: a write that put a regular file in its place
        // would change the type.
        EXPECT_EQ (std::filesystem::symlink_status (path).type(), type);

        test::deliverPendingMessages();
        EXPECT_THAT (events, ElementsAre ("ShowTooltips: Failed to write / update value: Could not write to PList"));
    }
}

TEST_F (Preferences, DoNotUndoWhatAnotherHostHasChanged)
{
    preferences.setValue ("consent", "true");
    // The manager still holds "true" from its own write. Setting another key afterwards must save
    // that key alone and not bring the old consent back.
    otherHost().setString ("consent", "false");
    preferences.setValue ("tooltips", "false");
    EXPECT_EQ (otherHost().getValue ("consent"), "false");

    otherHost().setString ("tooltips", "true");
    // The manager last wrote this very value, yet the file has changed since. Skipping the write
    // because its own copy is equal would leave "true" in the file.
    preferences.setValue ("tooltips", "false");
    EXPECT_EQ (otherHost().getValue ("tooltips"), "false");
}

TEST_F (Preferences, LoseNoKeyToAProcessThatWritesAtTheSameTime)
{
    constexpr int numKeys = 25;
    const auto child = fork();
    ASSERT_GE (child, 0);

    // A forked process would draw the same names for its temporary files.
    juce::Random::getSystemRandom().combineSeed (child);
    auto host = otherHost();

    for (int i = 1; i <= numKeys; ++i)
        host.setInteger ((child == 0 ? "child" : "parent") + juce::String (i), i);

    if (child == 0)
        _exit (0);

    // Loading has to wait until the child has written its last key.
    waitpid (child, nullptr, 0);
    host.load();

    for (int i = 1; i <= numKeys; ++i)
        EXPECT_EQ (host.getInteger ("child" + juce::String (i)) + host.getInteger ("parent" + juce::String (i)), 2 * i);
}

TEST_F (Preferences, TakeMissingValuesFromTheRegistryWithoutTellingListeners)
{
    const std::string productKey = R"(HKEY_LOCAL_MACHINE\SOFTWARE\korvala\vellmirel\)";
    preferences.setValue ("Stored", "mine");
    // Delivers the event for the stored value now, as it would otherwise reach the recorder
    // registered below.
    test::deliverPendingMessages();

    std::vector<juce::String> events;
    const Recorder recorder (events);
    // The two callbacks are asked differently: one gets the key path with the name appended, the
    // other the key path and the name apart. Every name has a value to read here, but only two are
    // said to exist, so "OnlyAValue" must count as missing.
    preferences.setRegistry ({ .keyExists = [=] (const std::string& path)
                               { return path == productKey + "UseOpenGL" || path == productKey + "Stored"; },
                               .readValue = [=] (const std::string& path, const std::string& name)
                               { return path == productKey ? "machine " + name : ""; } });

    EXPECT_EQ (preferences.getValue ("UseOpenGL"), "machine UseOpenGL");
    EXPECT_EQ (otherHost().getValue ("UseOpenGL"), "machine UseOpenGL");
    // The registry offers this one as well, but a value that is already stored comes first.
    EXPECT_EQ (preferences.getValue ("Stored"), "mine");
    EXPECT_FALSE (preferences.hasValue ("OnlyAValue"));

    test::deliverPendingMessages();
    EXPECT_TRUE (events.empty());
}

TEST_F (Preferences, StillWorkAfterAnyDamageToTheFile)
{
    preferences.setValue ("AnalyticsConsentGiven", "true");
    preferences.setValue ("Name", juce::CharPointer_UTF8 ("<\xc3\xa4> & co"));
    preferences.setValue ("Count", 3);
    const auto intact = file.loadFileAsString().toStdString();

    const std::string_view splinters[] { "<",
                                         ">",
                                         "&",
                                         "&#",
                                         "&#x",
                                         ";",
                                         "\"",
                                         "</",
                                         "/>",
                                         "<!--",
                                         "-->",
                                         "<![CDATA[",
                                         "]]>",
                                         "<?",
                                         "<dict>",
                                         "<key>",
                                         "<key>probe</key>",
                                         "\xff\xfe",
                                         "\xf0\x9f",
                                         "<!ENTITY % e SYSTEM \"e\">" };
    // A fixed seed gives the same sequence on each run, so a round that fails will fail again.
    std::mt19937 random (5);

    for (int round = 0; round < 1000; ++round)
    {
        auto bytes = intact;

        // One to four changes a round. The check for emptiness matters because a cut may remove
        // everything, and the next position is a remainder by the size.
        for (auto numCuts = 1 + random() % 4; numCuts > 0 && ! bytes.empty(); --numCuts)
        {
            const auto position = random() % bytes.size();

            switch (random() % 5)
            {
                case 0: bytes[position] = static_cast<char> (random()); break;
                case 1: bytes.erase (position, random() % 30); break;
                case 2: bytes.insert (position, intact, random() % intact.size(), random() % 60); break;
                case 3: bytes.insert (position, splinters[random() % std::size (splinters)]); break;
                // Both numbers are below the current size, so this only ever shortens the text.
                default: bytes.resize (std::max (position, random() % bytes.size()));
            }
        }

        overwrite (file, bytes);
        reopen();
        // The result does not matter, since the name may be damaged. The call only has to return.
        preferences.getValue ("Name");
        preferences.setValue ("probe", round);

        // The number is new in each round, so a value left over from before cannot pass for this
        // one.
        ASSERT_EQ (otherHost().getValue ("probe"), juce::String (round)) << bytes;
        // Each change adds fewer than 60 bytes, so a file this large would mean that content had
        // been multiplied on the way.
        ASSERT_LT (file.getSize(), 4096) << bytes;
    }
}
} // namespace
} // namespace tarn
