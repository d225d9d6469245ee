/*
 * Builds a processor's display name, such as "Product on track Vocals", under a mutex, so that one
 * thread can rename the track while another reads.
 */
#include "vexa/links/memory/MemoryProcessorNode.h"

namespace vexa::ProcessingGraph
{
std::string MemoryProcessorNode::getName() const
{
    const std::scoped_lock lock (mutex);
    return trackName.empty() ? getProductName() : getProductName() + " on track " + trackName;
}

void MemoryProcessorNode::setTrackName (std::string_view newName)
{
    const std::scoped_lock lock (mutex);

    if (! newName.empty())
        trackName = newName;
}
} // namespace vexa::ProcessingGraph
