/*
 * Sizes and clears the per-bin power statistics, and turns them into a flat array and back. The
 * array holds no field names, so toVar and fromVar must go through the fields in the same order.
 */
#include "processor/learning/Observation.h"

#include "processor/learning/SavedNumbers.h"

namespace processor
{
namespace
{
// Any lower power replaces this in the running minimum; a higher one leaves it standing.
constexpr float initialMinPower = 1.0e6f;
} // namespace

void Observation::prepare (float newSampleRate, int newFFTSize, int newNumFramesExpected)
{
    sampleRate = newSampleRate;
    fftSize = newFFTSize;
    // A 1024-point FFT of real input has 513 distinct bins, DC and Nyquist included.
    numBins = newFFTSize / 2 + 1;
    numFramesExpected = newNumFramesExpected;
    reset();
}

void Observation::reset()
{
    const auto size = static_cast<std::size_t> (numBins);

    isComplete = false;
    meanPower.assign (size, 0.0f);
    minPower.assign (size, initialMinPower);
    maxPower.assign (size, 0.0f);
}

juce::var Observation::toVar() const
{
    SavedNumbersWriter writer;
    writer.add (sampleRate);

    for (const auto count : { fftSize, numBins, numFramesExpected })
        writer.add (static_cast<float> (count));

    writer.add (isComplete ? 1.0f : 0.0f);

    for (const auto* spectrum : { &meanPower, &minPower, &maxPower })
        writer.addTable (*spectrum);

    return writer.finish();
}

std::optional<Observation> Observation::fromVar (const juce::var& saved)
{
    SavedNumbersReader reader (saved);
    Observation result;
    result.sampleRate = reader.read();

    for (auto* count : { &result.fftSize, &result.numBins, &result.numFramesExpected })
        *count = reader.readCount();

    result.isComplete = reader.read() > 0.5f;

    for (auto* spectrum : { &result.meanPower, &result.minPower, &result.maxPower })
    {
        reader.readTable (*spectrum);

        if (! isPowerSpectrum (*spectrum))
            return std::nullopt;
    }

    // An element that fails inside the last table reads as zero, which passes as a power, so only
    // the reader's flag reveals it.
    if (reader.hasFailed() || result.sampleRate <= 0.0f)
        return std::nullopt;

    return result;
}
} // namespace processor
