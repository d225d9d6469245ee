/*
 * Carries packets of bytes from a pushing thread to a reading one through a ring of blocks for
 * each stream. push fills the next block and raises writeCount; readPackets copies a block out and
 * raises readCount. Nothing is written until a stream has both a subscriber and a packet size. The
 * subscriber learns that size from prepare, or from subscribe if the stream was prepared earlier.
 * prepare replaces the blocks without a lock, so neither push nor readPackets may run during it.
 */
#include "vexa/links/memory/MemoryStream.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace vexa
{
/** A ring of packets. The counters only grow, and wrap together; a packet's block is its number modulo the capacity. */
struct MemoryStream::Stream
{
    static constexpr std::size_t cacheLineSize = 64;

    explicit Stream (const StreamSpecConstants& streamSpec) : spec (streamSpec) {}

    std::span<std::byte> getBlock (std::uint32_t packetNumber) noexcept
    {
        // With packets of 100 bytes, packet 35 lies in block 3, at bytes 300 to 399. The capacity
        // has to divide 2^32, as 32 does, or the blocks would fall out of step when the counters
        // wrap.
        return std::span (blocks).subspan ((packetNumber % capacity) * packetSize, packetSize);
    }

    void notifyPrepared() const;

    const StreamSpecConstants spec;
    std::vector<std::byte> blocks;
    std::size_t packetSize = 0;
    PayloadProvider payloadProvider;
    std::atomic<Subscription*> subscriber { nullptr };

    // Each counter has a cache line of its own, so that the pushing and the reading thread don't
    // slow each other down by writing to a shared one.
    alignas (cacheLineSize) std::atomic<std::uint32_t> writeCount { 0 };
    alignas (cacheLineSize) std::atomic<std::uint32_t> readCount { 0 };
};

class MemoryStream::Subscription final : public stream::Consumer::Subscription
{
public:
    Subscription (std::shared_ptr<Stream> streamToRead, PrepareHandler prepareHandler)
        : source (std::move (streamToRead)),
          onPrepared (std::move (prepareHandler))
    {
        // Takes the place of an earlier subscription, which gets no more calls to prepared.
        source->subscriber = this;
    }

    ~Subscription() override
    {
        auto* self = this;
        // Clears the pointer only if it is still ours. When a newer subscription has taken over,
        // destroying the older one must not cut it off.
        source->subscriber.compare_exchange_strong (self, nullptr);
    }

    // Unsigned subtraction stays right across the wrap: 2 written and 4294967294 read gives 4.
    std::size_t getNumWaitingPackets() const override { return source->writeCount - source->readCount; }

    std::optional<stream::Packet> readPackets() override
    {
        // Pairs with the release in push, so that the bytes of each packet counted here are
        // visible.
        const auto written = source->writeCount.load (std::memory_order_acquire);
        auto next = source->readCount.load (std::memory_order_relaxed);

        if (next == written)
            return std::nullopt;

        // A full ring means that we have fallen behind, and that what waits is stale.
        if (written - next >= capacity)
            next = written - 1;

        // The caller gets a copy, because the audio thread may refill the block as soon as it has been counted as read.
        const auto block = source->getBlock (next);
        lastPacket.assign (block.begin(), block.end());
        // Release, so that push sees the block as free only after it has been copied. After a full
        // ring, with 40 written and 8 read, packet 39 is returned and readCount becomes 40, which
        // skips 31 packets.
        source->readCount.store (next + 1, std::memory_order_release);

        return stream::Packet { lastPacket.data(), lastPacket.size() };
    }

    const StreamSpecConstants& getSpec() const override { return source->spec; }

    void prepared (std::size_t packetSize, const stream::PreparePayload* payload)
    {
        // Room is made here, so that reading packets of this size needs no further allocation.
        lastPacket.reserve (packetSize);

        if (onPrepared != nullptr)
            onPrepared (packetSize, payload);
    }

private:
    // Shared, so that the ring survives for this subscription when the MemoryStream goes first.
    const std::shared_ptr<Stream> source;
    const PrepareHandler onPrepared;
    std::vector<std::byte> lastPacket;
};

void MemoryStream::Stream::notifyPrepared() const
{
    // Not prepared yet; prepare will call this again once the size is known.
    if (packetSize == 0)
        return;

    const auto payload = payloadProvider != nullptr ? payloadProvider() : nullptr;

    // The payload is held here only until the call returns, so a handler must not keep the
    // pointer.
    if (auto* current = subscriber.load())
        current->prepared (packetSize, payload.get());
}

//==============================================================================
MemoryStream::MemoryStream()
{
    // The list is filled here and not changed afterwards, so findStream can search it without a
    // lock.
    for (const auto& spec : auto_generated::streams::all)
        streams.push_back (std::make_shared<Stream> (spec));
}

MemoryStream::~MemoryStream() = default;

void MemoryStream::push (std::string_view streamId, std::span<const std::byte> packet)
{
    auto& target = *findStream (streamId);

    if (target.subscriber.load() == nullptr || target.packetSize == 0)
        return;

    const auto next = target.writeCount.load (std::memory_order_relaxed);

    // Full, so the new packet is dropped and unread blocks stay untouched. Acquire pairs with the
    // reader's release, which shows that it has finished copying.
    if (next - target.readCount.load (std::memory_order_acquire) >= capacity)
        return;

    const auto block = target.getBlock (next);
    const auto endOfData = std::copy_n (packet.begin(), std::min (packet.size(), block.size()), block.begin());
    // Also wipes what an older packet left in the block. In a block of 256 bytes, a packet of 200
    // is followed by 56 zeros, and one of 300 loses its last 44 bytes.
    std::fill (endOfData, block.end(), std::byte {});

    // Published last, so that the reader never sees a packet that is half written.
    target.writeCount.store (next + 1, std::memory_order_release);
}

bool MemoryStream::hasSubscriber (std::string_view streamId)
{
    return findStream (streamId)->subscriber.load() != nullptr;
}

void MemoryStream::setPreparePayloadProvider (std::string_view streamId, PayloadProvider provider)
{
    // Only stored; it is called at the next prepare or subscribe.
    findStream (streamId)->payloadProvider = std::move (provider);
}

void MemoryStream::prepare (std::string_view streamId, std::size_t packetSize)
{
    auto& target = *findStream (streamId);

    target.blocks.assign (capacity * packetSize, std::byte {});
    target.packetSize = packetSize;
    // The reader catches up with the writer instead of both going back to zero, so nothing from
    // before the resize counts as unread.
    target.readCount = target.writeCount.load();
    target.notifyPrepared();
}

std::unique_ptr<stream::Consumer::Subscription>
MemoryStream::subscribe (const StreamSpecConstants& spec, PrepareHandler onPrepared, DataHandler)
{
    const auto& source = findStream (spec.id);

    auto subscription = std::make_unique<Subscription> (source, std::move (onPrepared));
    // The constructor has already registered the subscription, so on a prepared stream onPrepared
    // runs before the caller receives the result.
    source->notifyPrepared();
    return subscription;
}

const std::shared_ptr<MemoryStream::Stream>& MemoryStream::findStream (std::string_view streamId) const
{
    for (const auto& candidate : streams)
        if (candidate->spec.id == streamId)
            return candidate;

    throw std::out_of_range ("StreamMap: No stream with ID " + std::string (streamId));
}
} // namespace vexa
