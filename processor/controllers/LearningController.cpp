/*
 * Turns the learn switch, profile changes and restores into calls on the learning engine, and the
 * engine's events into parameters and resources. A completed pass turns the switch off, its
 * derived values go into the parameters, and the end of the job decides whether the switch is
 * looked at again. learnSwitch holds what is wanted, while isFinishingPass marks a pass that is
 * ending, so that it does not start the next one.
 */
#include "processor/controllers/LearningController.h"

#include "processor/learning/ObserverModel.h"
#include "vexa/core/parameters/ParameterSpecs.h"

namespace processor
{
namespace parameters = vexa::auto_generated::parameters;
namespace published = vexa::auto_generated::resources;

namespace
{
constexpr auto stateKey = "observation_v1";

constexpr int learnedResolution = 2;         // high
constexpr float firstLearnedDucking = 50.0f; // percent
} // namespace

LearningController::LearningController (tarn::ProcessingController& parent,
                                        tarn::dsp::BlockCollector::Listener*& slot,
                                        shared::ProfilesController& profiles)
    : LearningEngine (slot, std::make_unique<ObserverModel>()),
      ProcessingController (parent, "LearningController", { parameters::learnerLearningEnabled }),
      profilesController (profiles)
{
    // The deriver has its profile before this object listens to anything, so no event can find it
    // without one.
    setDeriver (&deriverModel);
    deriverModel.setProfile (&profilesController.getCurrentProfile());

    addListener (this);
    addResultListener (this);
    profilesController.addListener (this);
}

LearningController::~LearningController()
{
    // The deriver is a member and would be destroyed before the engine, which is a base class, so
    // the jobs that use it have to end here.
    shutDownJobs();
    detachAll();

    profilesController.removeListener (this);
    removeResultListener (this);
    removeListener (this);
}

void LearningController::parameterValueChanged (std::string_view, const vexa::ParameterValue& value)
{
    // The switch is the only parameter asked for in the constructor, so the id needs no check.
    learnSwitch = std::get<bool> (value);
    followLearnSwitch();
}

void LearningController::followLearnSwitch()
{
    switchUpdate.run (
        [this]
        {
            // The switch is read when the update runs, not when it was requested, so a late run
            // still follows the newest setting. A paused pass is continued if possible, and a new
            // one begins only when resuming is refused.
            if (! learnSwitch)
                pauseCollecting();
            else if (! resumeCollecting())
                startCollecting();
        });
}

void LearningController::prepare (const tarn::dsp::ExtendedProcessSpec& spec)
{
    // The engine needs the new spec before the switch, which may already be on, can start
    // anything.
    LearningEngine::prepare (spec);
    followLearnSwitch();
}

void LearningController::profileChanged (const shared::profiles::ProfileBase& profile)
{
    // The deriver takes the new profile even during a restore. Only the deriving is left out.
    deriverModel.setProfile (&profile);

    // Deriving would overwrite the parameters that are being restored.
    if (! getRootController().isRestoringState())
        deriveAgain();
}

juce::NamedValueSet LearningController::getState() const
{
    // A state without the key is how setState learns that nothing had been learned.
    if (const auto observation = getStoredObservation())
        return { { stateKey, observation->toVar() } };

    return {};
}

void LearningController::setState (const juce::NamedValueSet& state)
{
    if (! state.contains (stateKey))
    {
        clearObservation();

        // An editor sets the depth to 0 whenever it hears that nothing has been learned, which a restore must not do
        // to an instance that had learned nothing either.
        if (resources.getValue (published::observationAvailable))
            publishObservationAvailable (false);
    }
    else if (auto saved = Observation::fromVar (state[stateKey]))
    {
        // With the observation marked as available, a later derivingFinished leaves the restored
        // ducking depth alone.
        setObservation (std::move (*saved));
        publishObservationAvailable (true);
    }
}

void LearningController::stateRestoreFinished()
{
    // mayRunJobs refuses jobs during a restore, so a switch that came on meanwhile has to be
    // followed now.
    abandonJobs();
    followLearnSwitch();
}

void LearningController::learningProgressChanged (double progress)
{
    resources.setValue (published::learningProgress, static_cast<float> (progress));
}

void LearningController::observationCompleted()
{
    // Set before the switch is turned off and before deriving can end, as jobEnded relies on it.
    isFinishingPass = true;
    parameterLink.setValue (parameters::learnerLearningEnabled.id, false);
    resources.setValue (published::learningProgress, 0.0f);
    resources.setValue (published::isDeriving, true);
    publishIsCollecting();
}

void LearningController::derivingStarted()
{
    resources.setValue (published::isDeriving, true);
}

void LearningController::derivedParametersChanged (const DerivedParameters& learned)
{
    // The learned speed is a fraction, so 0.35 becomes 35 percent. The resolution is not learned
    // but set to high with every result.
    const auto speedInPercent = learned.speed * 100.0f;

    parameterLink.setValue (parameters::resolution.id, learnedResolution);
    parameterLink.setValue (parameters::speed.id, speedInPercent);
    parameterLink.setValue (parameters::lowerFrequency.id, learned.lowerFrequency);
    parameterLink.setValue (parameters::upperFrequency.id, learned.upperFrequency);
    resources.setValue (published::derivedParameters,
                        { speedInPercent, learned.lowerFrequency, learned.upperFrequency });
}

void LearningController::derivingFinished()
{
    // Only the first result sets the depth to 50 percent, and later ones keep what the user has
    // chosen. The resource must be read before it is published, or this would never look like the
    // first.
    if (! resources.getValue (published::observationAvailable))
    {
        publishObservationAvailable (true);
        parameterLink.setValue (parameters::ducking.id, firstLearnedDucking);
    }

    jobEnded();
}

void LearningController::jobEnded()
{
    // Finished, stopped and failed jobs all end here. An ending that skipped this would leave
    // isDeriving on and isFinishingPass set for the next job.
    resources.setValue (published::isDeriving, false);

    // A switch that came on during a mere change of profile has been kept waiting. One that came on while a pass was
    // ending is not followed, or automation that holds it on would learn for ever.
    if (! isFinishingPass.exchange (false))
        followLearnSwitch();
}

void LearningController::publishIsCollecting()
{
    // Events from two threads may arrive out of order, so what is published is the state.
    isCollectingUpdate.run (
        [this] {
            resources.setValue (published::isCollectingObservation,
                                getLearningState() == tarn::LearningState::collecting);
        });
}

void LearningController::publishObservationAvailable (bool isAvailable)
{
    // The resource informs the views, and the callback those who cannot wait for the message loop.
    // An unset callback is skipped.
    resources.setValue (published::observationAvailable, isAvailable);
    juce::NullCheckedInvocation::invoke (onObservationAvailabilityChanged, isAvailable);
}
} // namespace processor
