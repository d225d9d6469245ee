/*
 * Routes value changes and gestures to the listeners registered for a parameter id. The
 * constructor creates all the lists up front, and the other methods only look them up with at(),
 * so the map's structure stays fixed while notifications read it.
 */
#include "vexa/links/ParameterListenerTable.h"

#include "vexa/core/parameters/ParameterSpecs.h"

namespace vexa::link_helpers
{
ParameterListenerTable::ParameterListenerTable()
{
    // The map's keys are views, so the text behind spec.id has to outlive the table.
    auto_generated::forEachParameterSpec ([this] (const auto& spec) { listenersById.try_emplace (spec.id); });
}

void ParameterListenerTable::add (ParameterLink::Ids ids, ParameterListener* listener)
{
    for (const auto id : ids)
        listenersById.at (id).push (listener);
}

void ParameterListenerTable::remove (ParameterLink::Ids ids, ParameterListener* listener)
{
    for (const auto id : ids)
        listenersById.at (id).remove (listener);
}

void ParameterListenerTable::notifyValueChanged (std::string_view id, const ParameterValue& value)
{
    listenersById.at (id).forEach ([&] (auto* listener) { listener->parameterValueChanged (id, value); });
}

void ParameterListenerTable::notifyValueChanged (std::string_view id, const ParameterLink& source)
{
    // The source is read inside the lambda, so an id without listeners costs no getValue call.
    listenersById.at (id).forEach ([&] (auto* listener)
                                   { listener->parameterValueChanged (id, source.getValue (id)); });
}

void ParameterListenerTable::notifyGestureBegin (std::string_view id)
{
    listenersById.at (id).forEach ([id] (auto* listener) { listener->parameterGestureBegan (id); });
}

void ParameterListenerTable::notifyGestureEnd (std::string_view id)
{
    listenersById.at (id).forEach ([id] (auto* listener) { listener->parameterGestureEnded (id); });
}
} // namespace vexa::link_helpers
