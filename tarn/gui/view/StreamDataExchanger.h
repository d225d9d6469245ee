#pragma once

#include "vexa/view/ViewLinkBase.h"

#include <atomic>
#include <cstring>

namespace tarn
{
/** Reads the frames of one of the processor's streams while the view is linked, and remembers the last one. That gives
    way to the default frame after more than maxEmptyReads reads in a row have found nothing.

    Frame::Packet is the array that travels, and Frame::fromPacket() makes a frame of it.
*/
template <typename Frame, std::size_t maxEmptyReads>
class StreamDataExchanger final : public vexa::ViewLinkBase
{
public:
    StreamDataExchanger (vexa::ViewLinkBase& parent, const vexa::StreamSpecConstants& spec)
        : ViewLinkBase ("StreamDataExchanger", parent),
          subscription (registerTrackedStreamSubscription (
              spec,
              [this] { subscriptionLock.enter(); },
              [this] { subscriptionLock.exit(); },
              [this] (std::size_t, const vexa::stream::PreparePayload*) { waitingForPrepare = false; },
              [] {}))
    {}

    ~StreamDataExchanger() override { detachAll(); }

    /** Takes the oldest waiting packet, if there is one. Never waits. One thread only. */
    const Frame& read()
    {
        if (takePacket())
        {
            emptyReads = 0;
        }
        else if (++emptyReads > maxEmptyReads)
        {
            latest = {};
            emptyReads = 0;
        }

        return latest;
    }

private:
    bool takePacket()
    {
        const juce::SpinLock::ScopedTryLockType scopedLock (subscriptionLock);

        if (waitingForPrepare || ! scopedLock.isLocked() || subscription == nullptr)
            return false;

        const auto packet = subscription->readPackets();

        if (! packet.has_value())
            return false;

        typename Frame::Packet values;
        const auto isWhole = packet->size == sizeof (values);

        if (isWhole)
        {
            std::memcpy (values.data(), packet->data, sizeof (values));
            latest = Frame::fromPacket (values);
        }

        if (packet->release != nullptr)
            packet->release (packet->releaseContext);

        return isWhole;
    }

    Frame latest {};
    std::atomic<bool> waitingForPrepare { true };
    juce::SpinLock subscriptionLock;
    const SubscriptionSlot& subscription;
    std::size_t emptyReads = 0;
};
} // namespace tarn
