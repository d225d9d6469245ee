/*
 * Checks what learning has derived and converts it to and from the form kept in projects. toVar()
 * and fromVar() go through the same sequence of numbers and tables, and share the two helpers for
 * the profile's part of it. What is read back is returned only if it passes the same check that
 * guards freshly learned parameters.
 */
#include "processor/learning/DerivedParameters.h"

#include "processor/learning/SavedNumbers.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace processor
{
namespace
{
/** Far beyond any profile, and small enough that interpolating and scaling cannot overflow. */
constexpr float largestProfileValue = 1.0e9f;

/** Pointers to a profile's tables and times, in the order in which they are saved. */
auto getTables (auto& profile)
{
    // Works on const and mutable profiles alike, so that writing and reading cannot disagree.
    // Another order here would put the numbers of existing projects into the wrong tables.
    return std::array { &profile.frequencies, &profile.thresholds, &profile.ratioWeights, &profile.kneeWidths };
}

auto getTimes (auto& profile)
{
    return std::array { &profile.attackTimeMin, &profile.attackTimeMax, &profile.releaseTimeMin,
                        &profile.releaseTimeMax };
}
} // namespace

bool DerivedParameters::isUsable() const noexcept
{
    // Infinity fails this comparison, and so does NaN, since comparing with it is always false.
    const auto isInRange = [] (float value) { return std::abs (value) <= largestProfileValue; };

    for (const auto* table : getTables (profile))
        if (table->empty() || table->size() != profile.frequencies.size() || ! std::ranges::all_of (*table, isInRange))
            return false;

    // Taking the smallest ratio needs a table with at least one value, which the loop above has
    // made certain.
    return std::ranges::all_of (getTimes (profile), [&] (const float* time) { return isInRange (*time); })
           && std::ranges::min (profile.ratioWeights) >= 1.0f && sampleRate > 0.0f
           && isPowerSpectrum (maxPowerSpectrum);
}

juce::var DerivedParameters::toVar() const
{
    SavedNumbersWriter writer;

    // Saved without names, so fromVar() has to read in exactly this order.
    for (const auto number : { speed, upperFrequency, lowerFrequency })
        writer.add (number);

    for (const auto* table : getTables (profile))
        writer.addTable (*table);

    for (const auto* time : getTimes (profile))
        writer.add (*time);

    writer.add (sampleRate);
    writer.addTable (maxPowerSpectrum);
    return writer.finish();
}

std::optional<DerivedParameters> DerivedParameters::fromVar (const juce::var& saved)
{
    SavedNumbersReader reader (saved);
    DerivedParameters result;
    auto& profile = result.profile;

    for (auto* number : { &result.speed, &result.upperFrequency, &result.lowerFrequency })
        *number = reader.read();

    for (auto* table : getTables (profile))
        reader.readTable (*table);

    for (auto* time : getTimes (profile))
        *time = reader.read();

    result.sampleRate = reader.read();
    reader.readTable (result.maxPowerSpectrum);

    // Failed reads are not noticed one by one. They are caught here, before anything read can
    // leave the function.
    if (reader.hasFailed() || ! result.isUsable())
        return std::nullopt;

    // Keeps each maximum from lying below its minimum: a saved pair of 0.2 and 0.1 becomes 0.2 and
    // 0.2.
    profile.attackTimeMax = std::max (profile.attackTimeMin, profile.attackTimeMax);
    profile.releaseTimeMax = std::max (profile.releaseTimeMin, profile.releaseTimeMax);
    return result;
}
} // namespace processor
