#pragma once

#include "vexa/links/ActionsListenerBase.h"

#include <mutex>
#include <vector>

namespace vexa
{
/** Receives the actions of MemoryActionsSenders. It may be destroyed while some are on their way. */
class MemoryActionsReceiver final : public ActionsReceiver, public link_helpers::ActionsListenerBase
{
public:
    using ActionsListenerBase::ActionsListenerBase;
    using ActionsReceiver::registerHandler;

    void registerHandler (std::string_view id, std::string owner, Handler handler) override;
    void unregisterHandler (std::string_view id, const std::string& owner) override;
};

/** Posts actions to the message thread, where they arrive in the order they were issued. Any thread. */
class MemoryActionsSender final : public ActionsSender
{
public:
    using ActionsSender::ActionsSender;
    using ActionsSender::issueAction;

    /** Reaches those receivers that are added now and still exist then. */
    void issueAction (std::string_view id, ActionArguments arguments) override;

    /** A receiver has to be removed before it is destroyed. */
    void addReceiver (MemoryActionsReceiver* receiver);
    void removeReceiver (MemoryActionsReceiver* receiver);

private:
    std::mutex receiversMutex;
    std::vector<MemoryActionsReceiver*> receivers;
};
} // namespace vexa
