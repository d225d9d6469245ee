#pragma once

#include "vexa/core/links/EndpointLink.h"

#include <juce_core/juce_core.h>

namespace vexa
{
/** The second base of every link that can break: its listeners, and the means to break it. */
class LinkBase
{
public:
    virtual ~LinkBase() = default;

    /** The link may have been destroyed by the time this returns. */
    virtual void breakLink() = 0;

protected:
    /** Ignores null, and a listener that is there already. */
    void addLinkListener (EndpointLink::Listener* listener);
    void removeLinkListener (EndpointLink::Listener* listener);

    /** Both go from the newest listener to the oldest, and stop if one of them destroys the link.
        They return false if that has happened. */
    bool notifyBreaking (EndpointLink& link) { return notify (&EndpointLink::Listener::endpointLinkBreaking, link); }
    bool notifyBroken (EndpointLink& link) { return notify (&EndpointLink::Listener::endpointLinkBroken, link); }

private:
    bool notify (void (EndpointLink::Listener::*callback) (EndpointLink&), EndpointLink& link);

    juce::Array<EndpointLink::Listener*> listeners;

    JUCE_DECLARE_WEAK_REFERENCEABLE (LinkBase)
};
} // namespace vexa
