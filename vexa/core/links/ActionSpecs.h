#pragma once

#include "vexa/core/links/LinkSide.h"

#include <string>
#include <string_view>
#include <vector>

namespace vexa
{
/** Describes a named call that one side of a link issues and the other handles. */
struct ActionSpec
{
    /** Whether a receiver on the given side may handle the action of that id. */
    constexpr bool matches (std::string_view actionId, LinkSide side) const noexcept
    {
        return actionId == id && isOpenTo (receiverSide, side);
    }

    std::string_view id;
    LinkSide senderSide = LinkSide::any;
    LinkSide receiverSide = LinkSide::any;
    int reserved = 1;
};

/** An ActionSpec that also fixes the types of the arguments, so that sender and handler cannot disagree. */
template <typename... Arguments>
struct ActionSpecConstants : ActionSpec
{};

namespace auto_generated::actions
{
/** Carries the fields of one notification; the last is its id. */
inline constexpr ActionSpecConstants<std::string,
                                     std::string,
                                     std::string,
                                     std::vector<std::string>,
                                     std::string,
                                     std::string,
                                     std::string,
                                     int,
                                     int,
                                     std::string,
                                     int>
    enqueueNotification { { "notifications::enqueue_notification", LinkSide::processor, LinkSide::view } };

/** Carries the id of the notification that the user has answered. */
inline constexpr ActionSpecConstants<int> confirmNotification { { "notifications::confirm_notification", LinkSide::view,
                                                                  LinkSide::processor } };

inline constexpr ActionSpec all[] { enqueueNotification, confirmNotification };

/** Calls a generic function with each of them, types and all. */
template <typename Visitor>
void forEachActionSpec (Visitor&& visit)
{
    visit (enqueueNotification);
    visit (confirmNotification);
}
} // namespace auto_generated::actions

namespace network
{
/** Whether the id names one of the product's actions, and a receiver on the given side may handle it. */
constexpr bool isRelayedNotificationAction (std::string_view actionId, LinkSide side) noexcept
{
    for (const auto& spec : auto_generated::actions::all)
        if (spec.matches (actionId, side))
            return true;

    return false;
}
} // namespace network
} // namespace vexa
