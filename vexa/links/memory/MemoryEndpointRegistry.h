#pragma once

#include "vexa/links/Endpoint.h"

#include <memory>

/** Where the processors of this process publish their in-memory endpoints, by address. It keeps none of them alive.
    Any thread but the audio thread. */
namespace vexa::MemoryEndpointRegistry
{
/** An address that is taken stays with the endpoint that has it. */
void add (const std::shared_ptr<Endpoint>& endpoint);

void remove (const Endpoint& endpoint);

/** Null if no live endpoint has that address. */
std::shared_ptr<Endpoint> find (const EndpointDescription& description);
} // namespace vexa::MemoryEndpointRegistry
