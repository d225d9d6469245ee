#pragma once

#include "vexa/core/links/ParameterLink.h"
#include "vexa/core/threading/AtomicList.h"

#include <map>

namespace vexa::link_helpers
{
/** The listeners of a ParameterLink, in one list for each of the product's parameters.

    Notifying neither locks nor allocates, and calls the newest listener first. An id that is not one of the product's
    throws std::out_of_range.
*/
class ParameterListenerTable
{
public:
    ParameterListenerTable();

    void add (ParameterLink::Ids ids, ParameterListener* listener);

    /** Waits until no other thread is calling the listener. */
    void remove (ParameterLink::Ids ids, ParameterListener* listener);

    void notifyValueChanged (std::string_view id, const ParameterValue& value);

    /** Reads the value anew for each listener. */
    void notifyValueChanged (std::string_view id, const ParameterLink& source);

    void notifyGestureBegin (std::string_view id);
    void notifyGestureEnd (std::string_view id);

private:
    std::map<std::string_view, AtomicList<ParameterListener*>> listenersById;
};
} // namespace vexa::link_helpers
