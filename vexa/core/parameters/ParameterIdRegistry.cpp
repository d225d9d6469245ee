#include "vexa/core/parameters/ParameterIdRegistry.h"

#include <algorithm>

namespace vexa
{
void ParameterIdRegistry::add (std::string_view id, int hostIndex)
{
    idByHostIndex[hostIndex] = id;
    hostIndexById[id] = hostIndex;
    highestIndex = std::max (highestIndex, hostIndex);
}

int ParameterIdRegistry::getProcessorId (std::string_view id) const noexcept
{
    const auto found = hostIndexById.find (id);
    return found != hostIndexById.end() ? found->second : -1;
}
} // namespace vexa
