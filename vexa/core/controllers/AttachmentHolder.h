#pragma once

#include "vexa/core/links/Actions.h"
#include "vexa/core/links/ParameterLink.h"
#include "vexa/core/links/Resources.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace vexa
{
class ControllerBase;

/** What a controller can reach of the processor. */
class EndpointResourceHolder
{
public:
    virtual ~EndpointResourceHolder() = default;

    virtual ParameterLink& getParameters() = 0;
    virtual Resources::Listener& getResourcesListener() = 0;
    virtual ActionsReceiver& getActionsReceiver() = 0;
};

/** Keeps what an object needs of the processor, so that the object never has to know whether a link is there.

    Each need is declared once, usually in a constructor, as a pair of functions that install it on an endpoint and
    remove it again. Declaring never installs: that waits for the next ControllerBase::attach().

    Takes no lock, so one tree of holders belongs to one thread at a time.
*/
class AttachmentHolder
{
public:
    /** A child in the tree. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void attach (EndpointResourceHolder& endpoint) = 0;
        virtual void detach (EndpointResourceHolder& endpoint, bool clear) = 0;
    };

    using EndpointFunction = std::function<void (EndpointResourceHolder&)>;

    struct TrackedEntry
    {
        EndpointFunction attach, detach;
        bool attached = false;
    };

    virtual ~AttachmentHolder() = default;

    AttachmentHolder (const AttachmentHolder&) = delete;
    AttachmentHolder& operator= (const AttachmentHolder&) = delete;

    const std::string& getControllerName() const noexcept { return controllerName; }

    /** Removes and forgets the registrations of the whole tree that this holder is part of. */
    virtual void detachAll() = 0;

    /** Declares a need that none of the functions below covers. */
    void registerTrackedEntry (EndpointFunction install, EndpointFunction remove);

    /** On every attach, the listener is given the current value of each parameter, and from then on its changes. */
    template <typename... Specs>
    void registerTrackedParameterListeners (ParameterListener* listener, const Specs&... specs)
    {
        trackParameters (listener, { specs.id... });
    }

    /** On every attach, the callback is given the current value, and from then on its changes on the message thread. */
    template <typename T, typename Callback>
    void registerTrackedResourceListener (const ResourceSpecConstants<T>& spec, Callback callback)
    {
        const auto key = makeRegistrationKey();

        registerTrackedEntry (
            [spec, key, callback = std::move (callback)] (EndpointResourceHolder& endpoint)
            {
                if (auto& resources = endpoint.getResourcesListener(); isOpenTo (spec.side, resources.side))
                    resources.registerListener (spec, key, callback);
            },
            [id = spec.id, key] (EndpointResourceHolder& endpoint)
            { endpoint.getResourcesListener().unregisterResourceListener (id, key); });
    }

    /** The handler takes the action's arguments one by one, on the message thread. */
    template <typename Handler, typename... Arguments>
    void registerTrackedActionHandler (const ActionSpecConstants<Arguments...>& spec, Handler handler)
    {
        const auto key = makeRegistrationKey();

        registerTrackedEntry ([spec, key, handler = std::move (handler)] (EndpointResourceHolder& endpoint)
                              { endpoint.getActionsReceiver().registerHandler (spec, key, handler); },
                              [id = spec.id, key] (EndpointResourceHolder& endpoint)
                              { endpoint.getActionsReceiver().unregisterHandler (id, key); });
    }

protected:
    explicit AttachmentHolder (std::string name) : controllerName (std::move (name)) {}

    void attachEntries (EndpointResourceHolder& endpoint);

    /** @param endpoint  null if it has gone, and taken what was installed with it */
    void detachEntries (EndpointResourceHolder* endpoint, bool clear);

private:
    void trackParameters (ParameterListener* listener, std::vector<std::string_view> ids);

    /** Names are not unique, for two editors of one processor have the same ones. This key is. */
    std::string makeRegistrationKey() const;

    // A deque, because an installer may register further entries while it runs.
    std::deque<TrackedEntry> trackedEntries;
    std::string controllerName;
};
} // namespace vexa
