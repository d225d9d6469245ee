/*
 * Gives each identity of the process a slot in one shared list, and derives its election time-out
 * from the slot's position. Each method that touches the slots holds the lock.
 */
#include "vexa/network/IdentityRegistry.h"

#include <algorithm>

namespace vexa::network
{
namespace
{
constexpr std::chrono::milliseconds firstElectionTimeout { 100 }, timeoutStepPerSlot { 10 };
}

IdentityRegistry& IdentityRegistry::getInstance()
{
    static IdentityRegistry registry;
    return registry;
}

std::chrono::milliseconds IdentityRegistry::registerLocalIdentity (const Identity& identity)
{
    const juce::ScopedLock scopedLock (lock);
    auto slot = std::ranges::find (slots, identity);

    // Reusing a freed slot keeps the list, and with it the time-outs, from growing as entities
    // come and go.
    if (slot == slots.end())
        slot = std::ranges::find_if (slots, &Identity::isNobody);

    if (slot == slots.end())
        slot = slots.emplace (slot);

    *slot = identity;
    // Slot 0 gets 100 ms and slot 3 gets 130 ms.
    return firstElectionTimeout + timeoutStepPerSlot * (slot - slots.begin());
}

void IdentityRegistry::replaceIdentity (const Identity& previous, const Identity& replacement)
{
    const juce::ScopedLock scopedLock (lock);

    if (const auto slot = std::ranges::find (slots, previous); slot != slots.end())
        *slot = replacement;
}

bool IdentityRegistry::contains (const Identity& identity) const
{
    const juce::ScopedLock scopedLock (lock);
    // Free slots hold nobody, so a search for nobody could otherwise succeed.
    return ! identity.isNobody() && std::ranges::find (slots, identity) != slots.end();
}
} // namespace vexa::network
