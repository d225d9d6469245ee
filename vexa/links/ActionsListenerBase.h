#pragma once

#include "vexa/core/links/Actions.h"
#include "vexa/core/links/CallbackTable.h"

#include <memory>

namespace vexa::link_helpers
{
/** The handler table behind every ActionsReceiver. Any thread but the audio thread. */
class ActionsListenerBase
{
public:
    using HandlerTable = CallbackTable<ActionArguments>;

    explicit ActionsListenerBase (LinkSide receivingSide) : side (receivingSide) {}

    /** Waits for a handler that is running on another thread. */
    ~ActionsListenerBase() { handlers->clear(); }

    ActionsListenerBase (const ActionsListenerBase&) = delete;
    ActionsListenerBase& operator= (const ActionsListenerBase&) = delete;

    /** Ignores an action that is not the product's, or not for this side. */
    void registerHandler (std::string_view id, std::string owner, ActionsReceiver::Handler handler);
    void unregisterHandler (std::string_view id, const std::string& owner);

    /** Calls the action's handlers on this thread, in the order in which they registered. */
    void dispatchAction (std::string_view id, const ActionArguments& arguments);

    /** For a delivery that may outlive the receiver. A juce::WeakReference won't do, since the host may delete a
        processor on one thread while the delivery runs on another. */
    std::weak_ptr<HandlerTable> getHandlerTable() const noexcept { return handlers; }

    const LinkSide side;

private:
    const std::shared_ptr<HandlerTable> handlers = std::make_shared<HandlerTable>();
};
} // namespace vexa::link_helpers
