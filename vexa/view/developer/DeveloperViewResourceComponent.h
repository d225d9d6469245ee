#pragma once

#include "vexa/view/developer/DeveloperViewComponent.h"

namespace vexa
{
/** Each of a processor's resources, with its latest value and the number of updates since the view was opened. */
class DeveloperViewResourceComponent : public DeveloperViewComponent
{
public:
    DeveloperViewResourceComponent (EntityBuilder&& builder, const EntityDescription& processor, SetWindowTitle);

private:
    class ResourceComponent;
};
} // namespace vexa
