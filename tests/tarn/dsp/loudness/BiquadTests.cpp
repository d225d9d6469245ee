/*
 * Checks filter designs against formulas, and the filters that run them against simple reference
 * models. Designs are measured through their impulse response and compared with analogue
 * prototypes, while the band-limiting filter is measured with sine tones. The cascade tests play
 * one stretch of noise in consecutive pieces, so filter state and fades carry over from one call
 * to the next, and compare the result with plain biquads run in series.
 */
#include "tarn/dsp/filters/BandLimitingFilter.h"
#include "tarn/dsp/filters/CrossfadingBiquadCascade.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/BadSamples.h"
#include "tests/support/Blocks.h"

#include <gmock/gmock.h>

#include <complex>
#include <numbers>

namespace
{
using namespace tarn::dsp;
using namespace test;
using Complex = std::complex<double>;
using Design = BiquadCoefficients;
using std::numbers::pi, std::numbers::sqrt2;

constexpr double rate = 48000.0;

/** Measured from the impulse response. */
Complex responseAt (const Design& design, double frequency)
{
    DoubleBiquad filter;
    filter.setCoefficients (design);
    Complex sum;

    // Sums the impulse response against a rotating phasor, which is its Fourier transform at one
    // frequency. The response has to die away within the 2000 samples, so a design that rings for
    // much longer would need more of them.
    for (int i = 0; i < 2000; ++i)
        sum += filter.processSample (i == 0 ? 1.0 : 0.0) * std::polar (1.0, -2.0 * pi * frequency * i / rate);

    return sum;
}

/** Where the bilinear transform puts a frequency on an analogue prototype whose corner is at 1. */
Complex warped (double frequency, double corner)
{
    // At the corner this is exactly i. It grows without bound towards half the sample rate, which
    // is why the frequencies tested with it stay below 24000 Hz.
    return { 0.0, std::tan (pi * frequency / rate) / std::tan (pi * corner / rate) };
}

Signal filtered (Signal signal, const std::vector<Design>& designs)
{
    // Each design gets a new filter with empty state and works on the output of the one before.
    for (const auto& design : designs)
    {
        DoubleBiquad filter;
        filter.setCoefficients (design);
        filter.process (signal.data(), signal.size());
    }

    return signal;
}

TEST (BiquadCoefficients, HaveTheResponsesOfTheirAnaloguePrototypes)
{
    // The prototypes use a, the square root of the gain, so the two have to change together. At
    // the corner the peak filter gives a * a = 4.
    constexpr double corner = 3000.0, q = 1.3, gain = 4.0, a = 2.0;

    for (const auto frequency : { 0.0, 500.0, corner, 9000.0, 23000.0 })
    {
        const auto s = warped (frequency, corner);
        // At s = 0 the low shelf comes to a * a / 1 = 4 and the high shelf to a * 1 / a = 1. For
        // very high s they change places.
        const auto shelfA = s * s + sqrt2 / q * s + a, shelfB = a * s * s + sqrt2 / q * s + 1.0;

        const std::pair<Design, Complex> cases[] {
            { Design::makeFirstOrderLowPass (rate, corner), 1.0 / (s + 1.0) },
            { Design::makeFirstOrderHighPass (rate, corner), s / (s + 1.0) },
            { Design::makeLowPass (rate, corner, q), 1.0 / (s * s + s / q + 1.0) },
            { Design::makeHighPass (rate, corner, q), s * s / (s * s + s / q + 1.0) },
            { Design::makePeakFilter (rate, corner, q, gain), (s * s + s * a / q + 1.0) / (s * s + s / (a * q) + 1.0) },
            { Design::makeLowShelf (rate, corner, q, gain), a * shelfA / shelfB },
            { Design::makeHighShelf (rate, corner, q, gain), a * shelfB / shelfA }
        };

        for (int index = 0; const auto& [design, expected] : cases)
            EXPECT_LT (std::abs (responseAt (design, frequency) - expected), 1e-9) << index++ << " at " << frequency;
    }
}

TEST (BiquadCoefficients, OrfanidisPeakKeepsTheAnalogueGainAtNyquist)
{
    for (const auto gain : { 0.25, 4.0 })
    {
        for (const auto centre : { 2000.0, 15000.0 })
        {
            const auto design = Design::makePeakFilterWithNyquistGain (rate, centre, 1.5, gain);
            // The analogue frequency is not warped here. For a centre of 15000 Hz it is 1.6i at
            // Nyquist, where a gain of 4 has only come down to about 1.6; the bilinear transform
            // would give 1.
            const Complex s (0.0, rate / 2.0 / centre);
            const auto a = std::sqrt (gain);
            const auto analogue = (s * s + s * a / 1.5 + 1.0) / (s * s + s / (a * 1.5) + 1.0);

            EXPECT_NEAR (std::abs (responseAt (design, 0.0)), 1.0, 1e-9);
            EXPECT_NEAR (std::abs (responseAt (design, centre)), gain, 1e-9);
            EXPECT_NEAR (std::abs (responseAt (design, rate / 2.0)), std::abs (analogue), 1e-9);
        }
    }

    // A gain of 1 has to give the default design exactly, not just a close match.
    EXPECT_EQ (Design::makePeakFilterWithNyquistGain (rate, 1000.0, 1.0, 1.0), Design {});
}

TEST (DoubleBiquad, KeepsItsStateUntilReset)
{
    DoubleBiquad filter;
    filter.setCoefficients ({ 0.0, 1.0, 0.0, 0.0, 0.0 });
    filter.processSample (-0.5);
    // Changing the coefficients must not clear the state: 2 * 1 plus the stored -0.5 is 1.5. Both
    // sets have the same second coefficient, so it does not matter whether the state holds the
    // input or its product.
    filter.setCoefficients ({ 2.0, 1.0, 0.0, 0.0, 0.0 });
    EXPECT_EQ (filter.processSample (1.0), 1.5);
    EXPECT_TRUE (filter.hasNonZeroState());

    filter.reset();
    EXPECT_FALSE (filter.hasNonZeroState());
    EXPECT_EQ (filter.processSample (1.0f), 2.0f);
}

TEST (BandLimitingFilter, IsTwoButterworthFiltersWithinItsLimits)
{
    const auto expectBand = [] (BandLimitingFilter& filter, double low, double high)
    {
        for (const auto frequency : { low, 1000.0, high })
        {
            auto tone = sine (24000, frequency, rate);
            filter.reset();
            filter.process (tone.data(), tone.size());

            // Squared magnitudes of second-order Butterworth filters, inverted. At a corner that
            // lies far from the other one the product is about 2, which gives an amplitude of
            // 0.707.
            const auto highPass = 1.0 + std::pow (std::abs (warped (frequency, low)), -4.0);
            const auto lowPass = 1.0 + std::pow (std::abs (warped (frequency, high)), 4.0);
            // Leaves out the first 4800 samples, in which the filter settles. The other 19200 hold
            // whole cycles of each tone, for example 8 at 20 Hz.
            EXPECT_NEAR (amplitudeAt (std::span (tone).last (19200), frequency, rate),
                         1.0 / std::sqrt (highPass * lowPass), 0.02)
                << frequency;
        }
    };

    BandLimitingFilter filter (48000.0f);
    expectBand (filter, 40.0, 16800.0);

    const AllocationCounter allocations;
    filter.setHighPassFrequency (10.0f);
    filter.setLowPassFrequency (30000.0f);
    EXPECT_EQ (allocations.count(), 0u);
    // The requests for 10 and 30000 Hz end up at 30 Hz and at 0.45 times the sample rate.
    expectBand (filter, 30.0, 21600.0);

    // Set together, the same two requests reach further, to 20 Hz and 0.49 times the sample rate.
    // The getter returns the frequency asked for, not the limited one.
    filter.setFrequencies ({ 10.0f, 30000.0f });
    EXPECT_EQ (filter.getLowPassFrequency(), 30000.0f);
    expectBand (filter, 20.0, 23520.0);

    // Above the Nyquist frequency the high-pass would be unstable.
    filter.setHighPassFrequency (30000.0f);
    expectBand (filter, 23520.0, 23520.0);
}

// The filters feed their output back, so a NaN that got into the state would stay there for good
// unless it is cleared.
TEST (BandLimitingFilter, IsNewAgainOneBlockAfterANaNOrAnInfinity)
{
    expectNewAfterABadBlock (
        "BandLimitingFilter", [] { return BandLimitingFilter (48000.0f); },
        [] (BandLimitingFilter& filter, std::span<float> block) { filter.process (block.data(), block.size()); });
}

// Holds one cascade that keeps its state between calls of play, so consecutive ranges of the input
// act as one continuous stream.
struct BiquadCascade : testing::Test
{
    /** The second channel is the first one inverted. */
    Signal play (std::size_t start, std::size_t end, std::size_t numChannels = 2)
    {
        Channels audio (numChannels, end - start);
        std::copy_n (input.data() + start, end - start, audio.pointers()[0]);

        for (std::size_t channel = 1; channel < numChannels; ++channel)
            juce::FloatVectorOperations::negate (audio.pointers()[channel], audio[0].data(), end - start);

        const AllocationCounter allocations;
        audio.inBlocksOf (50, [this] (auto block) { cascade.process (block); });
        EXPECT_EQ (allocations.count(), 0u);
        // Filtering is linear, so the inverted channel has to end on the exact negative. A channel
        // that used the state of another would not.
        EXPECT_TRUE (numChannels == 1 || audio[1].back() == -audio[0].back());
        return audio[0];
    }

    Signal inputFrom (std::ptrdiff_t start) const { return { input.begin() + start, input.end() }; }

    const Signal input = noise (1000);
    const std::vector<Design> first { Design::makeLowPass (rate, 2000.0, 1.0),
                                      Design::makeHighPass (rate, 200.0, 1.0) };
    // One stage against the two of the first set, so a change between them also changes the number
    // of stages.
    const std::vector<Design> second { Design::makePeakFilter (rate, 5000.0, 1.0, 2.0) };
    CrossfadingBiquadCascade cascade;
};

TEST_F (BiquadCascade, FadesToEachNewSetOnceTheLastFadeIsOver)
{
    cascade.prepare (2, 2);
    cascade.setCrossfadeLength (120);
    cascade.setCoefficients (first);
    auto output = play (0, 50);

    // Requested while the first fade is at sample 50 of 120, so it has to wait.
    cascade.setCoefficients (second);
    std::ranges::copy (play (50, 1000), std::back_inserter (output));

    // The first fade ends within the third block, so the second starts at 150.
    const auto throughFirst = filtered (input, first), throughSecond = filtered (inputFrom (150), second);
    const auto share = [] (std::size_t position) { return std::min (static_cast<float> (position) / 120.0f, 1.0f); };
    Signal expected;

    // The second set filters the original input from 150 on, starting from empty state, and not
    // the output of the first. At 60 the result is half input and half first set, at 210 half
    // first and half second.
    for (std::size_t i = 0; i < input.size(); ++i)
        expected.push_back (i < 150 ? std::lerp (input[i], throughFirst[i], share (i))
                                    : std::lerp (throughFirst[i], throughSecond[i - 150], share (i - 150)));

    EXPECT_LT (maxDifference (output, expected), 1e-6f);
}

TEST_F (BiquadCascade, SwitchesAtOnceWithoutAFadeAndRunsOnThroughChangesOfLength)
{
    cascade.prepare (2, 2);
    // No fade length has been set yet, so the filters count in full from the very first sample.
    cascade.setCoefficients (first);
    auto output = play (0, 300);

    cascade.setCrossfadeLength (0);
    std::ranges::copy (play (300, 600), std::back_inserter (output));
    cascade.setCrossfadeLength (10);
    // Asks for fewer stages than there are, which must neither drop the second filter nor clear
    // any state.
    cascade.prepare (2, 1);
    std::ranges::copy (play (600, 1000), std::back_inserter (output));

    EXPECT_LT (maxDifference (output, filtered (input, first)), 1e-6f);
}

TEST_F (BiquadCascade, CopesWithOtherStageAndChannelCounts)
{
    cascade.prepare (2, 1);
    cascade.setCoefficients (first);
    // Prepared for a single stage, the cascade uses the first design and leaves out the other.
    EXPECT_EQ (play (0, 1000), filtered (input, { first[0] }));

    // Making room for more stages starts afresh: the output matches new filters exactly, with
    // nothing left of the earlier run.
    cascade.prepare (2, 2);
    cascade.setCoefficients (first);
    EXPECT_EQ (play (0, 1000, 1), filtered (input, first));

    // Room for a third channel also drops the coefficients, so the input comes through as it was,
    // even with one channel more than prepared.
    cascade.prepare (3, 1);
    cascade.setCrossfadeLength (64);
    EXPECT_LT (maxDifference (play (0, 1000, 4), input), 1e-6f);
}
TEST_F (BiquadCascade, IsNewAgainOneBlockAfterANaNOrAnInfinity)
{
    expectNewAfterABadBlock (
        "CrossfadingBiquadCascade",
        [this]
        {
            auto stage = std::make_unique<CrossfadingBiquadCascade>();
            stage->prepare (1, 2);
            stage->setCoefficients (first);
            return stage;
        },
        [] (auto& stage, std::span<float> block)
        {
            float* channels[] { block.data() };
            stage->process (juce::dsp::AudioBlock<float> (channels, 1, block.size()));
        });
}
} // namespace
