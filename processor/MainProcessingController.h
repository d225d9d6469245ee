#pragma once

#include "processor/MainProcessingModel.h"
#include "processor/controllers/LearningController.h"
#include "processor/controllers/MonitorOutputController.h"
#include "processor/controllers/SpectralDuckerController.h"
#include "shared/ProfilesController.h"
#include "tarn/core/analytics/AnalyticsController.h"
#include "tarn/core/controllers/MainProcessingController.h"

namespace processor
{
/** Builds the product's controllers around the model, connects them, and streams the ducker's frames to the editor. */
class MainProcessingController final : public tarn::MainProcessingController<MainProcessingModel>,
                                       private SpectralDucker::Listener
{
public:
    explicit MainProcessingController (const Context& context);
    ~MainProcessingController() override;

    /** Nothing that was being derived before a restore may land on top of it. */
    void prepareStateRestore (const vexa::StateTreeAccessor&, vexa::VersionNumber) override;

private:
    void stateRestoreFinished() override;

    bool wantsSpectralData() noexcept override;
    void spectralDataAvailable (float outputLevel,
                                float reductionRatio,
                                const shared::BandArray& inputBands,
                                const shared::BandArray& sidechainBands,
                                const shared::BandArray& outputBands) noexcept override;

    void startAnalytics (const std::string& wrapperTypeName);

    tarn::AnalyticsController analyticsController;
    shared::ProfilesController profilesController;
    LearningController learningController;
    SpectralDuckerController spectralDuckerController;
    MonitorOutputController monitorOutputController;
};
} // namespace processor
