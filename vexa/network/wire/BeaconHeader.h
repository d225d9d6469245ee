#pragma once

#include "vexa/proto/ForwardDeclarations.h"

#include <cstdint>
#include <optional>
#include <span>

namespace vexa::network
{
/** Writes the name and the version of our protocol. */
void stampBeaconHeader (proto::ipc::Beacon_Header& header);

/** Whether the header names exactly that protocol and version. */
bool isValidBeaconHeader (const proto::ipc::Beacon_Header& header);

/** Parses a serialised beacon into an empty one, all but the description of its sender, and returns the bytes of that
    description, which stay within the given ones. Parse those with parseSender.

    Returns nothing, leaving the beacon in any state, where the header or its sender is absent or appears more than
    once, or where the bytes are not a beacon. Parse those whole, which settles them as before.
*/
std::optional<std::span<const std::uint8_t>> parseAllButSender (std::span<const std::uint8_t> bytes,
                                                                proto::ipc::Beacon& beacon);

/** Parses the description of a beacon's sender from the bytes that parseAllButSender returned, as deep within the
    beacon as it lies, so that it fails where a parse of the whole beacon would.
*/
bool parseSender (std::span<const std::uint8_t> bytes, proto::ipc::EntityDescriptionV2& sender);
} // namespace vexa::network
