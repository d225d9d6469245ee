#pragma once

#include "tarn/dsp/spectral/RealFFT.h"

#include <atomic>
#include <cstdint>
#include <span>

namespace tarn::dsp
{
/** Turns a magnitude response into the spectrum of a filter that has it, with minimum or linear phase.
    Both run from DC to Nyquist, each in its own number of bins. Only prepare allocates.
*/
class FilterSpectrumDesigner
{
public:
    enum class PhaseMode : std::int32_t
    {
        minimum,
        linear
    };

    static constexpr std::size_t fftSizeForBins (std::size_t numBins) noexcept
    {
        return numBins > 0 ? 2 * numBins - 2 : 0;
    }

    /** Each count is at least 2. */
    void prepare (std::size_t inputBins, std::size_t outputBins);

    /** Any thread. Returns the previous mode. */
    PhaseMode setPhaseMode (PhaseMode mode) noexcept { return phaseMode.exchange (mode); }
    PhaseMode getPhaseMode() const noexcept { return phaseMode.load(); }
    bool isLinearPhase() const noexcept { return getPhaseMode() == PhaseMode::linear; }

    std::size_t getLatencyInSamples() const noexcept { return isLinearPhase() ? designLength / 2 : 0; }

    /** The stretch of an impulse response that holds the design: its middle for linear phase, else its start. */
    std::span<float> getImpulseSegment (std::span<float> buffer, std::size_t count) const noexcept;

    /** Takes one linear magnitude for each input bin. For minimum phase, those below the smallest normal float count
        as that. The result lasts until the next call.
    */
    const lumio::Vector<Complex>& design (std::span<const float> magnitudes) noexcept;

private:
    void designLinearPhase (std::span<const float> magnitudes) noexcept;
    void designMinimumPhase (std::span<const float> magnitudes) noexcept;

    std::size_t designLength = 0;
    lumio::Vector<float> foldWindow, truncationWindow, workBuffer;
    lumio::Vector<Complex> inputSpectrum, outputSpectrum;
    RealFFT inputFFT, outputFFT;
    std::atomic<PhaseMode> phaseMode { PhaseMode::minimum };
};

/** One design, with a designer of its own. */
lumio::Vector<Complex>
designFilterSpectrum (std::span<const float> magnitudes, std::size_t outputBins, FilterSpectrumDesigner::PhaseMode);

/** Replaces a signal with the minimum-phase one of the same length and magnitude spectrum. Allocates. */
void makeMinimumPhase (std::span<float> signal);
} // namespace tarn::dsp
