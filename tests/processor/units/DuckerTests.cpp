/*
 * Checks the ducker from its parts up to the whole graph. The first tests feed the gain curve, the
 * thresholds, the band groups and the range weights with flat or counted values, so that the
 * expected numbers can be worked out by hand. The later ones send noise or constants through a
 * prepared model and compare its paths with delayed copies of the input. A curve needs derived
 * parameters first; until they are set, the gain is expected to be exactly 0 dB.
 */
#include "processor/MainProcessingModel.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

using namespace processor;
using shared::BandArray, shared::numBands, test::Signal;

namespace
{
constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();

BandArray filledWith (float value)
{
    BandArray bands;
    bands.fill (value);
    return bands;
}

/** A threshold of -60 dB, a ratio of 2 and a knee of 10 dB in every band. */
DerivedParameters makeFlatResult (float sampleRate = 48000.0f)
{
    // The spectrum is equal in all 1025 bins, so no band stands out and the level of 0.37 shifts
    // no threshold.
    return { {},
             { { 1.0f }, { -60.0f }, { 2.0f }, { 10.0f }, 0.0f, 0.05f, 0.0f, 0.2f },
             sampleRate,
             lumio::Vector<float> (1025, 0.37f) };
}

float nextGainInDecibels (GainComputer& computer, float sideLevel, float mainPower = 1.0f)
{
    BandArray gains;
    // The side level is a power, hence the 10, while the gain is an amplitude, hence the 20 below.
    // All bands get the same input, so band 40 can speak for them.
    computer.process (filledWith (mainPower), filledWith (std::pow (10.0f, sideLevel / 10.0f)), gains);
    return 20.0f * std::log10 (gains[40]);
}
} // namespace

TEST (GainComputer, FollowsASoftKneeCurveWhereThereIsSomethingToDuck)
{
    GainComputer computer;
    computer.prepare (93.75f);
    EXPECT_EQ (nextGainInDecibels (computer, 0.0f), 0.0f) << "before learning";

    computer.setDerivedParameters (makeFlatResult());

    // A ratio of 2 takes away half of what is over the threshold. At -60 dB the knee gives 25 / 20
    // = 1.25 dB over and so -0.625; at -55 dB it gives 5 and so -2.5; at -40 dB the full 20 give
    // -10.
    for (const auto& [level, gain] :
         { std::pair { -65.0f, 0.0f }, { -60.0f, -0.625f }, { -55.0f, -2.5f }, { -40.0f, -10.0f } })
        EXPECT_NEAR (nextGainInDecibels (computer, level), gain, 1.0e-3f) << level;

    computer.setDucking (0.5f);
    computer.setCurveScaling (1.1f);
    // The 20.6 is -40 + 1.01 * 60, and the 1.275 is 1 + 0.5 * 0.5 * 1.1 * (2 - 1), as in the
    // reference ducker.
    EXPECT_NEAR (nextGainInDecibels (computer, -40.0f), 20.6f * (1.0f / 1.275f - 1.0f), 1.0e-3f);

    // Starts afresh, so that the earlier frames at full power do not hold the gate open. The power
    // of 0.9e-7 is about -70.5 dB, just under the gate at -70.
    computer.prepare (93.75f);
    EXPECT_EQ (nextGainInDecibels (computer, -40.0f, 0.9e-7f), 0.0f) << "below the gate";
}

TEST (BandSettings, ShiftThresholdsTowardsThePeaksAndStayFinite)
{
    EXPECT_EQ (BandSettings (makeFlatResult()).thresholds, filledWith (-60.0f));

    auto peaked = makeFlatResult();
    peaked.maxPowerSpectrum.back() = 1.0f;
    const BandSettings settings (peaked);
    // One band of 93 stands out by d, so the mean rises by d / 93 and the largest deviation is 92
    // d / 93. That band moves by the full 10 dB, the others by 10 / 92 the other way.
    EXPECT_NEAR (settings.thresholds[92], -70.0f, 1.0e-4f);
    EXPECT_NEAR (settings.thresholds[3], -60.0f + 10.0f / 92.0f, 1.0e-4f);

    auto lowRate = makeFlatResult (16000.0f);
    lowRate.maxPowerSpectrum[100] = 1.0f;
    EXPECT_EQ (BandSettings (lowRate).thresholds[92], BandSettings (lowRate).thresholds[3]) << "above Nyquist";

    for (const auto rate : { 1.0e-44f, 1.0f, 3.0e38f })
    {
        peaked.sampleRate = rate;

        // A threshold that is not a number fails this comparison too.
        for (const auto threshold : BandSettings (peaked).thresholds)
            EXPECT_NEAR (threshold, -60.0f, 10.001f) << rate;
    }
}

TEST (BandGroups, HaveTheirBordersAndKernelLengths)
{
    const auto getMeanIndexOfGroup = [] (int numGroups, std::size_t band)
    {
        BandArray values;
        std::iota (values.begin(), values.end(), 0.0f);
        groupBands (values, numGroups);
        return values[band];
    };

    // Each value is its own index, so a mean tells the borders of its group. Band 46 sits next to
    // a border at 46.5, which rounds up: the groups are 0 to 46, 35 to 46 and 37 to 46.
    EXPECT_EQ (getMeanIndexOfGroup (2, 46), 23.0f);
    EXPECT_EQ (getMeanIndexOfGroup (8, 46), 40.5f);
    EXPECT_EQ (getMeanIndexOfGroup (10, 46), 41.5f);

    // These are the middles of the groups of three, asked for by their first band. The group from
    // 46 to 48 depends on single precision: its exact start of 46.5 would round to 47.
    for (const auto middleOfThree : { 9u, 28u, 47u, 64u, 83u })
        EXPECT_EQ (getMeanIndexOfGroup (44, middleOfThree - 1), static_cast<float> (middleOfThree));

    for (const auto& [numGroups, length] : { std::pair { 1, 93u }, { 2, 79u }, { 10, 46u }, { 44, 15u }, { 93, 0u } })
    {
        SpreadingKernel kernel;
        kernel.setResolution (numGroups);
        EXPECT_EQ (kernel.getLength(), length);

        // Equal values must come out unchanged, at the ends of the table and with a length of 0 as
        // well.
        auto values = filledWith (1.0f);
        kernel.process (values);
        EXPECT_LT (test::maxDifference (values, filledWith (1.0f)), 1.0e-6f);
    }
}

TEST (SpectralDucker, SlopesTheEdgesOfItsRange)
{
    SpectralDucker ducker;
    ducker.setMinimumFrequency (20.0f);

    // The outermost bands start at 0 and the others at 1. Smoothing upwards gives (0 + 1) / 2,
    // then (0.5 + 1 + 1) / 3, and at the top (2 / 3 + 0) / 2.
    const auto widest = ducker.computeBandWeights (20.0f, 20000.0f, 0.0f);
    EXPECT_FLOAT_EQ (widest[0], 0.5f);
    EXPECT_FLOAT_EQ (widest[1], 2.5f / 3.0f);
    EXPECT_FLOAT_EQ (widest[92], 1.0f / 3.0f);

    // 35 Hz counts as 17.5 Hz, which is nearest to band 1.
    EXPECT_FLOAT_EQ (ducker.computeBandWeights (35.0f, 1000.0f, 0.0f)[1], 1.0f / 3.0f);
    // Limits in the wrong order are expected to leave each band at full weight.
    EXPECT_EQ (ducker.computeBandWeights (1000.0f, 100.0f, 0.0f), filledWith (1.0f));
}

//==============================================================================
namespace
{
struct Graph
{
    Graph (int numMain, int numSide, double sampleRate = 48000.0)
    {
        const auto bus = [] (int n) {
            return vexa::DynamicAudioBusChannelSet::fromJuceChannelSet (juce::AudioChannelSet::canonicalChannelSet (n));
        };
        model.prepare (model.makeProcessSpec ({ sampleRate, 30000, bus (numMain), bus (numSide), bus (numMain) }));
    }

    std::vector<Signal> process (std::vector<Signal> main, std::vector<Signal> side)
    {
        std::vector<float*> pointers;

        for (auto* bus : { &main, &side })
            for (auto& channel : *bus)
                pointers.push_back (channel.data());

        // The output shares the main channels, so the model works in place. The blocks refer to
        // the pointer list without copying it, so it has to outlive the call.
        const juce::dsp::AudioBlock<float> output (pointers.data(), main.size(), main[0].size());
        model.process ({ { output, { pointers.data() + main.size(), side.size(), main[0].size() } }, output });
        return main;
    }

    MainProcessingModel model;
    // Refers into the model above, which therefore has to be declared first.
    OutputMixer& mixer = model.getOutputMixer();
};
} // namespace

TEST (MainProcessingModel, LinesItsTapsUpWithTheDuckerAtEveryRate)
{
    // The length exceeds the longest latency of 16384, so some signal still comes out at 384 kHz.
    // Different seeds reveal swapped channels.
    const auto left = test::noise (20000, 0.5f, 1), right = test::noise (20000, 0.5f, 2),
               side = test::noise (20000, 0.5f, 3);

    for (const auto& [rate, latency] : { std::pair { 44100.0, 2048u }, { 96000.0, 4096u }, { 384000.0, 16384u } })
    {
        Graph ducked (2, 1, rate), dry (2, 1, rate), monitored (2, 1, rate);
        ducked.mixer.setProcessedGain (1.0f);
        dry.mixer.getTap (dryTapIndex).setGain (1.0f);
        monitored.mixer.getTap (sidechainTapIndex).setGain (1.0f);

        EXPECT_EQ (ducked.model.getLatency(), static_cast<float> (latency));
        EXPECT_LT (test::maxDifference (ducked.process ({ left, right }, { side })[1], test::delayed (right, latency)),
                   1.0e-5f);
        EXPECT_EQ (dry.process ({ left, right }, { side })[1], test::delayed (right, latency));
        EXPECT_EQ (monitored.process ({ left, right }, { side }), std::vector (2, test::delayed (side, latency)));
    }
}

TEST (MainProcessingModel, MonitorsAStereoSidechainOnlyInStereo)
{
    const auto main = test::noise (4000), left = test::noise (4000, 1.0f, 2), right = test::noise (4000, 1.0f, 3);
    Graph stereo (2, 2), mono (1, 2), without (2, 0);

    for (auto* graph : { &stereo, &mono, &without })
        graph->mixer.getTap (sidechainTapIndex).setGain (1.0f);

    EXPECT_EQ (stereo.process ({ main, main }, { left, right }),
               (std::vector { test::delayed (left, 2048), test::delayed (right, 2048) }));
    EXPECT_EQ (mono.process ({ main }, { left, right })[0], Signal (4000));
    // Without a sidechain bus the main signal is expected back undelayed.
    EXPECT_EQ (without.process ({ main, main }, {})[0], main);
}

TEST (MainProcessingModel, CrossfadesIn20msFromWhereverItIs)
{
    Graph graph (1, 1);
    const auto play = [&] (std::size_t length)
    { return graph.process ({ Signal (length, 1.0f) }, { Signal (length, 3.0f) })[0]; };

    graph.mixer.setGains (0.0f, { 0.0f, 1.0f });
    EXPECT_EQ (play (3000).back(), 1.0f);

    // The fade takes 960 samples at 48 kHz. After 240 of them the output is a quarter of the way
    // from the main signal's 1 to the sidechain's 3.
    graph.mixer.setGains (0.0f, { 1.0f, 0.0f });
    EXPECT_NEAR (play (240).back(), 1.5f, 1.0e-4f);

    graph.mixer.setGains (0.0f, { 1.0f, 0.0f });
    EXPECT_NEAR (play (240).back(), 2.0f, 1.0e-4f) << "the same target does not restart the ramp";

    // A new target starts a full 20 ms from the 2.0 reached so far: 1.5 after 480 samples, 1.0
    // after 960.
    graph.mixer.setGains (0.0f, { 0.0f, 1.0f });
    EXPECT_NEAR (play (480).back(), 1.5f, 1.0e-4f);
    EXPECT_EQ (play (480).back(), 1.0f);
}

TEST (MainProcessingModel, TreatsBrokenSamplesAsSilenceAndKeepsThemOffOtherPaths)
{
    const auto render = [] (float inMain, float inSide, bool isDucked)
    {
        Graph graph (1, 1);
        graph.model.getSpectralDucker().setDerivedParameters (makeFlatResult());
        graph.mixer.setGains (isDucked ? 1.0f : 0.0f, { 0.0f, isDucked ? 0.0f : 1.0f });

        auto main = test::noise (12000), side = test::noise (12000, 1.0f, 2);
        main[1000] = inMain;
        side[1500] = inSide;
        return graph.process ({ main }, { side })[0];
    };

    for (const auto broken : { notANumber, std::numeric_limits<float>::infinity(), -3.0e38f })
    {
        // Exact equality also rules out any NaN in the output, since NaN differs from itself.
        EXPECT_EQ (render (broken, broken, true), render (0.0f, 0.0f, true));
        EXPECT_EQ (render (0.0f, broken, false), render (0.0f, 0.0f, false));
    }
}

TEST (SidechainDuplicateCheck, SilencesAnExactCopyOfTheMainInputInLogicAlone)
{
    const auto isSilenced = [] (bool isLogic, float lastSideSample)
    {
        tarn::dsp::ExtendedProcessSpec spec (48000.0, 8, 6);
        ChannelLayout { 2, 2, 4, 5 }.writeTo (spec);

        juce::AudioBuffer<float> list (6, 8);
        juce::dsp::AudioBlock<float> (list).fill (0.5f);
        // Alters just the very last sample of the second sidechain channel, so a check that stops
        // early would take 0.25 for a copy.
        list.setSample (3, 7, lastSideSample);

        SidechainDuplicateCheck check (isLogic);
        check.prepare (spec);
        check.process (list);

        EXPECT_EQ (list.getSample (1, 0) + list.getSample (4, 0), 1.0f);
        return list.getSample (2, 0) + list.getSample (3, 0) + list.getSample (5, 0) == 0.0f;
    };

    EXPECT_TRUE (isSilenced (true, 0.5f));
    EXPECT_FALSE (isSilenced (true, 0.25f));
    EXPECT_FALSE (isSilenced (false, 0.5f));
}
