#pragma once

#include <string>

namespace vexa::ProcessingGraph
{
/** A processor as its views name it to the user. */
class ProcessorNode
{
public:
    virtual ~ProcessorNode() = default;

    /** Tells this instance from the others, where the host gives us the means. */
    virtual std::string getName() const = 0;
    virtual std::string getProductName() const = 0;
};
} // namespace vexa::ProcessingGraph
