#pragma once

#include <juce_core/juce_core.h>

#include <span>
#include <vector>

/*  Learning results are saved as one flat array of numbers, in which each table is preceded by its length. */
namespace processor
{
class SavedNumbersWriter
{
public:
    void add (float number) { numbers.add (static_cast<double> (number)); }
    void addTable (std::span<const float> table);

    juce::var finish() { return std::move (numbers); }

private:
    juce::Array<juce::var> numbers;
};

/** Trusts nothing. Once something is missing or not a finite number, it yields zeros and empty tables. */
class SavedNumbersReader
{
public:
    /** The value must outlive the reader. */
    explicit SavedNumbersReader (const juce::var& saved);

    float read() noexcept;

    /** Truncates. A negative number, or one too large for an int, is a failure. */
    int readCount() noexcept;

    template <typename Table>
    void readTable (Table& table)
    {
        const auto length = static_cast<std::size_t> (readCount());
        failed |= length > remaining.size();
        table.resize (failed ? 0 : length);

        for (auto& number : table)
            number = read();
    }

    bool hasFailed() const noexcept { return failed; }

private:
    std::span<const juce::var> remaining;
    bool failed = false;
};

/** True if there is at least one power, and each is finite and not negative. */
bool isPowerSpectrum (std::span<const float> powers) noexcept;
} // namespace processor
