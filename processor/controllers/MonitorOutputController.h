#pragma once

#include "processor/OutputMixer.h"
#include "tarn/core/async/CoalescedUpdate.h"
#include "tarn/core/controllers/ProcessingController.h"

#include <atomic>

namespace processor
{
/** Decides whether the ducked signal, the dry signal or the sidechain is heard. */
class MonitorOutputController final : public tarn::ProcessingController
{
public:
    MonitorOutputController (tarn::ProcessingController& parent, OutputMixer& mixerToDrive);
    ~MonitorOutputController() override;

    /** Any thread. Until something has been learned, the ducked signal is never played.

        This is told directly, since the resource of the same name arrives by way of the message loop, which an offline
        render does not wait for.
    */
    void setObservationAvailable (bool isAvailable) noexcept;

    void parameterValueChanged (std::string_view id, const vexa::ParameterValue& value) override;

private:
    enum class Mode
    {
        ducked,
        dry,
        sidechain
    };

    Mode getMode() const noexcept;
    void updateMixer() noexcept;

    OutputMixer& mixer;
    std::atomic<bool> bypass { false }, observationAvailable { false }, sidechainMonitoring { false };
    tarn::CoalescedUpdate mixerUpdate;
};
} // namespace processor
