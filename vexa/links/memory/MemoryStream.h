#pragma once

#include "vexa/core/links/Stream.h"

#include <vector>

namespace vexa
{
/** Carries the product's streams from a processor to one view in the same process.

    One thread pushes, without locking or allocating, and one reads. A slow reader loses packets rather than holding up
    the audio. Each stream has one subscriber, the latest. An unknown stream id throws std::out_of_range.
*/
class MemoryStream final : public stream::Producer, public stream::Consumer
{
public:
    /** How many unread packets a stream holds. */
    static constexpr std::size_t capacity = 32;

    MemoryStream();
    ~MemoryStream() override;

    /** A packet of another size than the prepared one is cut, or filled up with zeros. */
    void push (std::string_view streamId, std::span<const std::byte> packet) override;

    bool hasSubscriber (std::string_view streamId) override;
    void setPreparePayloadProvider (std::string_view streamId, PayloadProvider provider) override;

    /** Drops unread packets. */
    void prepare (std::string_view streamId, std::size_t packetSize) override;

    /** The subscription may outlive this object. */
    std::unique_ptr<Consumer::Subscription>
    subscribe (const StreamSpecConstants& spec, PrepareHandler onPrepared, DataHandler onData) override;

private:
    struct Stream;
    class Subscription;

    const std::shared_ptr<Stream>& findStream (std::string_view streamId) const;

    std::vector<std::shared_ptr<Stream>> streams;
};
} // namespace vexa
