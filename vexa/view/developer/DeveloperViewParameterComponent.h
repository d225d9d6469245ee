#pragma once

#include "vexa/view/developer/DeveloperViewComponent.h"

namespace vexa
{
/** A control for each of a processor's parameters, those that the host cannot automate included. */
class DeveloperViewParameterComponent : public DeveloperViewComponent
{
public:
    DeveloperViewParameterComponent (EntityBuilder&& builder, const EntityDescription& processor, SetWindowTitle);

private:
    class ParameterComponent;
};
} // namespace vexa
