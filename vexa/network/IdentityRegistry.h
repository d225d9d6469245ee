#pragma once

#include "vexa/core/Identity.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace vexa::network
{
/** The identities of this process's entities. Each has a slot, which staggers the ends of their elections so that
    those who start one together finish one after another. Any thread.
*/
class IdentityRegistry
{
public:
    static IdentityRegistry& getInstance();

    /** Takes the slot that the identity has already, or else the lowest free one. Returns that slot's election
     * time-out. */
    std::chrono::milliseconds registerLocalIdentity (const Identity& identity);

    void releaseLocalIdentity (const Identity& identity) { replaceIdentity (identity, Identity::nobody()); }

    /** Hands a slot on. Does nothing if the previous identity has none. */
    void replaceIdentity (const Identity& previous, const Identity& replacement);

    bool contains (const Identity& identity) const;

private:
    juce::CriticalSection lock;

    /** Nobody stands in a free slot. */
    std::vector<Identity> slots;
};

/** Whether a live entity of this process, with a discovery manager, has the identity. */
inline bool isLocalIdentity (const Identity& identity)
{
    return IdentityRegistry::getInstance().contains (identity);
}
} // namespace vexa::network
