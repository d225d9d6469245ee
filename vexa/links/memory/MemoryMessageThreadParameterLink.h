#pragma once

#include "vexa/core/parameters/ParameterIdRegistry.h"
#include "vexa/core/threading/LastSeenMessageThread.h"
#include "vexa/core/threading/MessageThreadExecutionQueue.h"
#include "vexa/links/memory/MemoryParameterLink.h"

#include <cstdint>

namespace vexa
{
namespace detail
{
/** Carries no value, so that the changes of one parameter collapse and the newest value is read on arrival. */
struct MemoryParameterChangeMessage
{
    enum class Kind : std::int32_t
    {
        valueChanged,
        gestureBegan,
        gestureEnded
    };

    bool operator== (const MemoryParameterChangeMessage&) const = default;

    /** The parameter's host index. */
    std::int32_t index = -1;
    Kind kind = Kind::valueChanged;
};
} // namespace detail

/** A processor's parameters as one view sees them: its listeners are only ever called on the message thread, at once if
    the change was made there, and otherwise through a queue. The changes of a state restore arrive together. */
class MemoryMessageThreadParameterLink final : public MemoryParameterLink,
                                               public MessageThreadExecutionQueue<detail::MemoryParameterChangeMessage>,
                                               public MemoryViewParameterHelpers::Listener
{
public:
    /** Message thread. */
    MemoryMessageThreadParameterLink (auto_generated::Parameters& parameterSet, ParameterIdRegistry& registry);

    /** Changes that are still waiting are dropped. */
    ~MemoryMessageThreadParameterLink() override;

    void parameterGestureBegan (std::string_view id) override;
    void parameterGestureEnded (std::string_view id) override;
    void parameterValueChanged (std::string_view id, const ParameterValue& value) override;

    void parameterRestoreStarted() override { setTimerAutoStart (false); }
    void parameterRestoreFinished() override { setTimerAutoStart (true); }

private:
    using Message = detail::MemoryParameterChangeMessage;

    void processItem (Message message) override;

    ParameterIdRegistry& parameterIdRegistry;
    LastSeenMessageThread messageThread;
};
} // namespace vexa
