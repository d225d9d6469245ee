/*
 * Supplies FrameDynamics with peak levels, and can weaken the smoothed gains when the sound is
 * noisy. For that, adjustGains counts the zero crossings of the summed channels, smooths the rate
 * from frame to frame and blends the gains towards 1 as it climbs.
 */
#include "tarn/dsp/dynamics/FrameLimiter.h"

#include "tarn/dsp/maths/ArrayUtilities.h"
#include "tarn/dsp/metering/Levels.h"

#include <algorithm>

namespace tarn::dsp
{
namespace
{
constexpr float frameSeconds = 0.005f;

constexpr float tonalCrossingsPerSecond = 700.0f, noisyCrossingsPerSecond = 1400.0f;
constexpr Ballistics::Parameters crossingRateSmoothing { .fallTime = 0.01f, .riseTime = 0.003f };
} // namespace

FrameLimiter::FrameLimiter() : FrameDynamics (frameSeconds)
{
    zeroCrossingBallistics.setParameters (crossingRateSmoothing);
}

FrameLayout FrameLimiter::prepare (const ExtendedProcessSpec& spec)
{
    // Comes first, because the frame rate and frame length used below are set there.
    const auto layout = FrameDynamics::prepare (spec);

    sampleRate = static_cast<float> (spec.sampleRate);
    zeroCrossingBallistics.prepare ({ getFrameRate(), 1, 1 });
    sumBuffer.resize (layout.frameLength);

    return layout;
}

void FrameLimiter::reset() noexcept
{
    FrameDynamics::reset();
    ceiling = 1.0f;
}

float FrameLimiter::levelOf (std::span<const float> channel) const noexcept
{
    return peakMagnitude (channel);
}

float FrameLimiter::linkedLevelOf (std::span<const float> peaks) const noexcept
{
    return maximum (peaks);
}

void FrameLimiter::adjustGains (const Frame& frame, std::span<float> channelGains) noexcept
{
    if (! adaptive)
        return;

    auto rate = zeroCrossingRateOf (frame);
    zeroCrossingBallistics.process (rate);

    // At 1050 crossings a second, halfway, and with no offset, the amount is 0.5, and a gain of
    // 0.4 becomes 0.7.
    const auto noisiness = normalisedPosition (rate, tonalCrossingsPerSecond, noisyCrossingsPerSecond);
    const auto amount = std::clamp (1.0f - noisiness + zeroCrossingOffset, 0.0f, 1.0f);

    for (auto& gain : channelGains)
        gain = 1.0f - amount + gain * amount;
}

float FrameLimiter::zeroCrossingRateOf (const Frame& frame) noexcept
{
    // The channels are added on top, so the last frame's sum has to go. It also leaves zeros
    // behind a frame shorter than the buffer.
    std::fill (sumBuffer.begin(), sumBuffer.end(), 0.0f);

    for (std::size_t channel = 0; channel < frame.getNumChannels(); ++channel)
        juce::FloatVectorOperations::add (sumBuffer.data(), frame.getChannelPointer (channel), frame.getNumSamples());

    auto crossings = 0;

    // Zero counts as not positive, so 0.1, 0, -0.1 is one crossing and digital silence has none.
    for (std::size_t i = 1; i < sumBuffer.size(); ++i)
        if ((sumBuffer[i] > 0.0f) != (sumBuffer[i - 1] > 0.0f))
            ++crossings;

    // In 256 samples at 48000 Hz, 4 crossings make 750 a second.
    return static_cast<float> (crossings) * (sampleRate / static_cast<float> (sumBuffer.size()));
}
} // namespace tarn::dsp
