#pragma once

#include "processor/learning/LearningModels.h"
#include "processor/learning/Observation.h"
#include "tarn/dsp/spectral/ShortTimeAnalyser.h"

#include <atomic>

namespace processor
{
/** Gathers the spectrum of seven seconds of audible sidechain, from blocks of its mono down-mix. */
class ObserverModel final : public tarn::ObserverModel<Observation>
{
public:
    /** Empties an observation that is not complete. */
    void prepare (const tarn::dsp::ExtendedProcessSpec& spec) override;

    void reset() noexcept override;

    /** Accepts only audible blocks of one channel, and has no use for the secondary counter. */
    void observe (juce::dsp::AudioBlock<const float> block,
                  tarn::ObservationCounter main,
                  tarn::ObservationCounter) noexcept override;

    /** Marks the observation complete. */
    Observation getObservation() override;

    std::uint64_t getRequiredNumSamples() const noexcept override { return requiredNumSamples; }
    float getSignalThreshold() const noexcept override { return -100.0f; }

private:
    void addFrame (std::span<const std::complex<float>> spectrum) noexcept;

    Observation observation;
    tarn::dsp::ShortTimeAnalyser analyser;
    float binPowerScale = 0.0f;
    std::atomic<std::uint64_t> requiredNumSamples { 0 };
};
} // namespace processor
