#pragma once

#include "tarn/dsp/convolution/FFTFilter.h"
#include "tarn/dsp/core/ExtendedProcessSpec.h"

#include <array>

namespace tarn::dsp
{
/** An FFTFilter with sixteen slots for responses, which fades linearly to whichever one is selected.

    Between blocks, the owner fills a slot without resizing it, sets selectedSlot, and either sets responsePending or
    calls startCrossfade. Use it from one thread. Only prepare allocates.
*/
class CrossfadingFFTFilter
{
public:
    using Response = lumio::Vector<Complex>;

    /** A new FFT size makes every response one that passes the signal unchanged. */
    void prepare (const ExtendedProcessSpec&);

    /** In place. */
    void process (const juce::dsp::AudioBlock<float>&) noexcept;

    /** Heads for the selected slot now. Returns false if the crossfade length is 0, and it has switched at once. */
    bool startCrossfade() noexcept;

    /** How long the old response is held before the fade, in samples. */
    void setCrossfadeDelay (int samples) noexcept;
    void setCrossfadeLength (int samples) noexcept;

    std::array<Response, 16> responses;
    std::size_t selectedSlot = 0;

    /** Starts a crossfade with the next block that finds none running. */
    bool responsePending = false;

    /** The frequency of each bin of a response, in Hz. */
    lumio::Vector<float> frequencyAxis;

private:
    struct Ramp
    {
        /** The share of the new response in the next sample. */
        float getNextGain() noexcept;

        int position = 0, length = 0, delay = 0, samplesWaited = 0;
    };

    void processCrossfade (const juce::dsp::AudioBlock<float>&) noexcept;
    void finishCrossfade() noexcept;

    Response currentResponse, nextResponse;
    FFTFilter filterA, filterB;
    MultiChannelBuffer scratch;
    Ramp ramp;
    bool crossfading = false;
};
} // namespace tarn::dsp
