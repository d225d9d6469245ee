#pragma once

#include "vexa/proto/ForwardDeclarations.h"

namespace vexa::network
{
/** Writes the name and the version of our protocol. */
void stampBeaconHeader (proto::ipc::Beacon_Header& header);

/** Whether the header names exactly that protocol and version. */
bool isValidBeaconHeader (const proto::ipc::Beacon_Header& header);
} // namespace vexa::network
