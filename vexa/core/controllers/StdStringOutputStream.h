#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace vexa
{
/** Writes into a std::string, which it empties first. */
class StdStringOutputStream final : public juce::OutputStream
{
public:
    explicit StdStringOutputStream (std::string& destination) : target (destination) { target.clear(); }

    /** Returns false when memory runs out. */
    bool write (const void* data, std::size_t numBytes) override;

    void flush() override {}
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return static_cast<juce::int64> (target.size()); }

private:
    std::string& target;
};
} // namespace vexa
