#pragma once

#include "vexa/core/threading/AtomicList.h"

#include <map>
#include <string_view>

namespace vexa
{
namespace MemoryViewParameterHelpers
{
/** Is told, on the restoring thread, before and after a saved state's parameter values are applied. */
class Listener
{
public:
    virtual ~Listener() = default;

    virtual void parameterRestoreStarted() = 0;
    virtual void parameterRestoreFinished() = 0;
};
} // namespace MemoryViewParameterHelpers

/** Maps between the host's parameter indices and our ids. It is filled with the processor and only read afterwards. */
class ParameterIdRegistry
{
public:
    /** The id has to outlive the registry, as that of a spec does. */
    void add (std::string_view id, int hostIndex);

    /** Gives the parameter the index after the highest so far. */
    void append (std::string_view id) { add (id, highestIndex + 1); }

    /** The parameter's host index, or -1 if it isn't registered. */
    int getProcessorId (std::string_view id) const noexcept;

    /** Throws std::out_of_range if no parameter has the index. */
    std::string_view getParameterId (int hostIndex) const { return idByHostIndex.at (hostIndex); }

    bool contains (int hostIndex) const noexcept { return idByHostIndex.contains (hostIndex); }

    AtomicList<MemoryViewParameterHelpers::Listener*> restoreListeners;

private:
    std::map<int, std::string_view> idByHostIndex;
    std::map<std::string_view, int> hostIndexById;
    int highestIndex = -1;
};
} // namespace vexa
