/*
 * Connects the processing model with the controllers for profiles, learning, ducking and
 * monitoring. Learning results go to the ducker's controller, and the availability of an
 * observation goes to the monitor's. Measurements come back from the model's ducker through a
 * listener and leave as packets on the plot stream. The constructor makes these connections, the
 * destructor undoes them after stopping the jobs, and a state restore is bracketed by a call
 * before it and one after.
 */
#include "processor/MainProcessingController.h"

#include "shared/StreamData.h"
#include "tarn/core/Product.h"
#include "tarn/core/analytics/AnalyticsEvents.h"
#include "tarn/core/analytics/RelayedGoogleAnalyticsDestination.h"

namespace processor
{
using vexa::auto_generated::streams::plotStream;

namespace
{
void openPreferences()
{
    auto& preferences = *tarn::PreferencesManager::getInstance();

    // Opening them afresh would bring back a consent whose withdrawal could not be written.
    preferences.openOrReload (tarn::product::bundleIdentifier);
    preferences.setDefaultBoolValue (tarn::PreferenceKeys::showTooltips, true);
    preferences.setDefaultBoolValue (tarn::PreferenceKeys::useOpenGL, true);
}
} // namespace

MainProcessingController::MainProcessingController (const Context& context)
    : tarn::MainProcessingController<MainProcessingModel> (context),
      profilesController (*this),
      learningController (*this, model->getBlockCollectorSlot(), profilesController),
      spectralDuckerController (*this, model->getSpectralDucker()),
      monitorOutputController (*this, model->getOutputMixer())
{
    openPreferences();
    startAnalytics (context.wrapperTypeName);

    learningController.addResultListener (&spectralDuckerController);
    learningController.onObservationAvailabilityChanged = [this] (bool isAvailable)
    { monitorOutputController.setObservationAvailable (isAvailable); };

    viewLinkManager.getStreamProducer().prepare (plotStream.id, sizeof (shared::StreamData::Packet));
    model->getSpectralDucker().addListener (this);
}

MainProcessingController::~MainProcessingController()
{
    // A job reaches into the controllers that go before the learning controller does.
    learningController.shutDownJobs();

    model->getSpectralDucker().removeListener (this);
    learningController.removeResultListener (&spectralDuckerController);
}

void MainProcessingController::startAnalytics (const std::string& wrapperTypeName)
{
    std::vector<std::unique_ptr<tarn::BaseAnalyticsDestination>> destinations;
    destinations.push_back (std::make_unique<tarn::RelayedGoogleAnalyticsDestination> (
        tarn::product::bundleIdentifier, analyticsController.getUserId()));
    analyticsController.addDestinations (destinations);

    juce::StringPairArray eventParameters;
    eventParameters.set ("wrapperType", wrapperTypeName);
    tarn::analytics::logEvent ("startup", eventParameters, tarn::analytics::processorStarted);
}

void MainProcessingController::prepareStateRestore (const vexa::StateTreeAccessor&, vexa::VersionNumber)
{
    learningController.abandonJobs();
}

void MainProcessingController::stateRestoreFinished()
{
    spectralDuckerController.stateRestoreFinished();
    learningController.stateRestoreFinished();
}

bool MainProcessingController::wantsSpectralData() noexcept
{
    return viewLinkManager.getStreamProducer().hasSubscriber (plotStream.id);
}

void MainProcessingController::spectralDataAvailable (float outputLevel,
                                                      float reductionRatio,
                                                      const shared::BandArray& inputBands,
                                                      const shared::BandArray& sidechainBands,
                                                      const shared::BandArray& outputBands) noexcept
{
    const auto packet =
        shared::StreamData::fromMeasurements (outputLevel, reductionRatio, inputBands, sidechainBands, outputBands)
            .toPacket();
    viewLinkManager.getStreamProducer().push (plotStream.id, std::as_bytes (std::span (packet)));
}
} // namespace processor
