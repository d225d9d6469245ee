#pragma once

#include "vexa/core/EntityDescription.h"

namespace vexa::network
{
/** Which of the entities that discovery hears from are accepted. An empty list accepts any value. */
struct EntityFilter
{
    /** Accepts the processors of the same product and plug-in format in the same process. A processor and its editor
        both use this, so that no one ever finds an editor.

        @param wrapperTypeName  as juce::AudioProcessor::getWrapperTypeDescription() gives it
    */
    static EntityFilter forProcessor (const EntityDescription& processor, std::string_view wrapperTypeName);

    bool matches (const EntityDescription& entity) const;

    std::vector<std::uint64_t> wrapperTypeHashes;
    std::vector<std::uint64_t> bundleIdHashes;
    std::vector<EntityKind> kinds;
    std::vector<IPAddress> addresses;
    std::vector<std::int32_t> processIds;
    std::vector<std::uint64_t> executablePathHashes;
};
} // namespace vexa::network
