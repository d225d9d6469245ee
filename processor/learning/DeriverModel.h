#pragma once

#include "processor/learning/DerivedParameters.h"
#include "processor/learning/LearningModels.h"
#include "processor/learning/Observation.h"

#include <atomic>

namespace processor
{
/** Has the selected profile evaluate an observation. Without a profile, the result is the defaults. */
class DeriverModel final : public tarn::DeriverModel<Observation, DerivedParameters>
{
public:
    /** Any thread. The profile is not owned, and a derivation that is under way goes on using the old one. */
    void setProfile (const shared::profiles::ProfileBase* newProfile) noexcept { profile = newProfile; }

    DerivedParameters derive (const Observation& observation) override;

private:
    std::atomic<const shared::profiles::ProfileBase*> profile { nullptr };
};
} // namespace processor
