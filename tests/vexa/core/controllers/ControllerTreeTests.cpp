/*
 * Drives ControllerBase trees against a test processor: what is registered on a controller is
 * installed by attach and taken out by detach, detachAll or destruction, with a log showing the
 * order. The fixture owns the processor and the log, so both outlive the controllers that test
 * bodies create and the callbacks that those fire as they die. The last two tests leave
 * controllers aside and use StateTreeAccessor, which turns typed properties into attribute bytes
 * in a protobuf tree and back, including bytes that are damaged.
 */
#include "tests/support/MessageLoop.h"
#include "tests/support/links/ParameterRecorder.h"
#include "tests/support/links/TestProcessor.h"
#include "vexa/core/controllers/ControllerBase.h"
#include "vexa/core/controllers/StateTreeAccessor.h"
#include "vexa/proto/vexa_StateTree.pb.h"

#include <gmock/gmock.h>

namespace vexa
{
namespace
{
using namespace auto_generated;
using namespace std::string_literals;
using testing::ElementsAre;
using testing::IsEmpty;

struct ControllerTree : testing::Test
{
    // The callbacks hold the fixture pointer and their own copy of the label, so they stay usable
    // after the caller's string is gone.
    void track (ControllerBase& controller, const std::string& label)
    {
        controller.registerTrackedEntry ([this, label] (auto&) { log.push_back ("+" + label); },
                                         [this, label] (auto&) { log.push_back ("-" + label); });
    }

    // Exchanging with an empty vector means the next expectation sees only what was logged since
    // this call.
    std::vector<std::string> takeLog() { return std::exchange (log, {}); }

    test::TestProcessor processor;
    std::vector<std::string> log;
};

TEST_F (ControllerTree, InstallsParentsBeforeChildrenAndKeepsRegistrationsUntilCleared)
{
    ControllerBase root ("root"), child (root, "child");
    // The child is tracked before the root, yet "+first" is expected ahead of "+child": the order
    // comes from the tree, not from the time of registration.
    track (child, "child");
    track (root, "first");

    root.attach (processor);
    // Registering on an attached controller installs nothing yet. "late" is absent from the first
    // log and first shows up at the next attach.
    track (root, "late");
    root.detach (processor, false);
    EXPECT_THAT (takeLog(), ElementsAre ("+first", "+child", "-first", "-child"));

    root.attach (processor);
    // Called on the child, this still empties the whole tree, root entries first. It also forgets
    // the registrations, so the attach that follows logs nothing.
    child.detachAll();
    root.attach (processor);
    EXPECT_THAT (takeLog(), ElementsAre ("+first", "+late", "+child", "-first", "-late", "-child"));
}

TEST_F (ControllerTree, ParentAndChildMayDieInEitherOrder)
{
    auto root = std::make_unique<ControllerBase> ("root");
    auto early = std::make_unique<ControllerBase> (*root, "early");
    auto late = std::make_unique<ControllerBase> (*root, "late");
    track (*root, "root");
    track (*early, "early");
    track (*late, "late");
    root->attach (processor);
    // Drops the three "+" entries so that only removals are compared below.
    log.clear();

    early.reset();
    EXPECT_THAT (takeLog(), ElementsAre ("-early"));

    // One check covers both resets. It fixes that "-root" precedes "-late" and that "-late" is
    // logged once, but not which of the two destructors logs it.
    root.reset();
    late.reset();
    EXPECT_THAT (takeLog(), ElementsAre ("-root", "-late"));
}

TEST_F (ControllerTree, AnInstallerThatThrowsLeavesOnlyEarlierEntriesToRemove)
{
    ControllerBase root ("root");
    track (root, "before");
    // An entry whose installer threw was never installed, so its remover must not run; FAIL()
    // turns such a call into a test failure. "after" is not reached at all.
    root.registerTrackedEntry ([] (auto&) { throw std::runtime_error ("no"); }, [] (auto&) { FAIL(); });
    track (root, "after");

    EXPECT_THROW (root.attach (processor), std::runtime_error);
    root.detach (processor, true);
    EXPECT_THAT (log, ElementsAre ("+before", "-before"));
}

TEST_F (ControllerTree, AParameterListenerStartsFromTheCurrentValues)
{
    test::ParameterRecorder recorder;
    ControllerBase controller ("controller");
    controller.registerTrackedParameterListeners (&recorder, parameters::ducking, parameters::speed);
    // Set before attach, so the recorder's first "speed" event has to be 30, while the untouched
    // "ducking" starts from 50.
    processor.parameterLink.setValue ("speed", 30.0f);

    controller.attach (processor);
    processor.parameterLink.setValue ("ducking", 70.0f);
    // "resolution" was not among the registered parameters, so it leaves no event.
    processor.parameterLink.setValue ("resolution", 2);
    controller.detach (processor, false);
    processor.parameterLink.setValue ("ducking", 10.0f);

    EXPECT_THAT (recorder.events, ElementsAre ("ducking 50", "speed 30", "ducking 70"));
}

TEST_F (ControllerTree, TwoHoldersOfOneNameLeaveIndependently)
{
    // Both twins carry the same controller name and differ only in the label they log. The label
    // is captured by copy because the string made for the call is gone before the callbacks run
    // again.
    const auto makeTwin = [this] (const std::string& label)
    {
        auto twin = std::make_unique<ControllerBase> ("Twin");
        twin->registerTrackedResourceListener (resources::isDeriving, [this, label] (bool) { log.push_back (label); });
        twin->registerTrackedActionHandler (actions::confirmNotification,
                                            [this, label] (int id) { log.push_back (label + std::to_string (id)); });
        twin->attach (processor);
        return twin;
    };

    auto first = makeTwin ("a"), second = makeTwin ("b");
    // Attaching calls the resource listener with the current value, which gives one entry per twin
    // and none from the action handler.
    EXPECT_THAT (takeLog(), ElementsAre ("a", "b"));
    first.reset();

    processor.actionsReceiver.dispatchAction (actions::confirmNotification.id, { 7 });
    processor.resources.setValue (resources::isDeriving, true);
    // Waits because the resource change need not have arrived when setValue returns. Testing for
    // at least two lets an unwanted third entry through to the exact comparison below.
    ASSERT_TRUE (test::waitUntil ([&] { return log.size() >= 2; }));
    EXPECT_THAT (log, ElementsAre ("b7", "b"));
}

TEST_F (ControllerTree, AResourceOfTheOtherSideIsNeitherHeardNorRead)
{
    // Same id as the real resource but marked for the view side, so only the side can explain a
    // different outcome.
    constexpr ResourceSpecConstants<bool> forViewsOnly { resources::isDeriving.id, LinkSide::view };
    processor.resources.setValue (resources::isDeriving, true);

    ControllerBase controller ("controller");
    controller.registerTrackedResourceListener (forViewsOnly, [this] (bool) { log.push_back ("heard"); });
    controller.attach (processor);

    EXPECT_THAT (log, IsEmpty());
    EXPECT_FALSE (processor.resources.getValue (forViewsOnly));
    // The view endpoint reads true through the same constants, which shows that the false above is
    // a refusal and not a missing value.
    EXPECT_TRUE (processor.resources.getViewEndpointListener().getValue (forViewsOnly));
}

//==============================================================================
TEST (StateTreeAccessor, StoresEveryKindOfValueInTheVarFormatAndKeepsOtherAttributes)
{
    // The values go beyond the easy cases: 1 << 40 does not fit in an int, the block is 70,000
    // bytes long, and the list holds a void and a further list.
    const juce::NamedValueSet written { { "int", -5 },
                                        { "long", juce::int64 { 1 } << 40 },
                                        { "flag", true },
                                        { "number", 0.25 },
                                        { "text", "hi" },
                                        { "nothing", {} },
                                        { "bytes", juce::MemoryBlock (70'000, true) },
                                        { "list", juce::Array<juce::var> { 1, "two", juce::var(),
                                                                           juce::Array<juce::var> { 3.0, false } } } };

    StateTreeAccessor node;
    node.setProperties ({ { "kept", 1 }, { "text", "a longer text" } });
    // Merges into what is there: "text" is overwritten and "kept" survives, hence the size of
    // written plus one below.
    node.setProperties (written);

    // The shorter text must leave no tail of the longer one it replaced. The s suffix keeps the
    // final zero byte in the expected string.
    EXPECT_EQ (node.getTree().attributes().at ("text"), "\x01\x04\x05hi\0"s);
    EXPECT_EQ (node.getProperties().size(), written.size() + 1);

    for (const auto& [name, value] : written)
        EXPECT_TRUE (node.getProperties()[name].equalsWithSameType (value)) << name.toString();
}

TEST (StateTreeAccessor, ReadsDamagedBytesAsVoid)
{
    juce::var deep = 1;

    for (int i = 0; i < 200; ++i)
    {
        // A fresh var per round wraps the previous one, so the arrays end up 200 levels deep.
        juce::var outer;
        outer.append (deep);
        deep = outer;
    }

    juce::MemoryOutputStream deepBytes;
    deep.writeToStream (deepBytes);

    // The literals contain no zero byte and can be built from a plain pointer. The nested arrays
    // do contain some, so they are built with an explicit size.
    const std::pair<const char*, std::string> cases[] {
        { "nothing", "" },
        { "half a length", "\x02\x05" },
        { "a negative length", "\x81\x05\x01...." },
        { "a cut int", "\x01\x05\x01.." },
        { "an int of the wrong size", "\x01\x02\x01." },
        { "a text that ends inside a character", "\x01\x04\x05ok\xf0" },
        { "two gigabytes of binary", "\x04\xff\xff\xff\x7f\x08" },
        { "two billion elements", "\x01\x06\x07\x04\xff\xff\xff\x7f" },
        { "a huge element in a small array", "\x01\x09\x07\x01\x01\x04\xff\xff\xff\x7f\x08" },
        { "arrays nested too deep",
          std::string (static_cast<const char*> (deepBytes.getData()), deepBytes.getDataSize()) },
    };

    for (const auto& [description, bytes] : cases)
    {
        proto::state::Tree tree;
        (*tree.mutable_attributes())["value"] = bytes;
        (*tree.mutable_attributes())[""] = bytes;

        const auto properties = StateTreeAccessor (tree).getProperties();
        // A missing property would read as void too, so contains() is needed to show that the
        // damaged one is still listed.
        EXPECT_TRUE (properties.contains ("value") && properties["value"].isVoid()) << description;
    }
}
} // namespace
} // namespace vexa
