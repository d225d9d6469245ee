/*
 * Keeps a link's listeners free of nulls and duplicates, and calls them so that a callback may
 * remove listeners or destroy the link.
 */
#include "vexa/links/LinkBase.h"

#include <algorithm>

namespace vexa
{
void LinkBase::addLinkListener (EndpointLink::Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void LinkBase::removeLinkListener (EndpointLink::Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

bool LinkBase::notify (void (EndpointLink::Listener::*callback) (EndpointLink&), EndpointLink& link)
{
    const juce::WeakReference<LinkBase> self (this);

    // Allows for a list that shrinks: if i is 4 and the callback leaves 2 listeners, min (4, 2) -
    // 1 goes on at 1.
    for (auto i = listeners.size() - 1; i >= 0; i = std::min (i, listeners.size()) - 1)
    {
        (listeners[i]->*callback) (link);

        if (self == nullptr)
            return false;
    }

    return true;
}
} // namespace vexa
