#pragma once

#include "shared/StreamData.h"
#include "tarn/gui/view/StreamDataExchanger.h"
#include "view/RiseFallSmoother.h"

#include <juce_events/juce_events.h>

namespace view
{
/** Polls the processor's analysis frames on the message thread, and smooths them for the analyser and the meters. */
class PlotController final : public vexa::ViewLinkBase, public juce::Timer
{
public:
    /** In dB. */
    struct DisplayData : shared::StreamData
    {
        /** Input minus output: positive where a band has been lowered. */
        shared::BandArray reductionBands;
    };

    explicit PlotController (vexa::ViewLinkBase& parent);

    /** Any thread. */
    DisplayData getDisplayData() const;

    void timerCallback() override;

private:
    /** The last frame outlasts this many ticks without a new one. */
    static constexpr std::size_t maxEmptyReads = 10;

    juce::SpinLock displayLock;
    DisplayData display;

    tarn::StreamDataExchanger<shared::StreamData, maxEmptyReads> exchanger;
    RiseFallSmoother<float> gainReductionSmoother, outputLevelSmoother;
    RiseFallSmoother<shared::BandArray> inputSmoother, sidechainSmoother, outputSmoother, reductionSmoother;
};
} // namespace view
