#pragma once

#include "processor/learning/DeriverModel.h"
#include "processor/learning/LearningEngine.h"
#include "shared/ProfilesController.h"
#include "tarn/core/async/CoalescedUpdate.h"

#include <atomic>
#include <functional>

namespace processor
{
using LearningEngine = tarn::LearningController<Observation, DerivedParameters>;

/** Runs learning from the learn switch and the profile, writes its results into the parameters, shows its progress
    through resources, and saves the observation with the project.
*/
class LearningController final : public LearningEngine,
                                 public tarn::ProcessingController,
                                 private tarn::LearningProgressListener,
                                 private shared::ProfilesController::Listener,
                                 private LearningEngine::Listener
{
public:
    LearningController (tarn::ProcessingController& parent,
                        tarn::dsp::BlockCollector::Listener*& slot,
                        shared::ProfilesController& profiles);
    ~LearningController() override;

    /** Called at once, on the thread that has learned, restored or given up an observation. Set it before any of these
        can happen.
    */
    std::function<void (bool isAvailable)> onObservationAvailabilityChanged;

    /** On starts or resumes collecting, and off pauses it. */
    void parameterValueChanged (std::string_view id, const vexa::ParameterValue& value) override;

    /** Starts collecting if the switch is on. */
    void prepare (const tarn::dsp::ExtendedProcessSpec& spec) override;

    juce::NamedValueSet getState() const override;

    /** Takes the state's observation, or forgets the current one if the state has none, as a new instance would. Keeps
        the current one if the state's cannot be used. Never derives: the ducker and the parameters have saved states of
        their own.
    */
    void setState (const juce::NamedValueSet& state) override;

    /** Call this when a restore is over. Starts collecting if the switch is on. */
    void stateRestoreFinished();

private:
    bool mayRunJobs() const override { return ! getRootController().isRestoringState(); }

    void profileChanged (const shared::profiles::ProfileBase& profile) override;

    void collectingStarted() override { publishIsCollecting(); }
    void collectingStopped() override { publishIsCollecting(); }
    void collectingResumed() override { publishIsCollecting(); }
    void collectingCancelled() override { publishIsCollecting(); }
    void learningProgressChanged (double progress) override;
    void observationCompleted() override;
    void derivingStopped() override { jobEnded(); }
    void derivingStarted() override;
    void derivingFinished() override;
    void learningFailed (const std::exception&) override { jobEnded(); }

    void derivedParametersChanged (const DerivedParameters& learned) override;

    void followLearnSwitch();
    void publishIsCollecting();
    void publishObservationAvailable (bool isAvailable);
    void jobEnded();

    DeriverModel deriverModel;
    shared::ProfilesController& profilesController;

    std::atomic<bool> learnSwitch { false }, isFinishingPass { false };
    tarn::CoalescedUpdate switchUpdate, isCollectingUpdate;
};
} // namespace processor
