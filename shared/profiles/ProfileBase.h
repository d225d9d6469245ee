#pragma once

#include "lumio/Span.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace shared::profiles
{
/** The ducker's gain curve and timing for one kind of source. The four tables hold one value for each point. */
struct ProfileData
{
    std::vector<float> frequencies;  ///< Hz, ascending.
    std::vector<float> thresholds;   ///< dB.
    std::vector<float> ratioWeights; ///< The ratio at full depth; 1 leaves the signal alone.
    std::vector<float> kneeWidths;   ///< dB.

    /** In seconds. The minimum applies at full speed, the maximum at zero speed. */
    float attackTimeMin = 0.0f, attackTimeMax = 0.0f;
    float releaseTimeMin = 0.0f, releaseTimeMax = 0.0f;

    bool operator== (const ProfileData&) const = default;
};

struct EvaluationResult
{
    float speed = 0.5f;              ///< 0 to 1.
    float upperFrequency = 20000.0f; ///< Hz.
    float lowerFrequency = 20.0f;    ///< Hz.
};

/** A kind of sidechain source that learning can be set up for. Never changes, so any thread may use it. */
class ProfileBase
{
public:
    virtual ~ProfileBase() = default;

    /** Suggests settings for a sidechain, given its mean power in each bin from 0 Hz to half the sample rate.
        The base finds the range of bins that lie in the upper half of the spectrum's levels. Allocates.
    */
    virtual EvaluationResult evaluate (float sampleRate, lumio::Span<const float> meanPower) const;

    const ProfileData& getData() const noexcept { return data; }

    /** The profile's value of the profile parameter. */
    int getIndex() const noexcept { return index; }

    /** Saved projects recognise a profile by its name and its id, so neither may change. */
    const juce::String& getName() const noexcept { return name; }
    const juce::String& getId() const noexcept { return id; }

    float getVersion() const noexcept { return version; }

protected:
    ProfileBase (juce::String displayName, int profileIndex, juce::String guid, float profileVersion);

    ProfileData data;

private:
    juce::String name;
    int index;
    juce::String id;
    float version;
};

/** Moves a frequency along the logarithmic axis on which 20 Hz is 0 and 20 kHz is 1: first by the offset, then by the
    factor. The result stays on the axis.
*/
float rescaleLogFrequency (float frequency, float factor, float offset) noexcept;
} // namespace shared::profiles
