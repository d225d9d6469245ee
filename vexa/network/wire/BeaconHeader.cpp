#include "vexa/network/wire/BeaconHeader.h"

#include "vexa/proto/vexa_ipc_ServiceDiscovery.pb.h"

#include <google/protobuf/wire_format_lite.h>

namespace vexa::network
{
namespace
{
using google::protobuf::internal::WireFormatLite;
using google::protobuf::io::CodedInputStream;
using Bytes = std::span<const std::uint8_t>;

constexpr auto protocolName = "VEXA";
constexpr std::uint32_t protocolVersion = 2;

/** How many messages deep the beacon's fields, those of its header and those of its sender lie. */
constexpr int beaconDepth = 0, headerDepth = 1, senderDepth = 2;

/** Where a length-delimited field lies: from its tag to its end, with its contents in between. */
struct FieldBytes
{
    Bytes whole, contents;
};

/** Reads a tag or a length as the generated parsers do, which take no more than five bytes for either. */
std::optional<std::uint64_t> readTagOrLength (CodedInputStream& input)
{
    constexpr int maxSize = 5;
    const auto start = input.CurrentPosition();
    std::uint64_t value = 0;

    if (! input.ReadVarint64 (&value) || input.CurrentPosition() - start > maxSize)
        return {};

    return value;
}

/** The one field of this number in a message, if it is length-delimited and the bytes hold nothing but fields. */
std::optional<FieldBytes> findOnlyField (Bytes message, int fieldNumber)
{
    CodedInputStream input (message.data(), (int) message.size());
    std::optional<FieldBytes> found;

    for (auto start = input.CurrentPosition(); input.CurrentPosition() < (int) message.size();
         start = input.CurrentPosition())
    {
        const auto fullTag = readTagOrLength (input);

        // A tag keeps only its low 32 bits, here as in a whole parse.
        const auto tag = (std::uint32_t) fullTag.value_or (0);

        if (tag == 0)
            return {};

        if (WireFormatLite::GetTagFieldNumber (tag) != fieldNumber)
        {
            if (! WireFormatLite::SkipField (&input, tag))
                return {};

            continue;
        }

        if (found.has_value() || WireFormatLite::GetTagWireType (tag) != WireFormatLite::WIRETYPE_LENGTH_DELIMITED)
            return {};

        const auto length = readTagOrLength (input);
        const auto contentsStart = (size_t) input.CurrentPosition();

        if (! length.has_value() || *length > message.size() - contentsStart)
            return {};

        input.Skip ((int) *length);
        found = FieldBytes { message.subspan ((size_t) start, (size_t) input.CurrentPosition() - (size_t) start),
                             message.subspan (contentsStart, (size_t) *length) };
    }

    return found;
}

/** The bytes of a message before and after one of its fields. */
std::array<Bytes, 2> around (Bytes message, Bytes field)
{
    const auto before = (size_t) (field.data() - message.data());
    return { message.first (before), message.subspan (before + field.size()) };
}

/** Merges bytes that lie so many messages deep within a beacon, with no more room to nest than they have there. */
bool mergeFrom (google::protobuf::MessageLite& message, Bytes bytes, int depth)
{
    CodedInputStream input (bytes.data(), (int) bytes.size());
    input.SetRecursionLimit (CodedInputStream::GetDefaultRecursionLimit() - depth);
    return message.MergeFromCodedStream (&input) && input.ConsumedEntireMessage();
}
} // namespace

void stampBeaconHeader (proto::ipc::Beacon_Header& header)
{
    header.set_protocol (protocolName);
    header.set_version (protocolVersion);
}

bool isValidBeaconHeader (const proto::ipc::Beacon_Header& header)
{
    return header.protocol() == protocolName && header.version() == protocolVersion;
}

std::optional<Bytes> parseAllButSender (Bytes bytes, proto::ipc::Beacon& beacon)
{
    const auto header = findOnlyField (bytes, proto::ipc::Beacon::kHeaderFieldNumber);
    const auto sender = header.has_value()
                            ? findOnlyField (header->contents, proto::ipc::Beacon_Header::kSrcFieldNumber)
                            : std::nullopt;

    if (! sender.has_value())
        return {};

    // A message reads the same from its fields in any order, so the parts around a field make the whole without it.
    for (const auto part : around (bytes, header->whole))
        if (! mergeFrom (beacon, part, beaconDepth))
            return {};

    for (const auto part : around (header->contents, sender->whole))
        if (! mergeFrom (*beacon.mutable_header(), part, headerDepth))
            return {};

    return sender->contents;
}

bool parseSender (Bytes bytes, proto::ipc::EntityDescriptionV2& sender)
{
    sender.Clear();
    return mergeFrom (sender, bytes, senderDepth);
}
} // namespace vexa::network
