/*
 * Loads the built plug-in through host::Plugin and checks what a host would notice: names and
 * defaults, start-up, saved state, peers, linkage, unloading and buses. TEST_P cases take their
 * format from GetParam(), while the TEST cases at the end name theirs. State is compared both as
 * display texts and as the protobuf message that savedStateOf() parses from the saved chunk. Some
 * tests write to the user's folders or run nm, readelf and ldd, so both must be available.
 */
#include "tests/host/EachFormat.h"
#include "tests/support/MessageLoop.h"
#include "vexa/proto/vexa_PluginState.pb.h"

#include <gmock/gmock.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

namespace
{
using namespace host;
using testing::ElementsAre;

juce::File binaryIn (const juce::File& plugin)
{
    return plugin.isDirectory() ? plugin.findChildFiles (juce::File::findFiles, true, "vellmirel.so").getFirst()
                                : plugin;
}

bool isLoaded (const juce::File& plugin)
{
    // RTLD_NOLOAD only asks whether the library is resident: dlopen returns null for one that is
    // not, and does not bring it in.
    auto* handle = dlopen (binaryIn (plugin).getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);
    // Even this handle counts as a reference, so without the dlclose the check itself would keep
    // the library loaded.
    return handle != nullptr && dlclose (handle) == 0;
}

juce::String outputOf (const juce::StringArray& command)
{
    juce::ChildProcess process;
    EXPECT_TRUE (process.start (command));
    return process.readAllProcessOutput();
}

vexa::proto::state::PluginState savedStateOf (const Plugin& plugin)
{
    const auto chunk = plugin.saveChunk();
    vexa::proto::state::PluginState state;
    EXPECT_TRUE (state.ParseFromArray (chunk.getData(), (int) chunk.getSize()));
    return state;
}

std::uint64_t identityOf (const Plugin& plugin)
{
    return savedStateOf (plugin).processor_entity_state_v2().identity().uuid_hash();
}

bool lists (const Plugin& plugin, const Plugin& peer)
{
    const auto state = savedStateOf (plugin);
    const auto wanted = identityOf (peer);

    return std::ranges::any_of (state.service_discovery_state_v2().known_peers(),
                                [&] (const auto& known) { return known.identity().uuid_hash() == wanted; });
}

// Each value differs from the default, such as 83 against 50 and low against mid, so a restore
// that did nothing would show.
void editSomeParameters (Plugin& plugin)
{
    plugin.setText (parameter::ducking, "83");
    plugin.setText (parameter::lowerFrequency, "250 Hz");
    plugin.setText (parameter::upperFrequency, "6.5 kHz");
    plugin.setText (parameter::profile, "Kick");
    plugin.setText (parameter::resolution, "low");
}

SUITE_FOR_EACH_FORMAT (Loading);

TEST_P (Loading, ShowsItsNameAndParametersWithTheirDefaults)
{
    const Plugin plugin (GetParam());
    EXPECT_EQ (plugin.getInstance().getName(), "vellMirel");
    EXPECT_EQ (plugin.getInstance().getPluginDescription().manufacturerName, "Korvala");

    std::vector<std::string> shown;

    for (const auto* each : plugin.getInstance().getParameters())
        shown.push_back (each->getName (100).toStdString() + " = " + plugin.getText (each->getName (100)));

    EXPECT_THAT (shown, ElementsAre ("Mireling = 50", "Bypass On/Off = Off", "Learning On/Off = Off",
                                     "Sidechain Profile = Universal", "Lower Frequency = 20 Hz", "Resolution = mid",
                                     "Speed = 0", "Upper Frequency = 20.0 kHz"));
}

TEST_P (Loading, APipeInPlaceOfThePreferencesNeitherHoldsItUpNorIsReplaced)
{
    using namespace std::chrono_literals;
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                            .getChildFile ("com.korvala.vellmirel");
    const auto path = folder.getChildFile ("com.korvala.vellmirel.plist").getFullPathName().toStdString();
    ASSERT_TRUE (folder.createDirectory());
    // mkfifo fails if the path exists, so a leftover file stops the test here. This is why the
    // last line removes the pipe before the next format's turn.
    ASSERT_EQ (mkfifo (path.c_str(), 0600), 0);

    // Should the plug-in wait on the pipe after all, a writer that comes and goes lets it go on, late.
    const std::jthread rescuer (
        [&] (const std::stop_token& stop)
        {
            for (auto waited = 0ms; ! stop.stop_requested(); waited += 10ms)
            {
                std::this_thread::sleep_for (10ms);

                // O_RDWR with O_NONBLOCK opens a pipe at once even with nobody at the other end,
                // and closing it gives a waiting reader its end of file.
                if (waited > 10s)
                    close (open (path.c_str(), O_RDWR | O_NONBLOCK));
            }
        });

    std::unique_ptr<Plugin> first, second;
    const auto millisecondsToCreate = test::millisecondsTakenBy (
        [&]
        {
            first = std::make_unique<Plugin> (GetParam());
            second = std::make_unique<Plugin> (GetParam());
        });

    // The limit matches the rescuer's patience: a creation that hangs is let go only after about
    // 10 s and then fails here instead of blocking the run.
    EXPECT_LT (millisecondsToCreate, 10'000.0);
    EXPECT_EQ (second->getText (parameter::ducking), "50");
    // symlink_status looks at the path itself, so a preferences file renamed over the pipe would
    // show as a regular file.
    EXPECT_EQ (std::filesystem::symlink_status (path).type(), std::filesystem::file_type::fifo);
    std::filesystem::remove (path);
}

TEST_P (Loading, EveryProfileCanBeChosenByName)
{
    Plugin plugin (GetParam());
    plugin.prepare();
    auto index = 0;

    for (const auto* name : { "Universal", "Speech", "Vocals", "Guitar", "Bass", "Kick", "Drums" })
    {
        plugin.setText (parameter::profile, name);
        EXPECT_EQ (plugin.getText (parameter::profile), name);
        EXPECT_EQ (savedStateOf (plugin).parameter_values().learner_profile(), index++);
    }
}

TEST_P (Loading, ASavedStateRestoresIntoANewInstance)
{
    Plugin original (GetParam()), restored (GetParam());
    editSomeParameters (original);
    restored.restore (original.save());

    EXPECT_EQ (restored.getAllTexts(), original.getAllTexts());
    // Equal texts alone would also pass if the edits had never reached the original, so one edited
    // value is pinned.
    EXPECT_EQ (restored.getText (parameter::upperFrequency), "6.5 kHz");
    EXPECT_EQ (savedStateOf (restored).product_name(), "vellMirel");
    EXPECT_EQ (savedStateOf (restored).parameter_values().ducking(), 83.0f);
    // The identity must stay the instance's own, as lists() tells peers apart by this hash alone.
    EXPECT_NE (identityOf (restored), identityOf (original));
}

TEST_P (Loading, AChunkThatDoesNotParseChangesNothing)
{
    Plugin plugin (GetParam());
    // This chunk is taken before the edits, so applying even part of it later could bring back a
    // default and change the texts.
    const auto defaults = plugin.saveChunk();
    editSomeParameters (plugin);
    const auto texts = plugin.getAllTexts();

    plugin.restoreChunk ({ defaults.getData(), defaults.getSize() - 1 });

    EXPECT_EQ (plugin.getAllTexts(), texts);
    EXPECT_EQ (savedStateOf (plugin).parameter_values().lower_frequency(), 250.0f);
}

TEST_P (Loading, InstancesOfOneFormatListEachOther)
{
    const Plugin first (GetParam()), second (GetParam());
    const Plugin stranger (GetParam() == Format::vst3 ? Format::vst2 : Format::vst3);

    // Peers may take a while to appear, hence the wait. The stranger exists before it starts, so
    // it has had the same time to be found when its absence is checked.
    EXPECT_TRUE (test::waitUntil ([&] { return lists (first, second) && lists (second, first); }));
    EXPECT_FALSE (lists (first, stranger));
}

TEST_P (Loading, ExportsOnlyItsEntryPointsAndNeedsNoRemoteLinks)
{
    const auto path = binaryIn (builtPlugin (GetParam())).getFullPathName();
    auto exported = juce::StringArray::fromLines (outputOf ({ "nm", "-D", "--defined-only", "-j", path }).trim());
    // The sort heeds case and so puts capitals first, which is why VSTPluginMain comes before
    // main.
    exported.sort (false);

    EXPECT_EQ (exported.joinIntoString (" "),
               GetParam() == Format::vst3 ? "GetPluginFactory ModuleEntry ModuleExit" : "VSTPluginMain main");

    const auto needed = outputOf ({ "readelf", "--dynamic", path }).toStdString();
    // readelf prints the run path in square brackets, so this matches only when $ORIGIN is the
    // whole of it and the loader looks beside the binary itself.
    EXPECT_THAT (needed, testing::HasSubstr ("[$ORIGIN]"));
    EXPECT_THAT (needed, testing::Not (testing::ContainsRegex ("grpc|fftw")));
}

TEST_P (Loading, WorksWhenCopiedElsewhere)
{
    // This process has the schema library loaded already, so ldd has to say where a host would find it.
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("elsewhere");
    // The whole parent folder is copied, not the plug-in alone, so that a library lying beside it
    // comes along.
    ASSERT_TRUE (builtPlugin (GetParam()).getParentDirectory().copyDirectoryTo (folder));

    const auto copy = folder.getChildFile (builtPlugin (GetParam()).getFileName());
    const auto libraries = outputOf ({ "ldd", binaryIn (copy).getFullPathName() }).toStdString();
    EXPECT_THAT (libraries, testing::ContainsRegex ("libvellmirel_proto[^ ]* => [^ ]*/elsewhere/"));
    EXPECT_THAT (libraries, testing::Not (testing::HasSubstr ("not found")));

    EXPECT_EQ (Plugin (GetParam(), copy).getText (parameter::ducking), "50");
}

TEST (Loading, BothFormatsLoadTogetherUnloadAndLoadAgain)
{
    for (int round = 0; round < 3; ++round)
    {
        {
            // The inner block destroys both instances before the singletons go, as a library still
            // in use would not be unloaded.
            Plugin vst3 (Format::vst3), vst2 (Format::vst2);

            for (auto* plugin : { &vst3, &vst2 })
            {
                plugin->prepare();
                ASSERT_TRUE (plugin->learn (noise (2, 8 * 48'000, 0.25f, round)));
                EXPECT_TRUE (isLoaded (builtPlugin (plugin->getFormat())));
            }
        }

        // JUCE's hosting keeps VST3 modules loaded in one of its singletons.
        juce::DeletedAtShutdown::deleteAll();

        // A library that stayed resident would keep its globals, and the next round would not be a
        // fresh load.
        EXPECT_FALSE (isLoaded (builtPlugin (Format::vst3)));
        EXPECT_FALSE (isLoaded (builtPlugin (Format::vst2)));
    }
}

TEST (Loading, TheVST3AcceptsExactlyFiveLayouts)
{
    Plugin plugin (Format::vst3);
    auto& instance = plugin.getInstance();
    std::vector<std::string> accepted;

    const auto set = [] (int size)
    { return size == 0 ? juce::AudioChannelSet::disabled() : juce::AudioChannelSet::canonicalChannelSet (size); };

    // Sidechain 1 is tried before 0, which gives the order of the expected list. Of the 36
    // combinations, only those whose output matches the input pass, and a mono input refuses a
    // stereo sidechain.
    for (const int input : { 1, 2, 6 })
        for (const int sidechain : { 1, 0, 2, 6 })
            for (const int output : { 1, 2, 6 })
                if (instance.setBusesLayout ({ { set (input), set (sidechain) }, { set (output) } }))
                    accepted.push_back (std::to_string (input) + "+" + std::to_string (sidechain) + ">"
                                        + std::to_string (output));

    EXPECT_THAT (accepted, ElementsAre ("1+1>1", "1+0>1", "2+1>2", "2+0>2", "2+2>2"));
    EXPECT_EQ (instance.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (instance.getBus (true, 1)->getName(), "Side Chain");
    EXPECT_EQ (instance.getBus (false, 0)->getName(), "Output");
}

TEST (Loading, TheVST2ShowsTheStereoPinsOfItsThreeBuses)
{
    const Plugin plugin (Format::vst2);
    auto& instance = plugin.getInstance();

    // A VST2 host sees one pin for each channel.
    const auto pinsOf = [&] (bool isInput)
    {
        std::vector<std::string> names;

        for (int i = 0; i < instance.getBusCount (isInput); ++i)
            names.push_back (instance.getBus (isInput, i)->getName().toStdString());

        return names;
    };

    EXPECT_THAT (pinsOf (true), ElementsAre ("Input L", "Input R", "Side Chain L", "Side Chain R"));
    EXPECT_THAT (pinsOf (false), ElementsAre ("Output L", "Output R"));
    EXPECT_EQ (instance.getTotalNumInputChannels(), 4);
    EXPECT_EQ (instance.getTotalNumOutputChannels(), 2);
}
} // namespace
