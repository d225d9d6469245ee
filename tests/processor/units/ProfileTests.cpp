/*
 * Checks how a frequency range is derived from a recorded spectrum, saved, sent and edited. The
 * profile tests pass one synthetic observation through a deriver model and compare the range with
 * figures worked out by hand. The saving tests parse a JSON array, read it into a type, write it
 * back and then damage one element at a time. The remaining tests cover decibel packets and the
 * converter that keeps two frequency bounds apart, whose asynchronous form reports nothing until
 * messages are delivered.
 */
#include "processor/learning/DeriverModel.h"
#include "shared/StreamData.h"
#include "shared/Types.h"
#include "shared/profiles/Profiles.h"
#include "tarn/core/controllers/LinkedParameterToRangeConverter.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/links/TestProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace shared::profiles;
using processor::DerivedParameters, processor::Observation;
using Converter = tarn::candi::LinkedParameterToRangeConverter<shared::Types::LinkedFrequencyParams>;

namespace
{
// A frame of 2048 samples has 1025 bins, and 24000 / 1025 = 23.415 Hz puts the last one, bin 1024,
// at 23976.6 Hz, just below half the sample rate.
constexpr float binWidth = 24000.0f / 1025.0f;

/** At 48 kHz, with power in bins 100 to 200 alone. */
Observation makeObservation()
{
    Observation observation;
    observation.prepare (48000.0f, 2048, 658);
    observation.isComplete = true;
    // The 101 values from index 100 end at bin 200. The order matters: prepare() comes before the
    // fill, and maxPower is computed from the finished mean.
    std::fill_n (observation.meanPower.begin() + 100, 101, 0.01f);
    observation.maxPower = observation.meanPower * 2.0f;
    return observation;
}

// The model gets a pointer to the profile and dies with this call, so a temporary such as Standard
// (0) outlives it.
DerivedParameters derive (const ProfileBase& profile)
{
    processor::DeriverModel deriver;
    deriver.setProfile (&profile);
    return deriver.derive (makeObservation());
}

juce::var withElement (const juce::var& array, int index, const juce::var& value)
{
    // Copies of a juce::var share one array, so without clone() the damage would stay in the
    // caller's saved value and spoil the cases after it.
    auto copy = array.clone();
    copy[index] = value;
    return copy;
}
} // namespace

TEST (Profiles, UniversalTakesTheBinsJustOutsideTheLoudRange)
{
    // With bins 100 to 200 loud, the range runs from bin 99 at 2318.0 Hz to bin 201 at 4706.3 Hz.
    const auto result = derive (Standard (0));
    EXPECT_FLOAT_EQ (result.lowerFrequency, 99 * binWidth);
    EXPECT_FLOAT_EQ (result.upperFrequency, 201 * binWidth);
    EXPECT_EQ (result.speed, 0.68f);

    // A flat spectrum has no quieter bins outside it, so the range stops at bin 1 and at the last
    // bin, 1024. The lower bound never becomes 0 Hz here, which has no place on a logarithmic
    // axis.
    const auto flat = Standard (0).evaluate (48000.0f, lumio::Vector<float> (1025, 0.5f));
    EXPECT_FLOAT_EQ (flat.lowerFrequency, binWidth);
    EXPECT_FLOAT_EQ (flat.upperFrequency, 1024 * binWidth);
}

TEST (Profiles, TheOthersMoveTheRangeHalfWayToTheirOwn)
{
    // The profile's own bounds are positions from 0 to 1 on a logarithmic axis from 20 to 20000
    // Hz, and half way on that axis is the geometric mean. For Speech, 0.1 stands for 20 *
    // 1000^0.1 = 39.9 Hz, and sqrt (2318.0 * 39.9) gives a lower bound of about 304 Hz.
    const auto expectMovedTowards = [] (const ProfileBase& profile, double lower, double upper, float speed)
    {
        const auto result = derive (profile);
        EXPECT_NEAR (result.lowerFrequency, std::sqrt (99 * binWidth * 20.0 * std::pow (1000.0, lower)), 0.01)
            << profile.getName();
        EXPECT_NEAR (result.upperFrequency, std::sqrt (201 * binWidth * 20.0 * std::pow (1000.0, upper)), 0.05)
            << profile.getName();
        EXPECT_EQ (result.speed, speed);
        EXPECT_TRUE (result.isUsable());
    };

    expectMovedTowards (Speech (1), 0.1, 0.85, 0.6f);
    expectMovedTowards (Vocals (2), 0.1, 0.75, 0.4f);
    expectMovedTowards (Guitar (3), 0.1, 0.8, 0.8f);
    expectMovedTowards (Bass (4), 0.1, 0.35, 0.8f);
    expectMovedTowards (Kick (5), 0.0, 0.25, 1.0f);
    expectMovedTowards (Drums (6), 0.05, 0.75, 1.0f);

    // A model that was never given a profile still answers, but with a result that reports itself
    // unusable.
    EXPECT_FALSE (processor::DeriverModel().derive (makeObservation()).isUsable());
}

TEST (SavedLearning, DerivedParametersKeepTheirLayoutAndRefuseDamage)
{
    // Each list is preceded by its length: slots 3, 6, 9 and 12 hold the 2 of the four profile
    // lists, and slot 20 holds the 3 of the last list.
    const juce::var saved = juce::JSON::parse ("[0.5, 900, 80,  2, 1, 1000,  2, -60, -50,  2, 1, 3,  2, 10, 5,"
                                               " 0.25, 0, 0, 0.5,  48000,  3, 0, 1, 2]");
    const auto read = DerivedParameters::fromVar (saved);
    ASSERT_TRUE (read.has_value());
    EXPECT_EQ (read->upperFrequency, 900.0f);
    EXPECT_EQ (read->profile,
               (ProfileData { { 1, 1000 }, { -60, -50 }, { 1, 3 }, { 10, 5 }, 0.25f, 0.25f, 0.0f, 0.5f }));
    // Slot 16 is saved as 0 but read as 0.25, so it is the one element that differs when the
    // parameters are written again.
    EXPECT_EQ (read->toVar(), withElement (saved, 16, 0.25));

    // Slots 3 and 20 are lengths: negative, huge or beyond an int, or out of step with the three
    // values that end the array. The others are single values that are not finite as a float, of
    // the wrong type or out of range. 3.0e38 still fits a float and is refused all the same.
    const std::pair<int, juce::var> damages[] { { 0, std::numeric_limits<double>::quiet_NaN() },
                                                { 1, 1.0e300 },
                                                { 2, "80" },
                                                { 3, -1 },
                                                { 3, 1.0e9 },
                                                { 3, 1.0e30 },
                                                { 10, 0.5 },
                                                { 11, 3.0e38 },
                                                { 19, 0 },
                                                { 20, 0 },
                                                { 20, 4 },
                                                { 22, -1 } };

    for (const auto& [index, value] : damages)
        EXPECT_FALSE (DerivedParameters::fromVar (withElement (saved, index, value)))
            << index << " " << value.toString();

    // Here the array is written by toVar() itself, so what is refused is the mismatch between one
    // knee width and the two entries of the other lists.
    auto uneven = *read;
    uneven.profile.kneeWidths.pop_back();
    EXPECT_FALSE (DerivedParameters::fromVar (uneven.toVar()));
    EXPECT_FALSE (DerivedParameters::fromVar ("text"));
}

TEST (SavedLearning, AnObservationKeepsItsLayoutAndRefusesDamage)
{
    // Slots 5, 8 and 11 hold list lengths. The mean power follows slot 5 and the maximum power
    // follows slot 11.
    const juce::var saved = juce::JSON::parse ("[48000, 2, 2, 658, 1,  2, 3, 4,  2, 1, 2,  2, 5, 6]");
    const auto read = Observation::fromVar (saved);
    ASSERT_TRUE (read.has_value() && read->isValid());
    EXPECT_EQ (read->meanPower, (lumio::Vector<float> { 3.0f, 4.0f }));
    EXPECT_EQ (read->maxPower, (lumio::Vector<float> { 5.0f, 6.0f }));
    EXPECT_EQ (read->toVar(), saved);

    // A length of 0 in slot 5 no longer matches the other lists, and a length of 3 in slot 11 asks
    // for more values than the two that are left. Powers may be neither negative nor infinite.
    const std::pair<int, juce::var> damages[] { { 0, 0 },  { 1, 1.0e30 },
                                                { 5, 0 },  { 6, -1 },
                                                { 11, 3 }, { 13, std::numeric_limits<double>::infinity() } };

    for (const auto& [index, value] : damages)
        EXPECT_FALSE (Observation::fromVar (withElement (saved, index, value))) << index << " " << value.toString();
}

TEST (StreamData, TravelsAsDecibelsWithAFloor)
{
    shared::BandArray input, sidechain, output;
    input[92] = 1.0f;
    sidechain[0] = 0.01f;
    sidechain[1] = 1.0e-11f;
    output[92] = 0.1f;

    // The first two arguments are amplitudes, so 10 becomes 20 dB and 1.0e-6, at -120 dB, is
    // raised to the floor of -100. Bands are powers: 0.01 becomes -20 dB. After the two levels
    // come three runs of 93 bands, which puts input[92] at 2 + 92 = 94, sidechain[0] at 95 and
    // output[92] at 280.
    const auto packet = shared::StreamData::fromMeasurements (1.0e-6f, 10.0f, input, sidechain, output).toPacket();

    std::array<float, 281> expected;
    expected.fill (-100.0f);
    expected[1] = 20.0f;
    expected[94] = 0.0f;
    expected[95] = -20.0f;
    expected[280] = -10.0f;

    EXPECT_EQ (packet, expected);
    EXPECT_EQ (shared::StreamData::fromPacket (packet).toPacket(), packet);
    // With one value missing the packet's contents are not used: band 92 reads -60 rather than the
    // 0.1, or -10 dB, that was sent.
    EXPECT_EQ (shared::StreamData::fromPacket (std::span (packet).first (280)).outputBands[92], -60.0f);
}

TEST (FrequencyRange, TheBoundThatMovedPushesTheOther)
{
    // The bounds stay at least 0.6 decades apart, a factor of about 3.981.
    const auto spread = std::pow (10.0f, 0.6f);

    // The bound that moved keeps its value while the other has room to give way: 50 pushes 100 up
    // to 199.05. From 6000 the upper bound would need 23886 Hz, so it stops at 20000 and the lower
    // one falls back to 5023.8. The upper bound does the same in mirror image at 20 Hz.
    const std::pair<juce::Range<float>, juce::Range<float>> cases[] {
        { Converter::rangeForNewLowerBound (1000.0f, 20000.0f), { 1000.0f, 20000.0f } },
        { Converter::rangeForNewLowerBound (50.0f, 100.0f), { 50.0f, 50.0f * spread } },
        { Converter::rangeForNewLowerBound (6000.0f, 100.0f), { 20000.0f / spread, 20000.0f } },
        { Converter::rangeForNewUpperBound (900.0f, 1000.0f), { 1000.0f / spread, 1000.0f } },
        { Converter::rangeForNewUpperBound (900.0f, 50.0f), { 20.0f, 20.0f * spread } },
    };

    for (const auto& [actual, expected] : cases)
    {
        EXPECT_NEAR (actual.getStart(), expected.getStart(), 0.01f);
        EXPECT_NEAR (actual.getEnd(), expected.getEnd(), 0.01f);
    }

    // A bound that has gone too far stops exactly where single precision puts 0.6 decades from the end of the axis.
    EXPECT_EQ (Converter::rangeForNewLowerBound (6000.0f, 100.0f).getStart(),
               std::pow (10.0f, std::log10 (20000.0f) - 0.6f));
    EXPECT_EQ (Converter::rangeForNewUpperBound (900.0f, 50.0f).getEnd(), std::pow (10.0f, std::log10 (20.0f) + 0.6f));
}

TEST (FrequencyRange, ReachesTheProcessorAtOnceAndAViewLater)
{
    // Both followers are declared before the converters and so destroyed after them, which leaves
    // no converter holding a listener that is gone.
    struct Follower final : Converter::Listener
    {
        void rangeChanged (const juce::Range<float>& newRange) override { range = newRange; }
        juce::Range<float> range;
    } inProcessor, inView;

    test::TestProcessor processor;
    vexa::ControllerBase root ("root");
    Converter immediate (root, "immediate", Converter::Delivery::immediate), asynchronous (root, "asynchronous");
    immediate.addListener (&inProcessor);
    asynchronous.addListener (&inView);

    root.attach (processor);
    // A follower starts with an empty range, so the full range here proves that attaching alone
    // calls the immediate listener.
    EXPECT_EQ (inProcessor.range, juce::Range (20.0f, 20000.0f));

    // The lower bound is set last and is therefore the one that pushes, moving the upper bound
    // from 100 to 50 * 3.981 = 199.05 Hz.
    processor.parameterLink.setValue ("upper_frequency", 100.0f);
    processor.parameterLink.setValue ("lower_frequency", 50.0f);
    // As the ducker's controller publishes it.
    processor.resources.setValue (vexa::auto_generated::resources::lowerFrequencyPushes,
                                  immediate.isLowerBoundPushing());
    EXPECT_NEAR (inProcessor.range.getEnd(), 199.05f, 0.01f);
    // This has to stand before waitUntil(), which runs the message loop and so lets the
    // asynchronous converter deliver.
    EXPECT_TRUE (inView.range.isEmpty());
    EXPECT_TRUE (test::waitUntil ([&] { return inView.range == inProcessor.range; }));
}
