#pragma once

#include "tarn/dsp/statistics/Histogram.h"

#include <array>

namespace tarn::dsp
{
/** From -70 LUFS, the absolute gate of ITU-R BS.1770, up to +30 LUFS. Six channels at full scale stay below
    +19 LUFS whatever they play, so only audio far beyond full scale reaches the top and goes uncounted.
*/
using LoudnessHistogram = Histogram<float, 10'000, 30>;

/** What stands for no signal, in LUFS or dBFS. */
inline constexpr float silentLevel = -200.0f;

/** The loudness in LUFS of a weighted mean square, or silentLevel unless that is positive. */
float energyToLoudness (float energy) noexcept;

/** The energy at the lower edge of each bin of a LoudnessHistogram. */
using LoudnessToEnergyTable = std::array<float, LoudnessHistogram::numBins>;

LoudnessToEnergyTable buildLoudnessToEnergyTable() noexcept;

/** Built at load, so that no evaluation on the audio thread has to. */
alignas (16) extern const LoudnessToEnergyTable loudnessToEnergyTable;

/** Evaluations of a histogram of loudness values. They take no lock and don't allocate. */
template <typename HistogramType>
class LoudnessAlgorithms
{
public:
    /** The ungated mean, in LUFS or as an energy. An empty histogram gives silentLevel.
        @throws std::runtime_error if the histogram is not 16-byte aligned.
    */
    static float meanLoudness (const HistogramType*, bool asEnergy);

    /** The integrated loudness in LUFS, gated 10 LU below the mean. Throws as meanLoudness does. */
    static float evaluateLoudness (const HistogramType*);

    /** The lower edge of the bin in which a fraction of the values above the gate is reached, but at least the first
        of them, or 0 if there are none.
    */
    static float loudnessPercentile (const HistogramType*, float fraction, float gateLoudness) noexcept;
};

extern template class LoudnessAlgorithms<LoudnessHistogram>;
} // namespace tarn::dsp
