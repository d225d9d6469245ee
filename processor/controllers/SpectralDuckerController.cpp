/*
 * Feeds the ducker from three sides: parameters, the frequency range from the converter, and
 * learned results. The last usable result is also kept here under a mutex, so that it can be
 * saved. A restore takes two steps, as setState only notes which frequency bound was pushing and
 * stateRestoreFinished applies it.
 */
#include "processor/controllers/SpectralDuckerController.h"

namespace processor
{
namespace parameters = vexa::auto_generated::parameters;
namespace published = vexa::auto_generated::resources;

namespace
{
constexpr auto learnedKey = "derivedParametersId";
constexpr auto lowerBoundPushesKey = "lowerFrequencyMovedLast";
constexpr float curveScaling = 1.1f;

int getNumBandGroups (int resolution) noexcept
{
    // Learned results choose 2, which gives 44 groups, as does any value other than 0 and 1.
    switch (resolution)
    {
        case 0: return 2;
        case 1: return 10;
        default: return 44;
    }
}
} // namespace

SpectralDuckerController::SpectralDuckerController (tarn::ProcessingController& parent, SpectralDucker& duckerToDrive)
    : ProcessingController (
        parent, "SpectralDuckerController", { parameters::ducking, parameters::resolution, parameters::speed }),
      frequencyRangeConverter (
          *this, getControllerName() + "::frequencyRangeConverter", FrequencyRangeConverter::Delivery::immediate),
      ducker (duckerToDrive)
{
    // These fixed settings are in place before the converter can report a range to this object.
    ducker.setCurveScaling (curveScaling);
    ducker.setMinimumFrequency (shared::Types::LinkedFrequencyParams::minimum);
    frequencyRangeConverter.addListener (this);
}

SpectralDuckerController::~SpectralDuckerController()
{
    detachAll();
}

void SpectralDuckerController::parameterValueChanged (std::string_view id, const vexa::ParameterValue& value)
{
    // Percent become fractions, so 50 arrives as 0.5. The frequency bounds have no branch, as they
    // come through rangeChanged.
    if (id == parameters::ducking.id)
        ducker.setDucking (std::get<float> (value) / 100.0f);
    else if (id == parameters::resolution.id)
        ducker.setResolution (getNumBandGroups (std::get<int> (value)));
    else if (id == parameters::speed.id)
        ducker.setSpeed (std::get<float> (value) / 100.0f);
}

void SpectralDuckerController::rangeChanged (const juce::Range<float>& newRange)
{
    ducker.setFrequencyRange (newRange.getStart(), newRange.getEnd());

    // The two parameters alone do not tell a view which bound pushes. Only a change is published, so that automation
    // does not keep the message thread busy.
    if (const auto lowerPushes = frequencyRangeConverter.isLowerBoundPushing();
        resources.getValue (published::lowerFrequencyPushes) != lowerPushes)
        resources.setValue (published::lowerFrequencyPushes, lowerPushes);
}

void SpectralDuckerController::derivedParametersChanged (const DerivedParameters& learned)
{
    if (! learned.isUsable())
        return;

    // The lock spans both steps, so that a restore and a finished job on different threads cannot
    // leave the ducker with one result and the project with another.
    const std::scoped_lock lock (learnedMutex);
    lastDerivedParameters = learned;
    ducker.setDerivedParameters (learned);
}

juce::NamedValueSet SpectralDuckerController::getState() const
{
    juce::NamedValueSet state;

    // The lock ends with this if statement and is not held while the converter is asked.
    if (const std::scoped_lock lock (learnedMutex); lastDerivedParameters.has_value())
        state.set (learnedKey, lastDerivedParameters->toVar());

    if (frequencyRangeConverter.isLowerBoundPushing())
        state.set (lowerBoundPushesKey, true);

    return state;
}

void SpectralDuckerController::setState (const juce::NamedValueSet& state)
{
    // The key is saved only when the lower bound pushes. Without it the lookup yields an empty
    // var, which reads as false.
    restoredLowerBoundPushes = static_cast<bool> (state[lowerBoundPushesKey]);

    if (! state.contains (learnedKey))
        forgetDerivedParameters();
    else if (const auto saved = DerivedParameters::fromVar (state[learnedKey]))
        derivedParametersChanged (*saved);
}

void SpectralDuckerController::forgetDerivedParameters()
{
    // Takes the same lock as a new result does, so the copy and the ducker forget together.
    const std::scoped_lock lock (learnedMutex);
    lastDerivedParameters.reset();
    ducker.clearDerivedParameters();
}

void SpectralDuckerController::stateRestoreFinished()
{
    // Reading the flag also clears it, so one restore's answer cannot carry over into the next.
    frequencyRangeConverter.setLowerBoundMovedLast (restoredLowerBoundPushes.exchange (false));
}
} // namespace processor
