/*
 * Pins down how identities, groups, entity descriptions and variant values behave in memory and
 * what they look like once serialised. Hashes are compared with XXH3 computed here directly, so a
 * change of algorithm or input shows up. The conversion tests parse an embedded plugin state, pass
 * it through fromProto, and in one case back through toProto and fromProto again. The schema test
 * compares literal bytes, and the last tests cover conversion to juce::var and the repair of
 * invalid UTF-8.
 */
#include "embedded/states.h"
#include "vexa/core/EntityDescription.h"
#include "vexa/core/ProtoConversions.h"
#include "vexa/core/Utf8.h"
#include "vexa/proto/vexa_PluginState.pb.h"
#include "vexa/proto/vexa_ipc_GrpcEndpointLink.pb.h"

#include <gmock/gmock.h>
#include <juce_core/juce_core.h>

#include <unistd.h>
#include <xxhash.h>

#include <filesystem>

namespace vexa
{
namespace
{
using namespace std::string_literals;
using Texts = std::vector<std::string>;

// Lists of bools are held as std::byte, 1 for true and 0 for false.
const std::vector trueAndFalse { std::byte { 1 }, std::byte { 0 } };

// Hashes by length and not up to a terminator, so embedded zero bytes count.
std::uint64_t xxh3 (std::string_view text)
{
    return XXH3_64bits (text.data(), text.size());
}

proto::state::PluginState readEncodedState()
{
    proto::state::PluginState state;
    // ASSERT_TRUE cannot be used in a function that returns a value. After a failed parse the test
    // is marked as failed but carries on with whatever was read.
    EXPECT_TRUE (state.ParseFromString (std::string (embedded::states::PluginState_bin)));
    return state;
}

TEST (HashedString, CarriesTheXXH3OfItsTextAndIsComparedByThatAlone)
{
    // A default-constructed string already carries the hash of the empty text, not zero.
    EXPECT_EQ (HashedString().hash, xxh3 (""));
    EXPECT_EQ (HashedString ("").hash, 0x2d06800538d394c2u);

    // The zero byte inside the second text would expose hashing that stops at a terminator, and
    // the long one takes XXH3 past its short-input paths.
    for (const auto& text : { "VST3"s, "a\0b"s, std::string (1000, 'x') })
    {
        HashedString assigned;
        // Assigning text has to renew the hash, or it would still be that of the empty string.
        assigned = text;
        EXPECT_EQ (assigned.hash, xxh3 (text));
        EXPECT_EQ (HashedString (text).hash, xxh3 (text));
    }

    // An explicit hash is taken as given. Equal hashes make different texts equal, and "z" sorts
    // before "a" here because 7 is below the largest 64-bit value.
    EXPECT_EQ (HashedString ("one", 7), HashedString ("another", 7));
    EXPECT_LT (HashedString ("z", 7), HashedString ("a", ~std::uint64_t {}));
}

TEST (Identity, IsARandomVersion4UuidStampedNow)
{
    // Taken before the identity is created, so the stamp can only be equal or later.
    const auto before = getCurrentTimestamp();
    const auto identity = Identity::createRandom();

    // The fixed 4 is the UUID version digit, and the group after it starts with 8, 9, a or b for
    // the variant.
    EXPECT_THAT (identity.uuid,
                 testing::MatchesRegex ("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    EXPECT_EQ (identity.uuidHash, xxh3 (identity.uuid));
    EXPECT_GE (identity.timestamp, before);
    EXPECT_NE (identity, Identity::createRandom());
    // The same uuid with a default timestamp still compares equal: time takes no part in identity.
    EXPECT_EQ (identity, Identity (HashedString (identity.uuid), Timestamp()));

    // A hash of zero makes a nobody, whatever the text says. The text "nobody" with its real hash
    // is an ordinary identity.
    EXPECT_TRUE (Identity ({ "somebody", 0 }).isNobody());
    EXPECT_FALSE (Identity (HashedString ("nobody")).isNobody());
}

TEST (Identity, TravelsWithItsTimeInNanoseconds)
{
    auto message = Identity ({ "id", 5 }, Timestamp (Ticks (12345))).toProto();
    // A tick is 100 nanoseconds, so 12345 ticks travel as 1234500.
    EXPECT_EQ (message.timestamp(), 1234500u);

    // The field is unsigned, so a time before the epoch wraps around and has to be read back as
    // signed. -199 / 100 is cut towards zero and gives -1 tick; rounding down would give -2.
    message.set_timestamp ((std::uint64_t) -199);
    EXPECT_EQ (Identity::fromProto (message).timestamp, Timestamp (Ticks (-1)));
}

TEST (Group, KeepsItsPropertiesInOrderAndIsNamedByOneOfThem)
{
    Group group (Identity (HashedString ("uuid")));
    const auto bare = group;
    // Without a name property the uuid serves as the name.
    EXPECT_EQ (group.getName(), "uuid");

    group.setProperty ("first", 0);
    group.setProperty ("VIPC_Group_name", 1);
    group.setProperty ("last", 2);
    // A name property of another type is an error and does not fall back to the uuid.
    EXPECT_THROW (group.getName(), std::bad_variant_access);

    // Overwrites the property where it stands, so it still comes before "last" in the list
    // compared below.
    group.setProperty ("VIPC_Group_name", "Drums"s);
    group.removeProperty ("first");
    EXPECT_EQ (group.getName(), "Drums");
    EXPECT_EQ (group.properties, (PropertyList { { "VIPC_Group_name", "Drums"s }, { "last", 2 } }));
    // The identities are the same, so the difference comes from the properties, which count in
    // comparing groups.
    EXPECT_NE (group, bare);
}

TEST (EntityDescription, DescribesThisProcessAndDerivesOthersFromIt)
{
    const auto identity = Identity::createRandom();
    EntityDescription processor (
        identity, "bundle", "1.0.0", EntityKind::pluginProcessorMainController,
        { std::make_shared<EndpointDescription> (EndpointType::inMemory, "id", identity.uuid, identity) });
    processor.setProperty ("gain", 1.0f);

    EXPECT_EQ (processor.processId, getpid());
    // Ties the test to the name of its executable: renaming the target breaks this line.
    EXPECT_EQ (std::filesystem::path (processor.executablePath.text).filename(), "vexa_entity_tests");
    EXPECT_EQ (processor.toProto().ip_address(), 0x7f000001u);
    EXPECT_EQ (processor.getKindName(), "plugin_processor_main_controller");
    EXPECT_THROW (getKindName ((EntityKind) 'X'), std::runtime_error);

    // Returns a changed copy that keeps the endpoints, while processor itself is left as it was.
    const auto wrapped = processor.withWrapperType ("VST3");
    EXPECT_EQ (wrapped.wrapperType.hash, xxh3 ("VST3"));
    EXPECT_EQ (wrapped.endpoints, processor.endpoints);

    const auto view = wrapped.withIdentity (Identity::createRandom());
    EXPECT_NE (view, processor);
    EXPECT_EQ (view.wrapperType, wrapped.wrapperType);
    EXPECT_EQ (view.bundleId.hash, xxh3 ("bundle"));
    // Wrapper type and bundle carry over to the new identity, but endpoints and properties do not.
    // The endpoint was created with the old identity as its owner.
    EXPECT_TRUE (view.endpoints.empty() && view.properties.empty());
}

TEST (EntityDescription, ReadsWhatProtocWroteAndWritesItBack)
{
    const auto read = EntityDescription::fromProto (readEncodedState().processor_entity_state_v2());

    // The second pass has been through toProto as well, so a field that is read but not written
    // back fails there.
    for (const auto& entity : { read, EntityDescription::fromProto (read.toProto()) })
    {
        EXPECT_EQ (entity.uuid, "processor");
        EXPECT_EQ (entity.timestamp, Timestamp (Ticks (12345)));
        // The stored hashes are taken over as they are, even the 0, and not computed from the
        // texts. Compare the old form in the next test, where they are.
        EXPECT_THAT ((std::array { entity.uuidHash, entity.wrapperType.hash, entity.bundleId.hash,
                                   entity.executablePath.hash, entity.productVersion.hash }),
                     testing::ElementsAre (11, 12, 13, 14, 0));
        EXPECT_EQ (entity.executablePath.text, "/opt/daw/h\xc3\xb4te");
        EXPECT_EQ (entity.kind, EntityKind::pluginProcessorMainController);
        EXPECT_EQ (entity.ipAddress, (IPAddress { 192, 168, 1, 2 }));
        EXPECT_EQ (entity.processId, 4242);
        // The endpoints are shared pointers, so Pointee is needed to compare what they point to.
        // The entity itself serves as the expected owner.
        EXPECT_THAT (entity.endpoints,
                     testing::ElementsAre (testing::Pointee (EndpointDescription (1, "id", "address", entity))));

        // "empty" has no value but must still be listed, and the empty second string in "texts"
        // must survive too.
        EXPECT_EQ (entity.properties, (PropertyList { { "twice", 2 },
                                                      { "empty", {} },
                                                      { "float", 0.5f },
                                                      { "bool", true },
                                                      { "text", "kick"s },
                                                      { "bools", trueAndFalse },
                                                      { "floats", std::vector { 1.5f, -2.0f } },
                                                      { "ints", std::vector { 3, -4 } },
                                                      { "texts", Texts { "a", "" } } }));

        EXPECT_EQ (entity.groups.at (21).getName(), "Drums");
        EXPECT_EQ (entity.leaderships.at (21).electionTime, Timestamp (Ticks (7)));
        EXPECT_EQ (entity.leaderships.at (21).group.uuid, "group");
    }
}

TEST (EntityDescription, HashesTheOldFormAnewAndDropsItsGroups)
{
    // The old form's own accessors for these two are deprecated, but the field numbers are the same.
    proto::ipc::EntityDescriptionV2 groups;
    // One empty entry of each kind is enough: without them the test would pass simply because
    // there was nothing to drop.
    groups.add_groups();
    groups.add_leaderships();

    auto message = readEncodedState().processor_entity_state_v1();
    // Merging adds the groups to what message already holds, whereas ParseFromString would clear
    // it first.
    ASSERT_TRUE (message.MergeFromString (groups.SerializeAsString()));
    // The wrapper type comes from the caller here and is hashed like the other texts.
    const auto entity = EntityDescription::fromProto (message, "VST");

    EXPECT_EQ (entity.uuidHash, xxh3 ("processor"));
    EXPECT_EQ (entity.endpoints.at (0)->owningEntityIdentity.uuidHash, xxh3 ("processor"));
    EXPECT_EQ (entity.wrapperType.hash, xxh3 ("VST"));
    EXPECT_EQ (entity.bundleId.hash, xxh3 ("com.korvala.vellmirel"));
    EXPECT_EQ (entity.productVersion.hash, xxh3 ("0.9.0"));
    EXPECT_EQ (entity.executablePath.hash, xxh3 ("/opt/daw/host"));
    EXPECT_EQ (entity.ipAddress, loopbackAddress);
    EXPECT_EQ (entity.properties, (PropertyList { { "gain", 2.0f } }));
    EXPECT_TRUE (entity.groups.empty() && entity.leaderships.empty());
}

TEST (Schema, KeepsTheBytesThatProjectsAndPeersRelyOn)
{
    // Stored projects depend on these bytes, so changing a field's number or type in the schema
    // must fail here. Zero, false and empty values are still written, since the kind of value has
    // to survive; only the empty variant writes nothing. The s suffix keeps zero bytes that would
    // otherwise end the string.
    const std::pair<ValueVariant, std::string> variants[] = { { {}, "" },
                                                              { 0.0f, "\x0d\0\0\0\0"s },
                                                              { 0, "\x10\0"s },
                                                              { false, "\x18\0"s },
                                                              { ""s, "\x22\0"s },
                                                              { std::vector<float>(), "\x32\0"s },
                                                              { std::vector<int>(), "\x3a\0"s },
                                                              { trueAndFalse, "\x42\x04\x0a\x02\x01\0"s },
                                                              { Texts(), "\x4a\0"s } };

    for (const auto& [value, bytes] : variants)
    {
        EXPECT_EQ (toProtoVariant (value).SerializeAsString(), bytes);
        // Comparing bytes checks the writer alone, so the value is also read back.
        EXPECT_EQ (fromProtoVariant (toProtoVariant (value)), value);
    }

    EXPECT_EQ (toProtoResource ("r", {}).SerializeAsString(), "\x0a\x01r\x12\0"s);
    EXPECT_EQ (toProtoAction ("x", { 1, true }).SerializeAsString(), "\x0a\x01x\x12\x02\x10\x01\x12\x02\x18\x01");

    proto::ipc::Beacon beacon;
    beacon.mutable_hello();
    EXPECT_EQ (beacon.SerializeAsString(), "\x42\0"s);
    // Selecting bye discards hello: the bytes below contain no trace of the earlier choice.
    beacon.mutable_bye();
    EXPECT_EQ (beacon.SerializeAsString(), "\x8a\x01\0"s);

    // A parameter at zero has to be told from one that is absent.
    proto::state::PluginState state;
    state.mutable_parameter_values()->set_speed (0);
    state.mutable_vexa_version()->set_minor (2);
    // Calling the mutable accessor is enough to mark the empty message as present, which accounts
    // for the last two bytes.
    state.mutable_service_discovery_state_v2();
    EXPECT_EQ (state.SerializeAsString(), "\x1a\x05\x45\0\0\0\0\x32\x02\x10\x02\x52\0"s);
}

TEST (ValueVariant, ConvertsToAndFromVar)
{
    using Vars = juce::Array<juce::var>;

    // The type has to survive as well as the number: -3 must come back as an int and 0.25 as a
    // float.
    for (const auto& value : std::vector<ValueVariant> { {},
                                                         0.25f,
                                                         -3,
                                                         true,
                                                         "h\xc3\xb4te"s,
                                                         trueAndFalse,
                                                         std::vector { 1.5f },
                                                         std::vector { 1, 2 },
                                                         Texts { "a", "b" } })
        EXPECT_EQ (toValueVariant (fromValueVariant (value)), value);

    // A list that mixes fractions and whole numbers becomes a list of floats, so 2 turns into
    // 2.0f.
    EXPECT_EQ (toValueVariant (Vars { 1.5, 2 }), ValueVariant (std::vector { 1.5f, 2.0f }));
    EXPECT_TRUE (fromValueVariant (Texts()).isArray());

    // None of these has a matching alternative: an empty array does not reveal its element type,
    // the second is a 64-bit integer, and the third has a void among its elements. An empty list
    // therefore becomes an array on the way out but an empty variant on the way back.
    for (const auto& unsupported :
         { juce::var (Vars()), juce::var (juce::int64 { 1 }), juce::var (Vars { juce::var(), 1 }) })
        EXPECT_EQ (toValueVariant (unsupported), ValueVariant());
}

TEST (Utf8, ReplacesWhatWouldMakeASavedStateUnreadable)
{
    // The UTF-8 form of U+FFFD, the replacement character.
    const auto bad = "\xef\xbf\xbd"s;
    // Characters of two, three and four bytes, which must pass through unchanged.
    const auto valid = "/h\xc3\xb4te/\xe2\x82\xac/\xf0\x9f\x8e\xb8"s;

    // In these cases each offending byte gets its own replacement: the cut sequence of two bytes
    // gives two, the surrogate three. Valid text after a bad byte is kept, as "te" is in the
    // Latin-1 case.
    const std::pair<std::string, std::string> paths[] = { { valid, valid },
                                                          { "/h\xf4te", "/h" + bad + "te" },             // Latin-1
                                                          { "/\xe2\x82", "/" + bad + bad },              // cut short
                                                          { "\xc0\xaf", bad + bad },                     // overlong
                                                          { "\xed\xa0\x80", bad + bad + bad },           // surrogate
                                                          { "\xf4\x90\x80\x80", bad + bad + bad + bad }, // too high
                                                          { "\xff", bad } };

    for (const auto& [path, expected] : paths)
    {
        EXPECT_EQ (replaceInvalidUtf8 (path), expected);
        // Protobuf refuses to parse a string field that is not valid UTF-8, so a single bad byte
        // left in would make the whole message unreadable.
        EXPECT_TRUE (proto::HashedString().ParseFromString (HashedString (expected).toProto().SerializeAsString()));
    }
}
} // namespace
} // namespace vexa
