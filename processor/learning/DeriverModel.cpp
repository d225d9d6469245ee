/*
 * Evaluates an observation with the selected profile and bundles the result with the profile's
 * data and the observation's peaks.
 */
#include "processor/learning/DeriverModel.h"

namespace processor
{
DerivedParameters DeriverModel::derive (const Observation& observation)
{
    // Loaded once, so that the check and both uses see the same profile.
    const auto* selected = profile.load();

    if (selected == nullptr)
        return {};

    return { selected->evaluate (observation.sampleRate, observation.meanPower), selected->getData(),
             observation.sampleRate, observation.maxPower };
}
} // namespace processor
