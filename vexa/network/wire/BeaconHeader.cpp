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

/** Where a length-delimited field lies: from its tag to its end, with its contents in between. */
struct FieldBytes
{
    Bytes whole, contents;
};

/** The one field of this number in a message, if it is length-delimited and the bytes hold nothing but fields. */
std::optional<FieldBytes> findOnlyField (Bytes message, int fieldNumber)
{
    CodedInputStream input (message.data(), (int) message.size());
    std::optional<FieldBytes> found;

    for (auto start = input.CurrentPosition(); input.CurrentPosition() < (int) message.size();
         start = input.CurrentPosition())
    {
        const auto tag = input.ReadTag();

        if (tag == 0)
            return {};

        if (WireFormatLite::GetTagFieldNumber (tag) != fieldNumber)
        {
            if (! WireFormatLite::SkipField (&input, tag))
                return {};

            continue;
        }

        std::uint32_t length = 0;

        if (found.has_value() || WireFormatLite::GetTagWireType (tag) != WireFormatLite::WIRETYPE_LENGTH_DELIMITED
            || ! input.ReadVarint32 (&length))
            return {};

        const auto contentsStart = input.CurrentPosition();

        if (! input.Skip ((int) length))
            return {};

        found = FieldBytes { message.subspan ((size_t) start, (size_t) (input.CurrentPosition() - start)),
                             message.subspan ((size_t) contentsStart, length) };
    }

    return found;
}

/** The bytes of a message before and after one of its fields. */
std::array<Bytes, 2> around (Bytes message, Bytes field)
{
    const auto before = (size_t) (field.data() - message.data());
    return { message.first (before), message.subspan (before + field.size()) };
}

bool mergeFrom (google::protobuf::MessageLite& message, Bytes bytes)
{
    CodedInputStream input (bytes.data(), (int) bytes.size());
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
        if (! mergeFrom (beacon, part))
            return {};

    for (const auto part : around (header->contents, sender->whole))
        if (! mergeFrom (*beacon.mutable_header(), part))
            return {};

    return sender->contents;
}
} // namespace vexa::network
