/*
 * Checks how beacons travel between peers, from a single datagram up to whole discovery objects
 * that talk over sockets. The helpers build messages, some byte by byte where protobuf would not
 * write such forms; cut() turns the bytes into datagrams, and a ReassemblyTable or a listening
 * peer takes them in again. The tests climb from fragments to parsing a beacon apart from its
 * sender, then to the cache of known senders and its reckoning of memory, then to discovery
 * itself. Several socket tests end with a beacon that must be heard, so that what is missing
 * before it counts as ignored.
 */
#include "tests/support/AllocationCounter.h"
#include "tests/vexa/network/Fixtures.h"
#include "vexa/network/DescriptionCost.h"
#include "vexa/network/wire/BeaconHeader.h"
#include "vexa/proto/vexa_PluginState.pb.h"

#include <google/protobuf/util/message_differencer.h>

#include <random>
#include <thread>

// The thread sanitizer's allocator rounds blocks up to size classes of its own, which are not those of the allocators
// that the heap is counted for.
#if __has_feature(thread_sanitizer)
constexpr bool roundsBlocksOfItsOwn = true;
#else
constexpr bool roundsBlocksOfItsOwn = false;
#endif

namespace vexa::network
{
namespace
{
using namespace std::chrono_literals;
using proto::ipc::Beacon;
using proto::ipc::Beacon_Header;
using testing::ElementsAre;

// The two low bits of a fragment's flags, as makeDatagram() takes them. A message in one datagram
// has both, which gives 3; the number shares the field from bit 2 upwards, so a first fragment
// that announces two has 2 << 2 | 1, which is 0x09.
constexpr int first = 1, middle = 0, last = 2;

// Counts up and starts again after 251 values. A full payload of 1012 bytes is no multiple of 251,
// so the second fragment begins at value 8 and not at 0, and fragments that were swapped or
// repeated would show up in a comparison.
Bytes pattern (size_t size, size_t start = 0)
{
    Bytes bytes (size);
    std::ranges::generate (bytes, [&] { return (std::uint8_t) (start++ % 251); });
    return bytes;
}

/** Returns what the last of the datagrams completes. */
Bytes feed (ReassemblyTable& table, const std::vector<Bytes>& datagrams, int port = 1)
{
    // Assigned anew for each datagram, so a message that an earlier datagram completed is replaced
    // by whatever the later ones give, which is empty while a message is unfinished.
    Bytes result;

    for (const auto& datagram : datagrams)
    {
        const auto buffer = table.reassembleDatagram (datagram, "127.0.0.1", port);
        result.assign (buffer.getBytes().begin(), buffer.getBytes().end());
    }

    return result;
}

Bytes serialise (const google::protobuf::Message& message)
{
    const auto text = message.SerializeAsString();
    return { text.begin(), text.end() };
}

Beacon pingFrom (const EntityDescription& sender, const std::string& protocol = "VEXA", std::uint32_t version = 2)
{
    Beacon beacon;
    beacon.mutable_header()->set_protocol (protocol);
    beacon.mutable_header()->set_version (version);
    *beacon.mutable_header()->mutable_src() = sender.toProto();
    // Touching the empty message is enough to mark it as present, and so to have it written
    // although it has no fields set.
    beacon.mutable_ping();
    return beacon;
}

Bytes asDatagram (const Beacon& beacon)
{
    // Takes the first datagram and drops any others, so this suits beacons of up to 1012 bytes
    // serialised. A longer one would arrive as a first fragment without an end.
    return cut (serialise (beacon)).at (0);
}

Bytes joined (std::initializer_list<Bytes> parts)
{
    Bytes bytes;

    for (const auto& part : parts)
        bytes.insert (bytes.end(), part.begin(), part.end());

    return bytes;
}

/** In as many bytes as it takes, or in more, as no serialiser writes it but any program may. */
Bytes varint (std::uint64_t value, size_t size = 1)
{
    // Seven bits to a byte, the lowest first, for as long as bits are left or the wanted size is
    // not reached. So 300 becomes 0xac 0x02, and 5 in three bytes becomes 0x85 0x80 0x00. The
    // default size of 1 gives a zero its one byte, and beyond 64 bits zeros are written, since
    // shifting by the full width of the type is undefined.
    Bytes bytes;

    for (size_t shift = 0; bytes.size() < size || (shift < 64 && value >> shift > 0); shift += 7)
        bytes.push_back ((std::uint8_t) (shift < 64 ? value >> shift & 0x7f : 0));

    // Each byte but the last has its top bit set, which tells a reader that more follow.
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
        bytes[i] |= 0x80;

    return bytes;
}

// Expects the whole tag, with the field's number and the wire type 2 in it, and not the bare
// number. The length is written in as few bytes as it takes; callers that want an odd length join
// the parts themselves.
Bytes field (std::uint64_t tag, const Bytes& contents)
{
    return joined ({ varint (tag), varint (contents.size()), contents });
}

/** Unknown groups, each within the one before, which a parse counts against its limit on nesting. */
Bytes nestedGroups (size_t depth)
{
    // Wire type 3 opens a group and 4 closes it, here for field 3. A depth of 2 gives 0x1b 0x1b
    // 0x1c 0x1c. Each open group counts as one more level until it is closed, at a cost of two
    // bytes.
    Bytes bytes (depth, 3 << 3 | 3);
    bytes.insert (bytes.end(), depth, 3 << 3 | 4);
    return bytes;
}

// Field 1 of the beacon and field 5 of its header, both with wire type 2 for contents that have a
// length before them. They must match the proto definition, or the hand-written bytes would be
// read as unknown fields.
constexpr std::uint64_t headerTag = 1 << 3 | 2, senderTag = 5 << 3 | 2;

/** A ping whose header has its length written in so many bytes, and whose sender ends in groups nested so deep. */
Bytes oddPing (const EntityDescription& sender, size_t headerLengthSize, size_t groupDepthInSender)
{
    // The sender is taken out of the header and written again by hand after the header's other
    // fields, so that the groups can be put inside it. The header in turn is taken out of the
    // beacon, which leaves the ping as the rest to append.
    auto beacon = pingFrom (sender);
    beacon.mutable_header()->clear_src();
    const auto senderField =
        field (senderTag, joined ({ serialise (sender.toProto()), nestedGroups (groupDepthInSender) }));
    const auto header = joined ({ serialise (beacon.header()), senderField });
    beacon.clear_header();
    return joined ({ varint (headerTag), varint (header.size(), headerLengthSize), header, serialise (beacon) });
}

/** A processor of ours, with its endpoint. */
EntityDescription ours (const std::string& name)
{
    const HashedString uuid (name);
    auto description = describe (uuid.text, uuid.hash);
    // The endpoint's own id is drawn at random, so two descriptions of the same name differ in
    // their bytes.
    description.endpoints.push_back (std::make_shared<EndpointDescription> (
        EndpointType::inMemory, juce::Uuid().toDashedString().toStdString(), uuid.text, description));
    return description;
}

/** The most that we expect of a genuine peer: one of ours with the longest executable path that Windows reports, in
    characters of three bytes each, and a dozen endpoints, properties and groups besides, which it leads.
*/
EntityDescription largestGenuine (const std::string& name)
{
    auto description = ours (name);
    std::string path;

    // Comes to 6147 bytes, as the character takes three in UTF-8.
    for (int character = 0; character < 2049; ++character)
        path += "\u20ac";

    description.executablePath = HashedString (path);

    for (int number = 0; number < 12; ++number)
    {
        const auto suffix = " " + std::to_string (number);
        description.endpoints.push_back (std::make_shared<EndpointDescription> (
            EndpointType::remote, "developer_view_parameters" + suffix, "unix:///tmp/" + name + suffix, description));
        description.setProperty ("a property of the entity" + suffix, std::string (64, 'p'));

        auto group = makeGroup (juce::Uuid().toDashedString().toStdString());
        group.setProperty (Group::nameProperty, "group" + suffix);

        for (int property = 0; property < 4; ++property)
            group.setProperty ("a property of the group " + std::to_string (property), std::string (32, 'g'));

        // Under the same hash in both maps, as a leader is also a member of its group. Each map
        // holds its own group object with five properties, so the groups weigh twice in the
        // description.
        description.groups[group.uuidHash] = group;
        description.leaderships[group.uuidHash] = { getCurrentTimestamp(), group };
    }

    return description;
}

/** Padded with endpoints that are nothing but their tags. */
proto::ipc::EntityDescriptionV2 withEmptyEndpoints (const EntityDescription& description, int numEndpoints)
{
    // The message is padded and not the description, because an endpoint object that we made would
    // bring an id and an identity of its own to the wire.
    auto message = description.toProto();

    for (int endpoint = 0; endpoint < numEndpoints; ++endpoint)
        message.add_endpoints();

    return message;
}

//==============================================================================
TEST (Fragments, AreSealedWithCrc16Umts)
{
    // The well-known check value of this kind of CRC, which is defined over these nine digits.
    EXPECT_EQ (computeFragmentChecksum (Bytes { '1', '2', '3', '4', '5', '6', '7', '8', '9' }), 0xfee8);

    // Pins the header byte for byte, so that it cannot change unnoticed. Bytes 6 and 7 are the
    // flags, low byte first. The last two read as 0x0400, which is 1024 and equals the 12 bytes of
    // the header and the 1012 of the payload.
    auto header = cut (pattern (1012)).at (0);
    header.resize (12);
    EXPECT_THAT (header, ElementsAre (0x46, 0x50, 0x76, 0x4b, 0x12, 0x48, 0x0b, 0, 0, 0, 0, 0x04));
}

TEST (Fragments, AreCutAsPeersExpectAndComeBackTogether)
{
    using FlagsAndLengths = std::vector<std::pair<int, int>>;

    // Each pair holds the flags and the datagram's length. The first fragment announces the size
    // divided by 1000, rounded up, while the cuts are made every 1012 bytes; the later ones carry
    // their index. So 1001 bytes announce two fragments (0x0b is 2 << 2 | 3) yet go out as one
    // that is both first and last, and 2024 announce three (0x0d) and go out as two. The receiver
    // must therefore go by the flag of the last fragment and not by the number announced.
    const std::pair<size_t, FlagsAndLengths> cases[] = { { 1000, { { 0x07, 1012 } } },
                                                         { 1001, { { 0x0b, 1013 } } },
                                                         { 1013, { { 0x09, 1024 }, { 0x06, 13 } } },
                                                         { 2024, { { 0x0d, 1024 }, { 0x06, 1024 } } },
                                                         { 2500, { { 0x0d, 1024 }, { 0x04, 1024 }, { 0x0a, 488 } } } };

    for (const auto& [size, expected] : cases)
    {
        const auto datagrams = cut (pattern (size), 0xabcd);
        FlagsAndLengths actual;

        for (const auto& datagram : datagrams)
            actual.emplace_back (datagram[6] | datagram[7] << 8, datagram.size());

        ReassemblyTable table;
        EXPECT_EQ (actual, expected) << size;
        EXPECT_EQ (feed (table, datagrams), pattern (size)) << size;
        EXPECT_EQ (table.getNumPartialMessages(), 0u);
    }
}

TEST (ReassemblyTable, KeepsSendersApart)
{
    ReassemblyTable table;
    // Both are cut under the same default sequence number and have the same size, so the port is
    // what tells their fragments apart. Were it left out of the key, the second message's first
    // fragment would collide with the first one's.
    const auto a = cut (pattern (1500)), b = cut (pattern (1500, 9));

    feed (table, { a[0] }, 1);
    feed (table, { b[0] }, 2);
    EXPECT_EQ (feed (table, { a[1] }, 1), pattern (1500));
    EXPECT_EQ (feed (table, { b[1] }, 2), pattern (1500, 9));
}

TEST (ReassemblyTable, DeliversNothingThatIsDamagedOrHasAGap)
{
    const auto whole = cut (pattern (100)).at (0);
    const auto parts = cut (pattern (3500));

    // In turn: a byte less than a header, a payload cut short, a message without its start, one
    // with a gap, and one whose parts come out of order, which is given up and not sorted. The
    // last two are well-formed datagrams with false numbers: the first announces no fragments at
    // all, the second announces one and is followed by another. The 3500 bytes make four parts.
    std::vector<std::vector<Bytes>> cases {
        { Bytes (whole.begin(), whole.begin() + 11) },
        { Bytes (whole.begin(), whole.end() - 1) },
        { parts[1], parts[2], parts[3] },
        { parts[0], parts[2], parts[3] },
        { parts[0], parts[2], parts[1], parts[3] },
        { makeDatagram (0, first, 0, pattern (1012)), makeDatagram (1, last, 0, {}) },
        { makeDatagram (1, first, 0, pattern (1012)), makeDatagram (1, last, 0, { 1 }) }
    };

    // Adds a case for each byte of the header, with a single bit of it flipped. The call makes a
    // list of one copy of the datagram and returns it, so the flip lands in the copy and leaves
    // the original whole for the next round.
    for (size_t i = 0; i < FragmentHeader::size; ++i)
        cases.emplace_back (1, whole).front()[i] ^= 0x10;

    for (size_t i = 0; i < cases.size(); ++i)
    {
        ReassemblyTable table;
        EXPECT_THAT (feed (table, cases[i]), testing::IsEmpty()) << i;
    }
}

TEST (ReassemblyTable, HoldsBoundedMemoryForABoundedTime)
{
    ReassemblyTable table;
    const auto largest = pattern (ReassemblyTable::maxBeaconBytes);
    // Read back from a real first fragment instead of worked out here, so that the test follows
    // the table's limit and the way cut() counts.
    const auto mostFragments =
        FragmentHeader::read (std::span (cut (largest).front()).first<FragmentHeader::size>()).getNumber();

    // Each of these announces the largest message and delivers one byte of it. The bound on the
    // bytes held below therefore fails if memory is set aside for what is announced and not for
    // what has arrived.
    for (std::uint16_t sequence = 0; sequence < 1000; ++sequence)
        feed (table, { makeDatagram (mostFragments, first, sequence, { 1 }) });

    EXPECT_EQ (table.getNumPartialMessages(), ReassemblyTable::maxPartialMessages);
    EXPECT_LT (table.getNumBytesHeld(), 10'000u);
    // A full table must still let a new message through, at the cost of unfinished ones. One byte
    // above the limit, on the next line, is refused.
    EXPECT_EQ (feed (table, cut (largest, 2000)), largest);
    EXPECT_THAT (feed (table, cut (pattern (ReassemblyTable::maxBeaconBytes + 1), 2001)), testing::IsEmpty());

    // The time is handed in, so that expiry can be tested without waiting for it.
    table.removeExpired (ReassemblyTable::Clock::now() + 3001ms);
    EXPECT_EQ (table.getNumPartialMessages(), 0u);

    // A beacon that announces more than the largest takes nothing at all.
    feed (table, { makeDatagram (mostFragments + 1, first, 0, Bytes (1012)) });
    EXPECT_EQ (table.getNumPartialMessages(), 0u);

    // As many of the largest as there may be unfinished, none of which ever ends, datagram by datagram in turn.
    const auto heapBefore = test::liveHeapBytes();
    std::size_t mostHeld = 0;

    // Stops one short of the number announced, so that no message is completed and let go. The
    // sequence runs in the inner loop, which makes all messages grow side by side; one after the
    // other, the table would reach its bound with a few long messages and many that had barely
    // begun.
    for (size_t index = 0; index + 1 < mostFragments; ++index)
    {
        for (std::uint16_t sequence = 0; sequence < ReassemblyTable::maxPartialMessages; ++sequence)
        {
            feed (table, { makeDatagram (index == 0 ? mostFragments : index, index == 0 ? first : middle, sequence,
                                         Bytes (FragmentHeader::maxPayloadSize)) });
            ASSERT_LE (table.getNumBytesHeld(), ReassemblyTable::maxPartialBytes);
            mostHeld = std::max (mostHeld, test::liveHeapBytes() - heapBefore);
        }
    }

    // Besides the payloads, each unfinished message is allowed 256 bytes for its bookkeeping.
    if (! roundsBlocksOfItsOwn)
        EXPECT_LT (mostHeld, ReassemblyTable::maxPartialBytes + ReassemblyTable::maxPartialMessages * 256);
}

TEST (BeaconHeader, ParsesAllButTheSenderAsAWholeParseWouldOrLeavesItToOne)
{
    auto sender = describe ("a", 2);
    sender.groups[makeGroup ("g").uuidHash] = makeGroup ("g");
    const auto ping = serialise (pingFrom (sender));

    Beacon join;
    *join.mutable_join()->mutable_group() = makeGroup ("g").toProto();
    const auto header = serialise (pingFrom (sender).header());
    Beacon_Header senderAlone;
    *senderAlone.mutable_src() = sender.toProto();
    auto withoutSender = pingFrom (sender);
    withoutSender.mutable_header()->clear_src();

    Beacon justPing;
    justPing.mutable_ping();
    const auto body = serialise (justPing), headerAlone = serialise (withoutSender.header()),
               description = serialise (sender.toProto());
    // A varint of five bytes carries 35 bits, so bit 32 still fits into the fifth. The cases below
    // show that a whole parse drops such bits from a tag but refuses a length that has them, and
    // parsing apart has to follow it in both.
    constexpr auto above32Bits = 1ull << 32;

    // Takes the tag and the length ready written, so that a case can write either in an odd way
    // while the contents stay valid.
    const auto withHeaderField = [&] (const Bytes& tag, const Bytes& length) {
        return joined ({ tag, length, header, body });
    };

    const auto withSenderField = [&] (const Bytes& tag, const Bytes& length) {
        return joined ({ field (headerTag, joined ({ headerAlone, tag, length, description })), body });
    };

    // The parser's default limit is 100 levels. The header is the first and the sender the second,
    // so 98 groups fit into the sender and 99 into the header.
    const auto withGroups = [&] (size_t depthInHeader, size_t depthInSender)
    {
        const auto senderField = field (senderTag, joined ({ description, nestedGroups (depthInSender) }));
        return joined (
            { field (headerTag, joined ({ headerAlone, nestedGroups (depthInHeader), senderField })), body });
    };

    // Name, bytes, whether they are taken apart, whether a whole parse reads them.
    const std::vector<std::tuple<std::string, Bytes, bool, bool>> cases {
        { "a ping", ping, true, true },
        { "a join with its header last", joined ({ serialise (join), field (headerTag, header) }), true, true },
        { "a sender named twice", joined ({ field (headerTag, joined ({ header, serialise (senderAlone) })) }), false,
          true },
        { "two headers", joined ({ ping, ping }), false, true },
        { "no sender", serialise (withoutSender), false, true },
        { "cut short", Bytes (ping.begin(), ping.end() - 1), false, false },

        { "a header tag in five bytes, with bits above the 32nd",
          withHeaderField (varint (headerTag | above32Bits, 5), varint (header.size())), true, true },
        { "a header length in five bytes", withHeaderField (varint (headerTag), varint (header.size(), 5)), true,
          true },
        { "a header length in six bytes", withHeaderField (varint (headerTag), varint (header.size(), 6)), false,
          false },
        { "a header length in five bytes, with bits above the 32nd",
          withHeaderField (varint (headerTag), varint (header.size() | above32Bits, 5)), false, false },
        { "a sender tag in five bytes", withSenderField (varint (senderTag, 5), varint (description.size())), true,
          true },
        { "a sender tag in six bytes", withSenderField (varint (senderTag, 6), varint (description.size())), false,
          false },
        { "a sender length in six bytes", withSenderField (varint (senderTag), varint (description.size(), 6)), false,
          false },
        { "a sender length in five bytes, with bits above the 32nd",
          withSenderField (varint (senderTag), varint (description.size() | above32Bits, 5)), false, false },

        { "groups 98 deep in the sender", withGroups (0, 98), true, true },
        { "groups 99 deep in the sender", withGroups (0, 99), true, false },
        { "groups 99 deep in the header", withGroups (99, 0), true, true },
        { "groups 100 deep in the header", withGroups (100, 0), false, false },
    };

    // Parsing apart may decline bytes that a whole parse reads, such as a sender that comes twice,
    // which protobuf merges into one. It may not read them differently. With groups 99 deep in the
    // sender it does succeed, as it does not look inside, and then parseSender() has to refuse,
    // counting the levels around the sender too.
    for (const auto& [name, bytes, isParsedApart, isBeacon] : cases)
    {
        Beacon whole, apart;
        EXPECT_EQ (whole.ParseFromArray (bytes.data(), (int) bytes.size()), isBeacon) << name;

        const auto senderBytes = parseAllButSender (bytes, apart);
        EXPECT_EQ (senderBytes.has_value(), isParsedApart) << name;

        if (! senderBytes.has_value())
            continue;

        EXPECT_EQ (parseSender (*senderBytes, *apart.mutable_header()->mutable_src()), isBeacon) << name;

        if (isBeacon)
            EXPECT_TRUE (google::protobuf::util::MessageDifferencer::Equals (whole, apart)) << name;
    }
}

TEST (KnownSenders, FindsOnlyTheBytesKeptAndHoldsBoundedMemory)
{
    KnownSenders senders;
    const auto description = std::make_shared<const EntityDescription> (describe ("a", 2));
    const Bytes bytes { 1, 2, 3 };
    senders.remember (bytes, { description, true });

    // Asserted, since the next line follows the pointer.
    ASSERT_NE (senders.find (bytes), nullptr);
    EXPECT_EQ (senders.find (bytes)->description, description);

    // A different last byte, a mere beginning and nothing at all. Anything less than a comparison
    // of all bytes could hand one sender's description to another.
    for (const auto& other : { Bytes { 1, 2, 4 }, Bytes { 1, 2 }, Bytes {} })
        EXPECT_EQ (senders.find (other), nullptr);

    Bytes last;

    // Four times as many as the cache may keep, so that older ones must go. Length and start both
    // follow the number, which makes the keys differ: 0 and 3000 both give one byte, but with the
    // values 0 and 239. The assignment inside the call keeps the newest key, which has to survive.
    for (size_t number = 0; number < 4 * KnownSenders::maxSenders; ++number)
        senders.remember (last = pattern (number % 3000 + 1, number), { description, false });

    EXPECT_LE (senders.getNumSenders(), KnownSenders::maxSenders);
    EXPECT_LE (senders.getNumBytesHeld(), KnownSenders::maxBytes);
    EXPECT_NE (senders.find (last), nullptr);

    // An entry that could not fit even into an empty cache is turned away, and must not push out
    // the others on the way.
    const Bytes huge (KnownSenders::maxBytes + 1, 0);
    senders.remember (huge, { description, true });
    EXPECT_EQ (senders.find (huge), nullptr);
    EXPECT_NE (senders.find (last), nullptr);
}

/** A description as a peer sends it and as discovery reads it back. */
struct SentDescription
{
    // The description is read from the message and not taken from the sender, so its strings,
    // lists and maps are allocated as they would be for a peer's beacon.
    explicit SentDescription (const proto::ipc::EntityDescriptionV2& message)
        : bytes (serialise (message)),
          description (std::make_shared<const EntityDescription> (EntityDescription::fromProto (message)))
    {}

    explicit SentDescription (const EntityDescription& sent) : SentDescription (sent.toProto()) {}

    Bytes bytes;
    std::shared_ptr<const EntityDescription> description;
};

TEST (KnownSenders, HoldNoMoreHeapThanTheyReckonAndTheirBoundWhateverTheSendersDescribe)
{
    using Message = proto::ipc::EntityDescriptionV2;

    // For freed blocks that the allocator keeps for reuse, which count as held.
    constexpr std::ptrdiff_t margin = 64 * 1024;
    const std::string longText (100, 'x');

    // Each shape changes the sender before it is turned into a message, or the message itself
    // where a description of ours could not say it. Each leans on another kind of storage, so that
    // a part missing from the reckoning shows up under its name.
    const std::vector<std::pair<std::string, std::function<void (EntityDescription&, Message&)>>> shapes {
        { "nothing more", [] (auto&, auto&) {} },
        { "endpoints that say nothing",
          [] (auto&, auto& message)
          {
              for (int endpoint = 0; endpoint < 300; ++endpoint)
                  message.add_endpoints();
          } },
        { "endpoints with long texts",
          [&] (auto& sender, auto&)
          {
              for (int endpoint = 0; endpoint < 20; ++endpoint)
                  sender.endpoints.push_back (std::make_shared<EndpointDescription> (
                      EndpointType::remote, longText, longText, Identity (HashedString (longText))));
          } },
        { "long texts",
          [&] (auto& sender, auto&)
          {
              for (int property = 0; property < 20; ++property)
                  sender.setProperty (longText + std::to_string (property), longText);
          } },
        { "lists",
          [&] (auto& sender, auto&)
          {
              sender.setProperty ("texts", std::vector (20, longText));
              sender.setProperty ("numbers", std::vector (100, 1.0f));
              sender.setProperty ("integers", std::vector (100, 1));
              sender.setProperty ("switches", std::vector (100, std::byte { 1 }));
          } },
        { "groups and leaderships",
          [&] (auto& sender, auto&)
          {
              for (int number = 0; number < 20; ++number)
              {
                  auto group = makeGroup (longText + std::to_string (number));
                  group.setProperty (Group::nameProperty, longText);
                  sender.groups[group.uuidHash] = group;
                  sender.leaderships[group.uuidHash] = { Timestamp(), group };
              }
          } },
    };

    for (const auto& [shape, addTo] : shapes)
    {
        for (const bool isAccepted : { true, false })
        {
            // What the cache does not keep of these is freed before the heap is measured.
            const auto heapBefore = (std::ptrdiff_t) test::liveHeapBytes();
            // Made after the heap is read and still alive when it is read again, so that the
            // cache's own tables count as growth as well.
            KnownSenders senders;
            std::weak_ptr<const EntityDescription> lastDescription;

            for (int number = 0; number < (int) (2 * KnownSenders::maxSenders); ++number)
            {
                const HashedString uuid ("sender " + std::to_string (number));
                auto sender = describe (uuid.text, uuid.hash);
                Message message;
                addTo (sender, message);
                // Merging appends to the lists that the message has already, so the empty
                // endpoints stay and the sender's fields join them.
                message.MergeFrom (sender.toProto());

                SentDescription sent (message);
                // Taken before the pointer is moved into the cache. After that nothing here keeps
                // the description alive, so the weak pointer tells whether the cache does.
                lastDescription = sent.description;
                senders.remember (sent.bytes, { std::move (sent.description), isAccepted });
            }

            const auto heapGrowth = (std::ptrdiff_t) test::liveHeapBytes() - heapBefore;
            const auto reckoned = (std::ptrdiff_t) senders.getNumBytesHeld();
            if (! roundsBlocksOfItsOwn)
                EXPECT_LE (heapGrowth, reckoned + margin) << shape << ", accepted " << isAccepted;

            EXPECT_LE (reckoned, (std::ptrdiff_t) KnownSenders::maxBytes) << shape << ", accepted " << isAccepted;

            // Of a sender turned away, only the verdict is worth keeping.
            EXPECT_EQ (lastDescription.expired(), ! isAccepted) << shape;
        }
    }
}

TEST (KnownSenders, KeepFindingTheCurrentSendersAfterABurstOfOthersAndWhileOthersComeAndGo)
{
    // There are 800 pings to hear, of which 760 must be found. The 16 peers and the second forms
    // of 8 of them have to be missed once, 24 in all, which leaves 16 misses to spare. A cache
    // that lost the older form at each of the nine changes would miss 88 and fail.
    constexpr int numPeers = 16, rounds = 50, pingsBetweenChanges = 5, othersPerRound = 64;
    constexpr double leastShareFound = 0.95;

    // Each in two forms, between which half of them change every few pings, as a peer does when its track is renamed.
    std::vector<std::array<SentDescription, 2>> peers;

    for (int number = 0; number < numPeers; ++number)
    {
        const HashedString uuid ("peer " + std::to_string (number));
        auto renamed = describe (uuid.text, uuid.hash);
        renamed.setProperty ("track", std::string ("Kick"));
        peers.push_back ({ SentDescription (describe (uuid.text, uuid.hash)), SentDescription (renamed) });
    }

    KnownSenders senders;

    // As discovery hears a sender: returns whether it was found.
    const auto hear = [&] (const SentDescription& sent, bool isAccepted)
    {
        if (senders.find (sent.bytes) != nullptr)
            return true;

        senders.remember (sent.bytes, { sent.description, isAccepted });
        return false;
    };

    // Of another program, each heard once.
    int numOthers = 0;

    const auto hearOthers = [&] (int count)
    {
        // The end is fixed before the count moves, and the count lives outside, so no name comes
        // twice in the whole test.
        for (const auto end = numOthers + count; numOthers < end; ++numOthers)
        {
            const HashedString uuid ("other " + std::to_string (numOthers));
            auto other = describe (uuid.text, uuid.hash);
            other.bundleId = "another";
            hear (SentDescription (other), false);
        }
    };

    // Fills the cache with senders that were turned away before the first peer is heard, so the
    // peers have to win their places from them.
    hearOthers ((int) KnownSenders::maxSenders);
    int numFound = 0;

    for (int round = 0; round < rounds; ++round)
    {
        for (int number = 0; number < numPeers; ++number)
        {
            // Odd peers use the first form in rounds 0 to 4, the second in 5 to 9, and so on; even
            // ones keep to the first. A form left after round 4 is heard again in round 10, when
            // 384 others have come in between.
            const auto form = number % 2 == 1 ? round / pingsBetweenChanges % 2 : 0;
            numFound += hear (peers[(size_t) number][(size_t) form], true);
        }

        hearOthers (othersPerRound);
    }

    EXPECT_GE ((double) numFound / (numPeers * rounds), leastShareFound);
}

TEST (DescriptionCost, CountsNoLessThanADescriptionHoldsOnTheHeapAndLittleMore)
{
    if (roundsBlocksOfItsOwn)
        GTEST_SKIP() << "the allocator is not one that the count is for";

    const auto withLists = [] (std::size_t length)
    {
        auto description = ours ("lists");
        description.setProperty ("texts", std::vector<std::string> (length, std::string (20, 't')));
        description.setProperty ("numbers", std::vector<int> (length, 1));
        description.setProperty ("switches", std::vector<std::byte> (length, std::byte (1)));
        return description.toProto();
    };

    // Each entry gets a name or hash of its own. Entries that shared one would fall together in
    // the maps of the description, and the case would measure a single entry. Hashes start at 1,
    // which keeps them apart from an unset field.
    const auto withEmpty = [] (auto addEntry)
    {
        auto message = ours ("empty entries").toProto();

        for (int entry = 0; entry < 1'000; ++entry)
            addEntry (message, entry);

        return message;
    };

    const std::vector<std::pair<std::string, proto::ipc::EntityDescriptionV2>> cases {
        { "ours", ours ("ours").toProto() },
        { "the largest genuine", largestGenuine ("largest").toProto() },
        { "empty endpoints", withEmptyEndpoints (ours ("endpoints"), 1'000) },
        { "empty properties", withEmpty ([] (auto& m, int i) { m.add_properties()->set_name (std::to_string (i)); }) },
        { "empty groups",
          withEmpty ([] (auto& m, int i) { m.add_groups()->mutable_identity()->set_uuid_hash (i + 1); }) },
        { "empty leaderships",
          withEmpty ([] (auto& m, int i) { m.add_leaderships()->mutable_group()->set_uuid_hash (i + 1); }) },
        { "lists", withLists (1'000) },
    };

    for (const auto& [name, message] : cases)
    {
        // Many, after one that fills what the allocator keeps at hand, so that this counts for little.
        constexpr int copies = 200;
        std::vector<std::unique_ptr<EntityDescription>> read;
        // Reserved before the heap is read, so that the list of pointers does not count towards
        // the descriptions.
        read.reserve (copies);
        std::ignore = EntityDescription::fromProto (message);

        const auto heapBefore = test::liveHeapBytes();

        for (int copy = 0; copy < copies; ++copy)
            read.push_back (std::make_unique<EntityDescription> (EntityDescription::fromProto (message)));

        // Includes the description object itself, as each copy is on the heap, and so the count
        // has to include it too. The upper bound matters as much as the lower: an inflated count
        // would turn genuine peers away.
        const auto held = (double) (test::liveHeapBytes() - heapBefore) / copies;
        const auto counted = (double) bytesHeldBy (*read.front());
        EXPECT_GE (counted, held) << name;
        EXPECT_LE (counted, held * 1.25) << name;
    }
}

TEST (NetworkServiceDiscovery, HearsTheLargestDescriptionsOfGenuinePeersAndIgnoresCostlierOnes)
{
    Peer hearer (describe ("hearer", 1));
    hearer->startThread();

    const auto joinWith = [] (const EntityDescription& sender, const Group& group)
    {
        auto beacon = pingFrom (sender);
        *beacon.mutable_join()->mutable_group() = group.toProto();
        return beacon;
    };

    auto longPath = ours ("a long path");
    longPath.executablePath = HashedString (std::string (maxDescriptionBytes, 'p'));

    auto largeGroup = makeGroup ("large");
    largeGroup.setProperty ("text", std::string (maxDescriptionBytes, 'g'));

    // Within the bound as parsed, and beyond it once read.
    auto emptyEndpoints = pingFrom (ours ("empty endpoints"));
    *emptyEndpoints.mutable_header()->mutable_src() = withEmptyEndpoints (ours ("empty endpoints"), 300);

    // Here the sender is modest and the cost lies in the second description, that of the group's
    // leader in the body, which has to be held to a bound as well.
    auto leader = pingFrom (ours ("a large leader"));
    auto& body = *leader.mutable_leader();
    *body.mutable_group() = makeGroup ("g").toProto();
    *body.mutable_group_leader() = withEmptyEndpoints (ours ("leader"), 300);

    const std::vector<Beacon> beacons { pingFrom (ours ("ours")),
                                        pingFrom (largestGenuine ("the largest genuine")),
                                        joinWith (ours ("ours"), makeGroup ("g")),
                                        pingFrom (longPath),
                                        emptyEndpoints,
                                        joinWith (ours ("ours"), largeGroup),
                                        leader };

    RawSender raw;
    const auto marker = pingFrom (describe ("marker", 2));

    // The marker follows each beacon, and its count must reach one more each time. That paces the
    // sending, and shows that the beacon before it has been dealt with even when it is meant to be
    // ignored.
    for (std::uint16_t sequence = 0; sequence < beacons.size(); ++sequence)
    {
        // One at a time, which the socket has room for.
        for (const auto& datagram : cut (serialise (beacons[sequence]), sequence))
            raw.send (datagram);

        raw.send (asDatagram (marker));
        ASSERT_TRUE (hearer.log.waitFor ("ping marker", sequence + 1));
    }

    std::vector<std::string> heard;
    std::ranges::copy_if (hearer.log.get(), std::back_inserter (heard),
                          [] (const auto& line) { return line != "ping marker"; });
    EXPECT_THAT (heard, ElementsAre ("ping ours", "ping the largest genuine", "join ours g"));
}

//==============================================================================
TEST (NetworkServiceDiscovery, HandsEachKindOfBeaconToItsCallback)
{
    // The sender's thread is not started, so it sends just what is called for here and the log can
    // be compared line by line.
    Peer hearer (describe ("hearer", 1)), sender (describe ("a", 2));
    const auto other = describe ("other", 3);
    const auto group = makeGroup ("g");
    hearer->startThread();

    // More than the 2024 bytes that two datagrams carry, and with the rest of the beacon still
    // within the 3036 of three. It is cleared afterwards, so that the later beacons are small
    // again.
    sender.description.setProperty ("needs three datagrams", std::string (2200, 'x'));
    sender->sendHello();
    sender.description.properties.clear();
    // Addressed to somebody else, as is the first CanDo below. The log has one line for each kind,
    // so these must not reach the callback.
    sender->sendWelcome (other);
    sender->sendWelcome (hearer.description);
    sender->sendPing();
    sender->sendJoin (group);
    sender->sendElect (group);
    sender->sendCanDo (other, group);
    sender->sendCanDo (hearer.description, group);
    sender->sendLeader (group, other, Timestamp (Ticks (123'456'789)));
    sender->sendLeave (group, true);
    sender->sendBye();

    ASSERT_TRUE (hearer.log.waitFor ("bye a"));
    EXPECT_THAT (hearer.log.get(), ElementsAre ("hello a", "welcome a", "ping a", "join a g", "elect a g", "canDo a g",
                                                "leader a g other 123456789", "leave a g 1", "bye a"));
}

// Guards against a cache that hands on a stale description. The order returns to earlier forms and
// repeats one at once, so each ping must bring the form just sent, whether it was read anew or
// found.
TEST (NetworkServiceDiscovery, HandsOnEachDescriptionAsItWasSentWhenASenderChangesItAndBack)
{
    Peer hearer (describe ("hearer", 1)), sender (describe ("a", 2));
    Log heard;
    hearer->onPing = [&] (const auto& from) { heard.add (from->groups.size(), from->properties.size()); };
    hearer->startThread();

    auto plain = sender.description, inTwoGroups = plain, withAProperty = plain;

    for (const auto& group : { makeGroup ("g"), makeGroup ("h") })
        inTwoGroups.groups[group.uuidHash] = group;

    withAProperty.setProperty ("track", std::string ("Kick"));
    std::vector<std::string> expected;

    for (const auto* next : { &plain, &inTwoGroups, &inTwoGroups, &plain, &withAProperty, &inTwoGroups })
    {
        {
            const juce::ScopedWriteLock lock (sender.lock);
            sender.description = *next;
        }

        // One at a time, since a datagram may overtake another.
        expected.push_back (std::to_string (next->groups.size()) + " " + std::to_string (next->properties.size()));
        sender->sendPing();
        // The same line may be expected more than once, so this waits for as many of it as have
        // been sent so far. Waiting for the first would let the fourth ping pass on the strength
        // of the first.
        ASSERT_TRUE (heard.waitFor (expected.back(), (int) std::ranges::count (expected, expected.back())));
    }

    EXPECT_EQ (heard.get(), expected);
}

TEST (NetworkServiceDiscovery, IgnoresStrangersOtherProtocolsAndOtherAddresses)
{
    Peer hearer (describe ("hearer", 1));
    hearer->startThread();

    // Each differs in one respect from a sender that would be heard, so that each check is tested
    // alone. The last one claims the hearer's own hash, as its own beacons would when they come
    // back to it.
    std::vector strangers (6, describe ("stranger", 2));
    strangers[0].kind = EntityKind::pluginView;
    strangers[1].wrapperType = "VST";
    strangers[2].bundleId = "another";
    strangers[3].processId += 1;
    strangers[4].ipAddress[3] = 2;
    strangers[5].uuidHash = hearer.description.uuidHash;

    RawSender raw;

    for (const auto& stranger : strangers)
        raw.send (asDatagram (pingFrom (stranger)));

    auto shout = pingFrom (describe ("shout", 2));
    shout.mutable_shout();
    raw.send (asDatagram (shout));
    // A space at the end is enough to make it another protocol. The next three differ in version,
    // in the address they are sent to and in the address they come from.
    raw.send (asDatagram (pingFrom (describe ("protocol", 2), "VEXA ")));
    raw.send (asDatagram (pingFrom (describe ("version", 2), "VEXA", 1)));
    raw.send (asDatagram (pingFrom (describe ("unicast", 2))), "127.0.0.1");
    RawSender ("127.0.0.2").send (asDatagram (pingFrom (describe ("elsewhere", 2))));
    raw.send (asDatagram (pingFrom (describe ("friend", 2))));

    ASSERT_TRUE (hearer.log.waitFor ("ping friend"));
    EXPECT_THAT (hearer.log.get(), ElementsAre ("ping friend"));
}

// The same limits as in the test of the parser, now through the socket. A length in six bytes and
// groups 99 deep must be dropped on whichever path the beacon takes, while five bytes and 98
// levels are heard.
TEST (NetworkServiceDiscovery, HearsABeaconOnlyWhereAWholeParseReadsIt)
{
    Peer hearer (describe ("hearer", 1));
    hearer->startThread();

    RawSender raw;
    raw.send (cut (oddPing (describe ("five", 2), 5, 0)).at (0));
    raw.send (cut (oddPing (describe ("six", 3), 6, 0)).at (0));
    raw.send (cut (oddPing (describe ("shallow", 4), 1, 98)).at (0));
    raw.send (cut (oddPing (describe ("deep", 5), 1, 99)).at (0));
    raw.send (asDatagram (pingFrom (describe ("friend", 6))));

    ASSERT_TRUE (hearer.log.waitFor ("ping friend"));
    EXPECT_THAT (hearer.log.get(), ElementsAre ("ping five", "ping shallow", "ping friend"));
}

TEST (NetworkServiceDiscovery, HoldsNoMoreForTheSendersItHasHeardThanItsCacheMay)
{
    constexpr int numSendersEach = 600, numEmptyEndpoints = 400;
    // For freed blocks that the allocator keeps for reuse, which count as held.
    constexpr std::ptrdiff_t margin = 256 * 1024;

    // Of our product and of another, each in two datagrams, with endpoints that cost three bytes each there and sixty
    // times as much on the heap.
    std::vector<std::vector<Bytes>> pings;

    // All pings are cut in advance, so that making them does not count as growth of the hearer.
    // The size of the list serves as sequence number, which keeps the fragments of different
    // beacons apart.
    for (int number = 0; number < numSendersEach; ++number)
    {
        for (const auto* product : { "bundle", "another" })
        {
            const HashedString uuid ("sender " + std::to_string (number));
            auto sender = describe (uuid.text, uuid.hash);
            sender.bundleId = product;
            auto ping = pingFrom (sender);

            for (int endpoint = 0; endpoint < numEmptyEndpoints; ++endpoint)
                ping.mutable_header()->mutable_src()->add_endpoints();

            pings.push_back (cut (serialise (ping), (std::uint16_t) pings.size()));
        }
    }

    // Before the hearer, whose thread still hears the markers sent last until the hearer goes.
    std::atomic<int> numMarkersHeard = 0;
    Peer hearer (describe ("hearer", 1));
    hearer->onPing = [&] (const auto& from) { numMarkersHeard += from->uuid == "marker" ? 1 : 0; };
    hearer->startThread();

    RawSender raw;
    const auto marker = asDatagram (pingFrom (describe ("marker", 2)));

    // Once the marker is heard, so is all that was sent before it. Sent again until then, since it may be lost.
    const auto hearMarker = [&]
    {
        const auto heardBefore = numMarkersHeard.load();

        return waitUntil (
            [&]
            {
                raw.send (marker);
                return numMarkersHeard > heardBefore;
            });
    };

    // Hearing one beacon first lets the hearer allocate what it needs but once, before the heap is
    // read.
    ASSERT_TRUE (hearMarker());
    const auto heapBefore = (std::ptrdiff_t) test::liveHeapBytes();

    for (size_t number = 0; number < pings.size(); ++number)
    {
        for (const auto& datagram : pings[number])
            raw.send (datagram);

        // A few at a time, which the socket has room for.
        if (number % 16 == 15)
            ASSERT_TRUE (hearMarker());
    }

    ASSERT_TRUE (hearMarker());
    const auto heapGrowth = (std::ptrdiff_t) test::liveHeapBytes() - heapBefore;
    EXPECT_LT (heapGrowth, (std::ptrdiff_t) KnownSenders::maxBytes + margin);
}

TEST (NetworkServiceDiscovery, HearsASenderItKnowsWithoutAllocatingForItsDescriptionHoweverMuchItSays)
{
    constexpr int numSendersEach = 128, rounds = 3;
    // The socket hands over the address of each datagram's sender as a text of its own.
    constexpr std::size_t mostAllocationsPerKnownSender = 1;

    auto settings = testSettings();
    settings.pingIntervalMs = 3'600'000; // What the hearer allocates for its own pings would count against others.
    Peer hearer (describe ("hearer", 1), settings), forger (describe ("forger", 2), settings);

    // Half of them say much more than the others, in one datagram still, since a beacon in several is put together on
    // the heap.
    std::vector<EntityDescription> senders;

    for (int number = 0; number < numSendersEach; ++number)
    {
        const HashedString plain ("plain " + std::to_string (number)), rich ("rich " + std::to_string (number));
        senders.push_back (describe (plain.text, plain.hash));
        // The reference holds because nothing more is added to the list in this round; the plain
        // sender has to go in before it.
        auto& sender = senders.emplace_back (describe (rich.text, rich.hash));
        sender.setProperty ("track", std::string ("Kick drum, close microphone"));

        for (int group = 0; group < 8; ++group)
            sender.groups.emplace (makeGroup (rich.text + " group " + std::to_string (group)).uuidHash,
                                   makeGroup (rich.text + " group " + std::to_string (group)));
    }

    // The last sender has three digits in its number and is rich, so its beacon is among the
    // longest. If it fits into one datagram, the others do.
    ASSERT_LT (serialise (pingFrom (senders.back())).size(), FragmentHeader::maxPayloadSize);

    // Counted on the hearer's thread, from the end of one callback to the end of the next.
    std::optional<test::AllocationCounter> sinceLastPing;
    std::vector<std::size_t> allocations;
    allocations.reserve (senders.size() * rounds + 1);
    std::atomic<std::size_t> numHeard = 0;

    hearer->onPing = [&] (const auto&)
    {
        // The count is read before anything else, and the counter starts again after the entry is
        // stored, so the list's own work falls outside. The number heard goes up last, since it
        // lets the test send the next ping.
        allocations.push_back (sinceLastPing.has_value() ? sinceLastPing->count() : 0);
        sinceLastPing.emplace();
        ++numHeard;
    };

    hearer->startThread();

    // One at a time, so that each count holds one ping and nothing else.
    const auto ping = [&] (const EntityDescription& sender)
    {
        {
            const juce::ScopedWriteLock lock (forger.lock);
            forger.description = sender;
        }

        const auto heardBefore = numHeard.load();
        forger->sendPing();
        return waitUntil ([&] { return numHeard > heardBefore; });
    };

    ASSERT_TRUE (ping (describe ("first", 3)));

    for (int round = 0; round < rounds; ++round)
        for (const auto& sender : senders)
            ASSERT_TRUE (ping (sender)) << sender.uuid;

    // Joins the thread that writes the list before it is read here.
    hearer->stopThread (-1);

    // The first round reads each sender, and shows that the counts see the hearer's work.
    const auto firstRound = std::span (allocations).subspan (1, senders.size());
    const auto laterRounds = std::span (allocations).subspan (1 + senders.size());
    EXPECT_GT (std::ranges::min (firstRound), mostAllocationsPerKnownSender);
    EXPECT_LE (std::ranges::max (laterRounds), mostAllocationsPerKnownSender);
}

TEST (NetworkServiceDiscovery, StopsWithoutWaitingAndWithOneByeAsItsLastWord)
{
    auto settings = testSettings();
    settings.pingIntervalMs = 3'600'000; // A thread that is not woken holds this test up for half an hour.

    Peer hearer (describe ("hearer", 1), settings), leaver (describe ("a", 2), settings);
    hearer->startThread();
    leaver->startThread();
    ASSERT_TRUE (hearer.log.waitFor ("ping a"));

    // Once told to exit, the leaver must not ping again, so the log may show just the one ping
    // from its start. The Bye comes from shutdown() and has to come once. The ping of another peer
    // then closes the log, after which anything late would be out of place.
    leaver->signalThreadShouldExit();
    leaver->sendPing();
    leaver->shutdown();
    Peer (describe ("end", 3))->sendPing();

    ASSERT_TRUE (hearer.log.waitFor ("ping end"));
    EXPECT_THAT (hearer.log.get(), ElementsAre ("hello a", "ping a", "bye a", "ping end"));

    // Here no Bye can come back to wake the thread.
    settings.sendAttempts = 0;
    Peer mute (describe ("mute", 4), settings);
    mute->startThread();
    hearer->sendPing();
    ASSERT_TRUE (mute.log.waitFor ("ping hearer"));
}

TEST (NetworkServiceDiscovery, KeepsPingingAndStopsUnderSteadyJunk)
{
    // Declared before the peers, so it is destroyed after them: they have to shut down while the
    // junk still pours in. Its destructor asks the thread to stop and joins it.
    const std::jthread flood (
        [] (std::stop_token stop)
        {
            RawSender raw;

            for (std::uint16_t sequence = 0; ! stop.stop_requested(); ++sequence)
            {
                // In turn: a message of no fragments; one that announces 16383, the most that 14
                // bits hold, and brings nothing; a middle without a beginning; and zeros of 1 to
                // 1500 bytes, some shorter than a header and some longer than a datagram of ours.
                raw.send (makeDatagram (0, first, sequence, Bytes (1012)));
                raw.send (makeDatagram (16383, first, sequence, {}));
                raw.send (makeDatagram (2, middle, (std::uint16_t) (sequence * 7), Bytes (10)));
                raw.send (Bytes (sequence % 1500u + 1));
                std::this_thread::sleep_for (200us);
            }
        });

    Peer hearer (describe ("hearer", 1)), pinger (describe ("a", 2));
    hearer->startThread();
    pinger->startThread();
    EXPECT_TRUE (hearer.log.waitFor ("ping a", 5));
}

//==============================================================================
void mutate (Bytes& bytes, std::mt19937& random)
{
    // Makes up to three edits, and none in a quarter of the calls. Cutting off the end keeps the
    // byte at the position, so at least one is left and the remainder below is not taken by zero.
    // Five of the eight draws flip a single bit, which leaves most of the structure readable and
    // so gets deeper into the parser than random bytes would.
    for (auto edits = random() % 4; edits > 0 && bytes.size() > 1; --edits)
    {
        const auto position = bytes.begin() + (std::ptrdiff_t) (random() % bytes.size());

        switch (random() % 8)
        {
            case 0: bytes.erase (position + 1, bytes.end()); break;
            case 1: bytes.insert (position, random() % 20, (std::uint8_t) random()); break;
            case 2: *position = (std::uint8_t) random(); break;
            default: *position ^= (std::uint8_t) (1 << random() % 7); break;
        }
    }
}

/** One of every kind, from a member and leader of the group. */
std::vector<Beacon> makeValidBeacons (const EntityDescription& addressee, const Group& group)
{
    auto sender = describe ("mutant", 500);
    sender.setProperty ("list", std::vector<float> (60, 1.0f));
    sender.groups[group.uuidHash] = group;
    sender.leaderships[group.uuidHash] = { Timestamp (Ticks (1)), group };

    auto ping = pingFrom (sender);
    *ping.mutable_header()->mutable_dst() = addressee.toProto();

    // The first stays a ping. The tests pick from the list by its size, so a further kind needs a
    // larger count here and a line below.
    std::vector beacons (9, ping);
    beacons[1].mutable_hello();
    beacons[2].mutable_welcome();
    beacons[3].mutable_bye();
    *beacons[4].mutable_join()->mutable_group() = group.toProto();
    *beacons[5].mutable_elect()->mutable_group() = group.toProto();
    *beacons[6].mutable_cando()->mutable_group() = group.toProto();
    *beacons[7].mutable_leave()->mutable_group() = group.toProto();
    beacons[7].mutable_leave()->set_new_leader_needed (true);
    *beacons[8].mutable_leader()->mutable_group() = group.toProto();
    *beacons[8].mutable_leader()->mutable_group_leader() = sender.toProto();
    // The largest value that fits, to try what the receiver does with times at the end of the
    // range.
    beacons[8].mutable_leader()->set_election_result_time (std::numeric_limits<std::int64_t>::max());
    return beacons;
}

/** Mostly in as few bytes as it takes, else in up to ten, or in five with bits above the 32nd. */
Bytes oddVarint (std::uint64_t value, std::mt19937& random)
{
    switch (random() % 8)
    {
        // Adds 1 to 7 at bit 32, which are the three topmost bits that five bytes can carry. A tag
        // survives that and a length does not.
        case 0: return varint (value | (std::uint64_t) (1 + random() % 7) << 32, 5);
        case 1:
        case 2: return varint (value, 1 + random() % 10);
        default: return varint (value);
    }
}

/** Writes the tags and lengths of the header and its sender in odd ways, at times with groups nested nearly as deep as
    a parse allows, and puts the header first or last. */
Bytes serialiseOddly (const Beacon& beacon, std::mt19937& random)
{
    auto rest = beacon;
    rest.clear_header();
    auto headerAlone = beacon.header();
    headerAlone.clear_src();

    // One in sixteen gets groups, 96 to 101 deep. That lies on both sides of the limits, which are
    // 98 within the sender and 99 within the header.
    const auto groups = [&] { return random() % 16 == 0 ? nestedGroups (96 + random() % 6) : Bytes {}; };
    const auto description = joined ({ serialise (beacon.header().src()), groups() });
    // Built from the inside out, as each length can be written once its contents are complete.
    // Elements in braces are evaluated from left to right, so the random numbers are drawn in a
    // fixed order and a seed gives the same bytes again.
    const auto header = joined ({ groups(), serialise (headerAlone), oddVarint (senderTag, random),
                                  oddVarint (description.size(), random), description });
    const auto headerField = joined ({ oddVarint (headerTag, random), oddVarint (header.size(), random), header });

    return random() % 4 == 0 ? joined ({ serialise (rest), headerField }) : joined ({ headerField, serialise (rest) });
}

TEST (HostileBytes, MutatedDatagramsLeaveAManagerWorking)
{
    const google::protobuf::LogSilencer complaintsAboutUtf8;
    std::mt19937 random (5670);

    auto group = makeGroup ("g");
    group.setProperty (Group::nameProperty, std::string ("Drums"));

    Node victim (describe ("victim", 400));
    victim->joinGroup (group);

    const auto beacons = makeValidBeacons (victim->getOwnDescription(), group);
    RawSender raw;

    for (std::uint16_t sequence = 0; sequence < 5000; ++sequence)
    {
        // Edits made before the cut get valid checksums and so reach the parser and the manager.
        // The edits to single datagrams further down mostly try the checks on the fragments
        // instead.
        auto bytes = serialise (beacons[random() % beacons.size()]);
        mutate (bytes, random);

        for (auto& datagram : cut (bytes, sequence))
        {
            if (random() % 8 == 0)
                mutate (datagram, random);

            raw.send (datagram);
        }

        // Without pauses, the socket would drop most of them unread.
        if (sequence % 10 == 0)
            std::this_thread::sleep_for (2ms);
    }

    Node newcomer (describe ("newcomer", 600));
    // Shows that some of the mutants got through, without which the survival of the victim would
    // mean little. The newcomer then proves that it still hears and is heard.
    EXPECT_TRUE (victim.log.waitFor ("added mutant"));
    EXPECT_TRUE (waitUntil (
        [&] { return victim->findEntity (newcomer.description) && newcomer->findEntity (victim.description); }));
    EXPECT_NO_THROW (victim->findGroupByName ("absent"));
    // Whatever texts and numbers the mutants have left in the state, it must still be readable
    // from its own bytes.
    EXPECT_TRUE (proto::state::ServiceDiscoveryV2().ParseFromString (victim->getState().SerializeAsString()));
}

TEST (BeaconHeader, AgreesWithAWholeParseOnMutatedBeacons)
{
    const google::protobuf::LogSilencer complaintsAboutUtf8;
    std::mt19937 random (2026);
    const auto beacons = makeValidBeacons (describe ("addressee", 1), makeGroup ("g"));
    int numTakenApart = 0, numAcceptedOnlyApart = 0, numRejectedOnlyApart = 0, numReadDifferently = 0;

    for (int i = 0; i < 5000; ++i)
    {
        auto bytes = serialiseOddly (beacons[random() % beacons.size()], random);

        if (random() % 2 == 0)
            mutate (bytes, random);

        Beacon whole, apart;
        const auto isBeacon = whole.ParseFromArray (bytes.data(), (int) bytes.size());
        const auto senderBytes = parseAllButSender (bytes, apart);

        // What is not taken apart is left to a whole parse, so the two cannot disagree on it.
        if (! senderBytes.has_value())
            continue;

        ++numTakenApart;
        const auto isRead = parseSender (*senderBytes, *apart.mutable_header()->mutable_src());
        numAcceptedOnlyApart += isRead && ! isBeacon;
        numRejectedOnlyApart += isBeacon && ! isRead;
        // Compared as bytes, which covers the unknown fields and groups that both have kept.
        numReadDifferently += isRead && isBeacon && apart.SerializeAsString() != whole.SerializeAsString();
    }

    EXPECT_EQ (numAcceptedOnlyApart, 0);
    EXPECT_EQ (numRejectedOnlyApart, 0);
    EXPECT_EQ (numReadDifferently, 0);

    // Else the comparison would say little.
    EXPECT_GT (numTakenApart, 1500);
}
} // namespace
} // namespace vexa::network
