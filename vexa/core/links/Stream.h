#pragma once

#include "vexa/core/links/StreamSpecs.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace vexa::stream
{
/** Base of whatever a producer tells its consumers along with the packet size. */
struct PreparePayload
{
    virtual ~PreparePayload() = default;
};

/** One packet, valid until the next read from its subscription. */
struct Packet
{
    const std::byte* data = nullptr;
    std::size_t size = 0;

    /** Unless this is null, the consumer calls it with releaseContext when it has finished with the data. */
    void (*release) (void*) = nullptr;
    void* releaseContext = nullptr;
};

/** The processor's end of the streams. */
class Producer
{
public:
    using PayloadProvider = std::function<std::unique_ptr<PreparePayload>()>;

    virtual ~Producer() = default;

    /** Audio thread. The packet is dropped if nobody listens or the consumer lags. */
    virtual void push (std::string_view streamId, std::span<const std::byte> packet) = 0;

    /** Any thread. */
    virtual bool hasSubscriber (std::string_view streamId) = 0;

    virtual void setPreparePayloadProvider (std::string_view streamId, PayloadProvider provider) = 0;

    /** Announces the size in bytes of the packets to come. Allocates; nothing may push or read meanwhile. */
    virtual void prepare (std::string_view streamId, std::size_t packetSize) = 0;
};

/** A view's end of the streams. */
class Consumer
{
public:
    /** Lasts until it is destroyed. One thread at a time may read from it. */
    class Subscription
    {
    public:
        virtual ~Subscription() = default;

        virtual std::size_t getNumWaitingPackets() const = 0;

        /** Takes the oldest unread packet, if there is one. A reader that fell behind gets the newest instead. */
        virtual std::optional<Packet> readPackets() = 0;

        virtual const StreamSpecConstants& getSpec() const = 0;
    };

    /** The payload may be null, and lives only for the call. */
    using PrepareHandler = std::function<void (std::size_t packetSize, const PreparePayload* payload)>;
    using DataHandler = std::function<void()>;

    virtual ~Consumer() = default;

    /** Message thread. Returns null if the link carries no streams.

        @param onPrepared  called at once if the stream has been prepared, and whenever it is prepared again
        @param onData      for links that announce their packets; the in-memory stream is polled and never calls it
    */
    virtual std::unique_ptr<Subscription>
    subscribe (const StreamSpecConstants& spec, PrepareHandler onPrepared, DataHandler onData) = 0;
};
} // namespace vexa::stream
