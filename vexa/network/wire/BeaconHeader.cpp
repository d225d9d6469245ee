#include "vexa/network/wire/BeaconHeader.h"

#include "vexa/proto/vexa_ipc_ServiceDiscovery.pb.h"

namespace vexa::network
{
namespace
{
constexpr auto protocolName = "VEXA";
constexpr std::uint32_t protocolVersion = 2;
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
} // namespace vexa::network
