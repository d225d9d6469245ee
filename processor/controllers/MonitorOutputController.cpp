/*
 * Turns two switches and the news that something has been learned into mixer gains, with one path
 * at 1 and the others at 0. Each change stores its own flag and then has the mode worked out
 * afresh from all three.
 */
#include "processor/controllers/MonitorOutputController.h"

#include "vexa/core/parameters/ParameterSpecs.h"

namespace processor
{
namespace parameters = vexa::auto_generated::parameters;

MonitorOutputController::MonitorOutputController (tarn::ProcessingController& parent, OutputMixer& mixerToDrive)
    : ProcessingController (
        parent, "MonitorOutputController", { parameters::sidechainMonitoringEnabled, parameters::generalBypass }),
      mixer (mixerToDrive)
{}

MonitorOutputController::~MonitorOutputController()
{
    // Stops parameter callbacks while the flags and the update they use still exist.
    detachAll();
}

void MonitorOutputController::setObservationAvailable (bool isAvailable) noexcept
{
    observationAvailable = isAvailable;
    updateMixer();
}

void MonitorOutputController::parameterValueChanged (std::string_view id, const vexa::ParameterValue& value)
{
    if (id == parameters::generalBypass.id)
        bypass = std::get<bool> (value);
    else if (id == parameters::sidechainMonitoringEnabled.id)
        sidechainMonitoring = std::get<bool> (value);

    updateMixer();
}

MonitorOutputController::Mode MonitorOutputController::getMode() const noexcept
{
    // Before learning there is nothing to bypass, so monitoring wins.
    if (observationAvailable && bypass)
        return Mode::dry;

    if (sidechainMonitoring)
        return Mode::sidechain;

    return observationAvailable ? Mode::ducked : Mode::dry;
}

void MonitorOutputController::updateMixer() noexcept
{
    mixerUpdate.run (
        [this]
        {
            // The mode is captured once, so the three gains agree even if a flag changes while
            // they are being set.
            const auto gainOf = [mode = getMode()] (Mode path) { return path == mode ? 1.0f : 0.0f; };

            std::array<float, 2> tapGains;
            tapGains[dryTapIndex] = gainOf (Mode::dry);
            tapGains[sidechainTapIndex] = gainOf (Mode::sidechain);
            mixer.setGains (gainOf (Mode::ducked), tapGains);
        });
}
} // namespace processor
