#pragma once

namespace vexa::network
{
/** One pending gRPC operation, and the tag by which a completion queue reports it.

    An event is made with new and deletes itself, so whoever takes it from a queue calls it once and then forgets it.
*/
class AsyncGRPCEvent
{
public:
    virtual ~AsyncGRPCEvent() = default;

    /** @param cancelled  true if all that is left to do is to clean up */
    virtual void handleEvent (bool cancelled) = 0;

    /** The event behind a tag that a queue has handed back. */
    static AsyncGRPCEvent& fromTag (void* tag) noexcept { return *static_cast<AsyncGRPCEvent*> (tag); }

protected:
    void* asTag() noexcept { return this; }
};
} // namespace vexa::network
