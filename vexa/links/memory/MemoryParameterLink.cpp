/*
 * Gives controllers access to parameter instances by id and passes on what those instances report.
 * Values and gestures go directly to the instance. In the other direction the link listens to
 * every instance, and its callbacks hand each change to the listenerTable, which holds the
 * controllers' listeners.
 */
#include "vexa/links/memory/MemoryParameterLink.h"

namespace vexa
{
MemoryParameterLink::MemoryParameterLink (auto_generated::Parameters& parameterSet)
    : MemoryParameterLink (parameterSet, NotYetListening())
{
    startListening();
}

// Leaves startListening to the subclass. While this constructor runs, virtual calls still end in
// this class, so a callback would miss the subclass's overrides.
MemoryParameterLink::MemoryParameterLink (auto_generated::Parameters& parameterSet, NotYetListening)
    : parameters (parameterSet)
{}

MemoryParameterLink::~MemoryParameterLink()
{
    // A second round if a subclass has already stopped listening, so removeListener has to accept
    // a listener that is not registered.
    stopListening();
}

void MemoryParameterLink::startListening()
{
    for (const auto& [id, instance] : parameters.instancesById)
        instance->addListener (this);
}

void MemoryParameterLink::stopListening()
{
    for (const auto& [id, instance] : parameters.instancesById)
        instance->removeListener (this);
}

void MemoryParameterLink::setValue (std::string_view id, ParameterValue value)
{
    // An unknown id is ignored here, whereas getValue, which has nothing to return for it, throws
    // from at. The instance gets a pointer to this call's own copy and must not keep it.
    if (auto* instance = parameters.find (id))
        instance->setValue (&value);
}

ParameterValue MemoryParameterLink::getValue (std::string_view id) const
{
    return parameters.instancesById.at (id)->getValue();
}

void MemoryParameterLink::addListener (Ids ids, ParameterListener* listener)
{
    listenerTable.add (ids, listener);
}

void MemoryParameterLink::removeListener (Ids ids, ParameterListener* listener)
{
    listenerTable.remove (ids, listener);
}

const ParameterValueConversionModel& MemoryParameterLink::getValueConversionModel (std::string_view id) const
{
    // Needs a known id, and a parameter that has a conversion model.
    return *parameters.instancesById.at (id)->getValueConversionModel();
}

void MemoryParameterLink::notifyGesture (std::string_view id, ParameterGestureHint hint)
{
    if (auto* instance = parameters.find (id))
        instance->notifyGesture (hint);
}

ParameterInstanceBase* MemoryParameterLink::getParameterInstance (std::string_view id) const
{
    return parameters.find (id);
}

void MemoryParameterLink::parameterGestureBegan (std::string_view id)
{
    listenerTable.notifyGestureBegin (id);
}

void MemoryParameterLink::parameterGestureEnded (std::string_view id)
{
    listenerTable.notifyGestureEnd (id);
}

void MemoryParameterLink::parameterValueChanged (std::string_view id, const ParameterValue& value)
{
    listenerTable.notifyValueChanged (id, value);
}
} // namespace vexa
