#pragma once

#include "vexa/core/Product.h"
#include "vexa/core/links/ProcessorNode.h"

#include <mutex>
#include <string_view>

namespace vexa::ProcessingGraph
{
/** Names a processor after its product and its track. Any thread but the audio thread. */
class MemoryProcessorNode final : public ProcessorNode
{
public:
    std::string getName() const override;
    std::string getProductName() const override { return product::name; }

    /** UTF-8. An empty name leaves the old one. */
    void setTrackName (std::string_view newName);

private:
    mutable std::mutex mutex;
    std::string trackName;
};
} // namespace vexa::ProcessingGraph
