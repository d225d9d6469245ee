#pragma once

#include <cstddef>

namespace tarn::dsp
{
/** A compressor's static curve, with a quadratic knee centred on the threshold. It starts out leaving every level
    alone. Belongs to one thread, and never allocates.
*/
class SoftKneeGainComputer
{
public:
    struct Parameters
    {
        float threshold = 0.0f; ///< Decibels.
        float ratio = 1.0f;     ///< Not 0.
        float knee = 0.0f;      ///< Its whole width, in decibels.
    };

    void setThreshold (float decibels) noexcept { threshold = decibels; }
    void setRatio (float ratio) noexcept { slope = 1.0f / ratio - 1.0f; }
    void setKnee (float decibels) noexcept { knee = decibels; }
    void setParameters (const Parameters&) noexcept;

    /** From a linear level to a linear gain. */
    float gainFor (float level) const noexcept;

    /** These turn levels into gains. */
    void process (const float* levels, float* gains, std::size_t count) const noexcept;
    void process (float* levels, std::size_t count = 1) const noexcept { process (levels, levels, count); }

    /** Negative where the curve compresses. */
    float gainReductionDecibels (float levelInDecibels) const noexcept;

    /** What a full-scale signal loses, leaving the knee aside. */
    float makeupGainDecibels() const noexcept { return slope * threshold; }

private:
    float threshold = 0.0f, knee = 0.0f;
    float slope = 0.0f; ///< Decibels of gain for each decibel above the threshold.
};
} // namespace tarn::dsp
