#pragma once

#include "vexa/core/ValueVariant.h"
#include "vexa/core/links/ActionSpecs.h"

#include <functional>
#include <type_traits>
#include <utility>

namespace vexa
{
using ActionArguments = std::vector<ValueVariant>;

/** Sends actions to the far side of a link. */
class ActionsSender
{
public:
    explicit ActionsSender (LinkSide sendingSide) noexcept : side (sendingSide) {}
    virtual ~ActionsSender() = default;

    /** Returns before any handler has run. Allocates, so not for the audio thread. */
    virtual void issueAction (std::string_view id, ActionArguments arguments) = 0;

    /** Does nothing if the action is not this side's to send. */
    template <typename... Arguments>
    void issueAction (const ActionSpecConstants<Arguments...>& spec, std::type_identity_t<Arguments>... arguments)
    {
        if (isOpenTo (spec.senderSide, side))
            issueAction (spec.id, ActionArguments { ValueVariant (std::move (arguments))... });
    }

    const LinkSide side;
};

/** Where handlers for the actions of the far side are registered. They run on the message thread. */
class ActionsReceiver
{
public:
    using Handler = std::function<void (const ActionArguments&)>;

    virtual ~ActionsReceiver() = default;

    /** @param owner  the key by which the handler is unregistered; use each key once per action */
    virtual void registerHandler (std::string_view id, std::string owner, Handler handler) = 0;
    virtual void unregisterHandler (std::string_view id, const std::string& owner) = 0;

    /** Registers a function that takes the action's arguments one by one. When they arrive, one of the wrong type
        throws std::bad_variant_access and a missing one std::out_of_range. */
    template <typename... Arguments, typename Function>
    void registerHandler (const ActionSpecConstants<Arguments...>& spec, std::string owner, Function function)
    {
        registerHandler (spec.id, std::move (owner),
                         [function = std::move (function)] (const ActionArguments& arguments) mutable
                         { unpack<Arguments...> (function, arguments, std::index_sequence_for<Arguments...>()); });
    }

private:
    template <typename... Arguments, typename Function, std::size_t... index>
    static void unpack (Function& function, const ActionArguments& arguments, std::index_sequence<index...>)
    {
        function (std::get<Arguments> (arguments.at (index))...);
    }
};
} // namespace vexa
