/*
 * Decides which entities discovery lets through. A description passes matches() when all six lists
 * accept it, each held against one field, and forProcessor() fills five of them from a processor's
 * description and format name.
 */
#include "vexa/network/EntityFilter.h"

#include <algorithm>

namespace vexa::network
{
namespace
{
template <typename Value, typename Equal = std::equal_to<>>
bool accepts (const std::vector<Value>& list, const Value& value, Equal equal = {})
{
    return list.empty() || std::ranges::any_of (list, [&] (const Value& entry) { return equal (entry, value); });
}

bool isSameIPv4Address (const IPAddress& a, const IPAddress& b)
{
    // Only the first four bytes are compared, so two addresses that differ further on still count
    // as equal.
    return std::equal (a.begin(), a.begin() + 4, b.begin());
}
} // namespace

EntityFilter EntityFilter::forProcessor (const EntityDescription& processor, std::string_view wrapperTypeName)
{
    // The path list stays empty, so a processor matches whatever its executable path is.
    return { .wrapperTypeHashes = { HashedString::hashOf (wrapperTypeName) },
             .bundleIdHashes = { HashedString::hashOf (processor.bundleId.text) },
             .kinds = { EntityKind::pluginProcessorMainController },
             .addresses = { processor.ipAddress },
             .processIds = { processor.processId },
             .executablePathHashes = {} };
}

bool EntityFilter::matches (const EntityDescription& entity) const
{
    return accepts (wrapperTypeHashes, entity.wrapperType.hash) && accepts (bundleIdHashes, entity.bundleId.hash)
           && accepts (kinds, entity.kind) && accepts (addresses, entity.ipAddress, isSameIPv4Address)
           && accepts (processIds, entity.processId) && accepts (executablePathHashes, entity.executablePath.hash);
}
} // namespace vexa::network
