/*
 * Filters registrations by action id and receiving side, then leaves storage, removal and calls to
 * a shared handler table.
 */
#include "vexa/links/ActionsListenerBase.h"

namespace vexa::link_helpers
{
void ActionsListenerBase::registerHandler (std::string_view id, std::string owner, ActionsReceiver::Handler handler)
{
    if (network::isRelayedNotificationAction (id, side))
        handlers->add (id, std::move (owner), std::move (handler));
}

void ActionsListenerBase::unregisterHandler (std::string_view id, const std::string& owner)
{
    handlers->remove (id, owner);
}

void ActionsListenerBase::dispatchAction (std::string_view id, const ActionArguments& arguments)
{
    // This copy of the shared_ptr keeps the table alive until call() returns, even if the
    // receiver's own reference is gone by then.
    const auto table = handlers; // a handler may destroy the receiver
    table->call (id, arguments);
}
} // namespace vexa::link_helpers
