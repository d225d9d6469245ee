#pragma once

#include "lumio/Vector.h"
#include "shared/profiles/ProfileBase.h"

#include <optional>

namespace processor
{
/** What learning arrives at: settings for the parameters, and all that the ducker needs to shape its bands. */
struct DerivedParameters : shared::profiles::EvaluationResult
{
    /** Whether band settings can be made from this. The defaults are not usable. */
    bool isUsable() const noexcept;

    /** The form in which projects store it. */
    juce::var toVar() const;

    /** Empty unless the value is complete and usable. */
    static std::optional<DerivedParameters> fromVar (const juce::var& saved);

    shared::profiles::ProfileData profile;

    /** The observation's sample rate in Hz, and the highest power that it saw in each bin. */
    float sampleRate = 0.0f;
    lumio::Vector<float> maxPowerSpectrum;
};
} // namespace processor
