#pragma once

#include "processor/controllers/LearningController.h"
#include "processor/ducker/SpectralDucker.h"
#include "shared/Types.h"
#include "tarn/core/controllers/LinkedParameterToRangeConverter.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace processor
{
using FrequencyRangeConverter = tarn::candi::LinkedParameterToRangeConverter<shared::Types::LinkedFrequencyParams>;

/** Passes the ducking parameters and what has been learned on to the ducker, and saves the latter with the project. */
class SpectralDuckerController final : public tarn::ProcessingController,
                                       public LearningEngine::Listener,
                                       private FrequencyRangeConverter::Listener
{
public:
    SpectralDuckerController (tarn::ProcessingController& parent, SpectralDucker& duckerToDrive);
    ~SpectralDuckerController() override;

    void parameterValueChanged (std::string_view id, const vexa::ParameterValue& value) override;

    /** Ignores a result that is not usable. */
    void derivedParametersChanged (const DerivedParameters& learned) override;

    juce::NamedValueSet getState() const override;

    /** Without learned settings in the state, forgets the current ones, as a new instance would not have them. Keeps
        them if the state's cannot be used.
    */
    void setState (const juce::NamedValueSet& state) override;

    /** Call this when the parameters have been restored too. Of two frequency bounds that lie too close, the one that
        pushed the other in the saved project does so again, whichever of them the restore happened to move last.
    */
    void stateRestoreFinished();

private:
    void rangeChanged (const juce::Range<float>& newRange) override;
    void forgetDerivedParameters();

    FrequencyRangeConverter frequencyRangeConverter;
    std::atomic<bool> restoredLowerBoundPushes { false };

    /** Kept only to be saved. No real-time thread takes the lock. */
    mutable std::mutex learnedMutex;
    std::optional<DerivedParameters> lastDerivedParameters;

    SpectralDucker& ducker;
};
} // namespace processor
