#pragma once

#include "tarn/core/serialisation/Serializable.h"
#include "tarn/core/utilities/Vector.h"

#include <span>

namespace tarn
{
/** A histogram of values from 0 up, with percentile queries. One thread at a time.

    Each coarse bin is divided into 2^subdivisionExponent bins. A value counts in its own bin and in those below it,
    subdivisionExponent bins in all.
*/
class SerializableHistogram : public Serializable
{
public:
    SerializableHistogram (float coarseBinWidth, int subdivisionExponent, float upperLimit);

    SerializableHistogram (const SerializableHistogram&);
    SerializableHistogram& operator= (const SerializableHistogram&);

    /** Values above the upper limit count in the last bin. Negative values and NaN are ignored. */
    void addValue (float x) noexcept;

    /** Replaces everything counted so far. */
    void setValues (const float* values, int count) noexcept;

    void clear() noexcept;

    /** Empties the bins from the edge nearest to x upward. */
    void removeFrom (float x) noexcept;

    /** For each of the ascending fractions, the centre of the bin in which that share of the total is reached, or 0.
        A bin answers one fraction at most.
    */
    Vector<float> getPercentiles (const Vector<float>& fractions, bool fromTop) const;

    /** Does not allocate. */
    float getPercentile (float fraction, bool fromTop) const noexcept;

    const Vector<float>& getCounts() const noexcept { return counts; }
    const Vector<float>& getBinCentres() const noexcept { return binCentres; }
    float getTotal() const noexcept { return total; }

private:
    void registerMembers();
    juce::String findContradiction (const juce::var& input) const override;
    void findPercentiles (std::span<const float> fractions, bool fromTop, std::span<float> results) const noexcept;

    float coarseBinWidth = 0.0f, upperLimit = 0.0f;
    int subdivisionExponent = 0;
    float binWidth = 0.0f;
    int numBins = 0;
    Vector<float> counts, binCentres;
    float total = 0.0f;
};
} // namespace tarn
