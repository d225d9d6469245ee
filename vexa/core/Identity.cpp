/*
 * Makes identities from an already hashed UUID or a random one.
 */
#include "vexa/core/Identity.h"

#include <juce_core/juce_core.h>

namespace vexa
{
Identity::Identity (HashedString hashedUuid, Timestamp creationTime)
    : uuid (std::move (hashedUuid.text)),
      uuidHash (hashedUuid.hash),
      timestamp (creationTime)
{}

Identity Identity::createRandom()
{
    // The dashed spelling is what gets hashed, so another spelling would be another identity.
    return Identity (HashedString (juce::Uuid().toDashedString().toStdString()));
}
} // namespace vexa
