/*
 * Checks that a Serializable turns its registered members into a juce::var array and back, and
 * that bad input leaves the object as it was. Element 0 is a tag, here the class version and a
 * second number; the values follow, grouped by kind and not by order of registration. Small
 * subclasses register their members in the constructor, and the tests compare JSON text. Reading
 * ends in one of three ways: an exception, a call that hands over another version, or assignment
 * followed by a finishing call.
 */
#include "tarn/core/serialisation/Serializable.h"
#include "tarn/core/utilities/Vector.h"

#include <gmock/gmock.h>

#include <array>

namespace
{
using tarn::Serializable;

juce::var parse (const char* json)
{
    return juce::JSON::fromString (json);
}

juce::String toText (const juce::var& value)
{
    return juce::JSON::toString (value, true);
}

// Registered as float, int, vector but written as int, float, vector, so a version 1 object starts
// as [[1, 2], 7, 0.25, [0.5, 2.0]]. mismatch and numFinished record which override was called.
struct Settings : Serializable
{
    explicit Settings (int classVersion = 1)
    {
        version = classVersion;
        resetReferences();
        addReference (gain);
        addReference (count);
        addReference (curve);
    }

    void handleVersionMismatch (const juce::var&, int storedVersion) override { mismatch = storedVersion; }
    void deserializationFinished() override { ++numFinished; }

    float gain = 0.25f;
    int count = 7;
    tarn::Vector<float> curve { 0.5f, 2.0f };
    int mismatch = 0, numFinished = 0;
};

struct EveryKind : Serializable
{
    // Registers the kinds in the reverse of their output order, so that the sorting shows. Within
    // one kind the order of registration holds: first is written before second.
    EveryKind()
    {
        addReference (address);
        addReference ({ [this] { return custom; }, [this] (const juce::var& value) { custom = value; } });
        addReference (flags);
        addReference (indices);
        addReference (fixed);
        addReference (name);
        addReference (enabled);
        addReference (single);
        addReference (precise);
        addReference (first);
        addReference (second);
    }

    void* address = nullptr;
    juce::var custom { "custom" };
    std::array<bool, 1> flags { true };
    std::vector<int> indices { 3, 4 };
    std::array<float, 2> fixed { 1.5f, 2.5f };
    juce::String name { "name" };
    bool enabled = true;
    float single = 0.5f;
    double precise = 0.75;
    int first = 1, second = 2;
};

// An empty result means that the input was accepted. Other exception types pass through and fail
// the calling test.
std::string errorFrom (Serializable& object, const juce::var& input)
{
    try
    {
        object.deserialize (input);
        return {};
    }
    catch (const Serializable::InvalidInputFormatException& exception)
    {
        return exception.what();
    }
}

TEST (Serializable, WritesItsMembersByKindAndReadsThemBack)
{
    EveryKind source;
    EXPECT_EQ (toText (source.serialize()),
               R"([[1, 2], 1, 2, 0.75, 0.5, true, "name", [1.5, 2.5], [3, 4], [true], "custom", 0])");

    source.address = &source;
    source.custom = 9;
    source.flags = { false };
    source.indices = { 5, 6, 7 };
    source.fixed = { -1.0f, -2.0f };
    source.name = "other";
    source.enabled = false;
    source.single = 8.0f;
    source.precise = 0.1;
    source.second = 4;

    EveryKind copy;
    copy.deserialize (source.serialize());
    // The address is written as a number, 0 for null, so it has meaning only within the running
    // process.
    EXPECT_EQ (copy.address, &source);
    EXPECT_EQ (toText (copy.serialize()), toText (source.serialize()));
}

TEST (Serializable, ReadsTheShortTagWithFixedContainersLast)
{
    // With a plain number as the tag, the fixed-size arrays come after all other values, here at
    // indices 10 and 11.
    auto input = parse (R"([1, 5, 6, 0.5, 0.25, false, "short", [8], "like", 0, [7.5], [false]])");
    // The JSON parser gives a small number as a 32-bit int, while the slot for the address takes a
    // 64-bit one.
    input[9] = juce::int64 { 0 };

    EveryKind object;
    object.deserialize (input);
    // The single value 7.5 replaces the first item of fixed, and the second keeps its 2.5.
    EXPECT_EQ (toText (object.serialize()),
               R"([[1, 2], 5, 6, 0.5, 0.25, false, "short", [7.5, 2.5], [8], [false], "like", 0])");
}

TEST (Serializable, RefusesMalformedInputWithoutAssigningAnything)
{
    // The second input has both another version and too few elements, so the count is tested
    // before the version. In the last one the whole numbers 3 and 1 are not taken as floats, and
    // both errors are gathered in one message.
    const std::pair<const char*, const char*> cases[] {
        { R"("text")", "Root variant is not an array" },
        { "[[2, 2], 1, 0.5]", "Array does not hold right number of elements" },
        { "[1.0, 1, 0.5, []]", "Metadata or version tag missing." },
        { "[[1], 1, 0.5, []]", "Invalid metadata format" },
        { "[[1, 2, 3], 1, 0.5, []]", "Invalid metadata format" },
        { R"([[1, "2"], 1, 0.5, []])", "Invalid metadata format" },
        { "[[1, 3], 1, 0.5, []]", "The data was serialized with an incompatible version of this class" },
        { "[[1, 2], 1, 3, [0.5, 1]]", "Type at index 2 is invalid. Expected float.\n"
                                      "Type at index 3 is invalid. Expected SerializableContainerRef<float>.\n" }
    };

    for (const auto& [json, error] : cases)
    {
        Settings settings;
        EXPECT_EQ (errorFrom (settings, parse (json)), error);
        // In the last case the 1 for count is valid, yet count stays 7: the whole input is checked
        // before the first assignment.
        EXPECT_EQ (toText (settings.serialize()), "[[1, 2], 7, 0.25, [0.5, 2.0]]") << json;
        EXPECT_EQ (settings.numFinished + settings.mismatch, 0) << json;
    }
}

TEST (Serializable, RefusesAnArrayTooLongForAFixedContainer)
{
    EveryKind object;
    auto input = object.serialize().clone();
    // A valid change ahead of the bad array: if assigning began before the check was complete,
    // first would end up as 99.
    input[1] = 99;
    input[7].append (3.5);

    EXPECT_EQ (errorFrom (object, input), "Array at index 7 holds more than 2 items.\n");
    EXPECT_EQ (object.first, 1);
}

TEST (Serializable, HandsAnotherVersionToTheSubclass)
{
    Settings settings (3);
    // The values have the wrong types on purpose. For another class version they are not checked
    // against the members; the subclass gets the stored version 2, nothing is assigned and
    // deserializationFinished is not called.
    settings.deserialize (parse (R"([[2, 2], "text", true, 5])"));
    EXPECT_EQ (settings.mismatch, 2);
    EXPECT_EQ (settings.numFinished, 0);
    EXPECT_EQ (toText (settings.serialize()), "[[3, 2], 7, 0.25, [0.5, 2.0]]");

    settings.deserialize (parse ("[[3, 2], 1, 0.5, []]"));
    EXPECT_EQ (settings.numFinished, 1);
    EXPECT_EQ (toText (settings.serialize()), "[[3, 2], 1, 0.5, []]");
}
} // namespace
