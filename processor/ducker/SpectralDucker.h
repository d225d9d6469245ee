#pragma once

#include "lumio/Vector.h"
#include "processor/ducker/GainComputer.h"
#include "shared/BandMap.h"
#include "tarn/dsp/core/ExtendedProcessSpec.h"
#include "tarn/dsp/spectral/SpectrumBuffer.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace processor
{
/** Lowers the main channels of a short-time spectrum in the bands where the sidechain has energy.

    The frames hold the main channels first, and the two mono down-mixes at the places given to prepare().
    The setters may be called from any thread, and what they set survives prepare.
*/
class SpectralDucker
{
public:
    using BandSettings = processor::BandSettings;
    using GainComputer = processor::GainComputer;

    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Audio thread, once for each frame. The level is an amplitude, the ratio is the input's level over the
            output's, and the bands are powers.
        */
        virtual void spectralDataAvailable (float outputLevel,
                                            float reductionRatio,
                                            const shared::BandArray& inputBands,
                                            const shared::BandArray& sidechainBands,
                                            const shared::BandArray& outputBands) noexcept = 0;

        /** Audio thread. A frame that no listener wants is not measured. */
        virtual bool wantsSpectralData() noexcept { return true; }
    };

    /** Only while audio is stopped. */
    void addListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void removeListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

    void prepare (const tarn::dsp::ExtendedProcessSpec& spec);

    /** The down-mixes are only listened to, so they need not be turned back into audio. */
    std::size_t getNumOutputChannels() const noexcept { return numMainChannels; }

    /** Audio thread. Does nothing without a main or a sidechain channel. */
    void processSpectrum (tarn::dsp::SpectrumBuffer& spectra) noexcept;

    void setDucking (float amount) noexcept { gainComputer.setDucking (amount); }
    void setSpeed (float amount) noexcept { gainComputer.setSpeed (amount); }
    void setResolution (int numGroups) noexcept { gainComputer.setResolution (numGroups); }
    void setCurveScaling (float factor) noexcept { gainComputer.setCurveScaling (factor); }
    void setDerivedParameters (const DerivedParameters& learned) noexcept
    {
        gainComputer.setDerivedParameters (learned);
    }
    void clearDerivedParameters() noexcept { gainComputer.clearDerivedParameters(); }

    /** The lower bound, in Hz, that stands for 0 Hz. Set it before the range. */
    void setMinimumFrequency (float frequency) noexcept { minimumFrequency = frequency; }

    /** Confines the ducking to a range in Hz. If lower exceeds upper, as it does at first, nothing is left out. */
    void setFrequencyRange (float lower, float upper) noexcept { frequencyRange.store ({ lower, upper }); }

    /** 1 for the bands inside a range in Hz and `outside` for the others, with a short slope between. */
    shared::BandArray computeBandWeights (float lower, float upper, float outside) const noexcept;

    /** The band whose centre is nearest; of two, the lower. */
    static std::size_t frequencyToBand (float frequency) noexcept;

private:
    struct alignas (8) FrequencyRange
    {
        float lower, upper;

        bool operator== (const FrequencyRange&) const = default;
    };

    static constexpr FrequencyRange unconfined { 1.0f, 0.0f };

    shared::BandArray measureBands (const tarn::dsp::SpectrumBuffer& spectra,
                                    std::size_t firstChannel,
                                    std::size_t numChannels,
                                    float weight) noexcept;
    float measureMainLevel (const tarn::dsp::SpectrumBuffer& spectra) const noexcept;
    void confineToRange (shared::BandArray& gains) noexcept;
    void applyGains (const shared::BandArray& gains, tarn::dsp::SpectrumBuffer& spectra) noexcept;

    juce::Array<Listener*> listeners;

    std::size_t numMainChannels = 0, numSideChannels = 0;
    std::size_t monoMainIndex = 0, monoSideIndex = 0;
    float mainPowerWeight = 1.0f, sidePowerWeight = 1.0f, levelScale = 1.0f;

    shared::BandMap bandMap;
    lumio::Vector<float> binPowers, binGains;

    std::atomic<float> minimumFrequency { 0.0f };
    std::atomic<FrequencyRange> frequencyRange { unconfined };
    FrequencyRange appliedRange = unconfined;
    shared::BandArray bandWeights = computeBandWeights (unconfined.lower, unconfined.upper, 0.0f);

    GainComputer gainComputer;

    static_assert (std::atomic<FrequencyRange>::is_always_lock_free);
};
} // namespace processor
