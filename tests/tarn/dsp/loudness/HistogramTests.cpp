/*
 * Checks the histograms behind the gated loudness readings. Values go into a LoudnessHistogram
 * with a weight, and means, gated loudness and percentiles are then computed from the histogram,
 * so a result is as coarse as its bins. SerializableHistogram also turns its state into JSON and
 * back; its tests cover counting, removal, copying and input that has to be refused.
 */
#include "tarn/dsp/loudness/LoudnessAlgorithms.h"
#include "tarn/dsp/loudness/MeasurementStages.h"
#include "tarn/dsp/statistics/SerializableHistogram.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

namespace
{
using namespace tarn::dsp;
using tarn::SerializableHistogram;
using testing::ElementsAre;
using Algorithms = LoudnessAlgorithms<LoudnessHistogram>;

constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr auto infinity = std::numeric_limits<float>::infinity();

TEST (LoudnessHistogram, KeepsEveryValueWithinItsBins)
{
    LoudnessHistogram histogram;

    const auto justBelowTheTop = std::nextafter (30.0f, 0.0f);

    // The bins are 0.01 wide from -70 up to, but not including, 30. The first two values land in
    // bins 0 and 7000 and the next two share the last bin, hence its 2 + 2 = 4. 30 and infinity
    // count as above, -70.01 as below, and NaN nowhere. The three counters count values, not
    // weights.
    for (const auto value : { -70.0f, 0.005f, 29.995f, justBelowTheTop, 30.0f, infinity, -70.01f, notANumber })
        histogram.add (value, 2.0f);

    EXPECT_EQ (histogram.getBins().front(), 2.0f);
    EXPECT_EQ (histogram.getBins()[7000], 2.0f);
    EXPECT_EQ (histogram.getBins().back(), 4.0f);
    EXPECT_EQ (histogram.getEdges().front(), -70.0f);
    EXPECT_EQ (histogram.getEdges()[7000], 0.0f);
    EXPECT_EQ (histogram.getEdges().back(), 30.0f);
    EXPECT_EQ (histogram.getInRangeCount(), 4u);
    EXPECT_EQ (histogram.getAboveCount(), 2u);
    EXPECT_EQ (histogram.getBelowCount(), 1u);

    histogram.clear();
    EXPECT_EQ (histogram.getInRangeCount() + histogram.getAboveCount() + histogram.getBelowCount(), 0u);
    EXPECT_EQ (Algorithms::meanLoudness (&histogram, false), -200.0f);
    // With the flag set the mean comes back as energy rather than in LUFS: 10^((-200 + 0.691) /
    // 10) is about 1.17e-20, the same floor as the -200 of the line before.
    EXPECT_EQ (Algorithms::meanLoudness (&histogram, true), 1.1724651e-20f);
    EXPECT_EQ (Algorithms::evaluateLoudness (&histogram), -200.0f);
    EXPECT_EQ (Algorithms::loudnessPercentile (&histogram, 0.5f, -220.0f), 0.0f);
}

TEST (LoudnessAlgorithms, TheTableHoldsTheEnergyOfEachBin)
{
    for (std::size_t i = 0; i < loudnessToEnergyTable.size(); ++i)
        ASSERT_NEAR (10.0 * std::log10 (loudnessToEnergyTable[i]) - 0.691, -70.0 + 0.01 * double (i), 1e-4) << i;
}

TEST (LoudnessAlgorithms, GateOutTheQuietValues)
{
    LoudnessHistogram histogram;
    // Both values lie in the middle of a bin, away from rounding at its edges, and a bin reads as
    // its lower edge: -9.995 counts as -10 and -39.995 as -40.
    histogram.add (-9.995f, 10.0f);
    histogram.add (-39.995f, 10.0f);

    // Equal weights average the energies, not the decibels: (0.1 + 0.0001) / 2 gives about -13. A
    // gate 10 LU below that, as in BS.1770, lies near -23 and drops the -40, so the next line
    // expects -10.
    EXPECT_NEAR (Algorithms::meanLoudness (&histogram, false), 10.0 * std::log10 ((1e-1 + 1e-4) / 2.0), 1e-3);
    EXPECT_NEAR (Algorithms::evaluateLoudness (&histogram), -10.0, 1e-3);
    // Half of the 20 counted is 10, which the quiet bin just meets; 0.55 asks for 11 and so
    // reaches the loud one. A gate at -30 leaves the loud bin alone, and a gate above everything
    // reads 0.
    EXPECT_NEAR (Algorithms::loudnessPercentile (&histogram, 0.5f, -60.0f), -40.0, 1e-3);
    EXPECT_NEAR (Algorithms::loudnessPercentile (&histogram, 0.55f, -60.0f), -10.0, 1e-3);
    EXPECT_NEAR (Algorithms::loudnessPercentile (&histogram, 0.1f, -30.0f), -10.0, 1e-3);
    EXPECT_EQ (Algorithms::loudnessPercentile (&histogram, 0.5f, 1.0f), 0.0f);

    // A share that rounds to no value at all is met by the quietest value above the gate.
    EXPECT_NEAR (Algorithms::loudnessPercentile (&histogram, 0.05f, -30.005f), -10.0, 1e-3);
}

TEST (ConstantMap, ThrowsForAMissingKey)
{
    // Both lookups run at compile time. A missing key can only be tested at run time, since
    // throwing is no constant expression.
    static_assert (channelWeightTable.at (juce::AudioChannelSet::leftSurround) == 1.41f);
    static_assert (! channelWeightTable.contains (juce::AudioChannelSet::LFE));

    EXPECT_THAT ([] { channelWeightTable.at (juce::AudioChannelSet::LFE); },
                 testing::ThrowsMessage<std::range_error> (testing::StrEq ("Key not found")));
}

TEST (SerializableHistogram, CountsAValueInTheBinsThatEndAtItsOwn)
{
    SerializableHistogram histogram (1.0f, 2, 2.0f);
    const float values[] { 1.1f, 0.1f, 50.0f, infinity, -0.1f, notANumber };
    histogram.addValue (0.6f);
    histogram.setValues (values, 6);

    EXPECT_THAT (histogram.getCounts(), ElementsAre (1, 0, 0, 1, 1, 0, 0, 2));
    EXPECT_EQ (histogram.getPercentile (0.5f, false), 1.5f);
    EXPECT_EQ (histogram.getPercentile (0.3f, true), 2.25f);
    // The last share, 1.5, is more than the whole histogram holds and reads 0.
    EXPECT_THAT (histogram.getPercentiles ({ 0.1f, 0.2f, 0.4f, 1.5f }, false), ElementsAre (0.5f, 0.75f, 1.25f, 0.0f));

    // The three calls build on one another. Together they empty the counts from the fifth on, and
    // the total has to follow the counts down to 2.
    histogram.removeFrom (notANumber);
    histogram.removeFrom (1e30f);
    histogram.removeFrom (0.9f);
    EXPECT_THAT (histogram.getCounts(), ElementsAre (1, 0, 0, 1, 0, 0, 0, 0));
    EXPECT_EQ (histogram.getTotal(), 2.0f);

    histogram.removeFrom (-3.0f);
    EXPECT_EQ (histogram.getTotal(), 0.0f);
}

TEST (SerializableHistogram, ACopySerialisesItsOwnMembers)
{
    auto original = std::make_unique<SerializableHistogram> (1.0f, 1, 1.0f);
    original->addValue (0.7f);
    auto copy = *original;
    // Destroying the original first shows that the copy refers to none of its members: the second
    // 0.7 must show up in the copy's own JSON, as a count of 2.
    original.reset();
    copy.addValue (0.7f);

    EXPECT_EQ (juce::JSON::toString (copy.serialize(), true),
               "[[1, 2], 1, 2, 1.0, 1.0, 0.5, 2.0, [0.0, 2.0], [0.5, 1.0]]");

    // Built with other sizes on purpose. Reading must replace the layout as well as the counts, so
    // that 0.2 then goes into the first of just two bins.
    SerializableHistogram restored (2.0f, 3, 10.0f);
    restored.deserialize (copy.serialize());
    restored.addValue (0.2f);
    EXPECT_THAT (restored.getCounts(), ElementsAre (1, 2));
}

TEST (SerializableHistogram, RefusesSizesThatDisagreeAndStaysAsItWas)
{
    SerializableHistogram histogram (1.0f, 1, 1.0f);
    // A var shares its arrays when copied, so a deep clone keeps this snapshot apart from the
    // histogram.
    const auto good = histogram.serialize().clone();

    // In turn: a bin count of 900 beside arrays of two, one count where two are announced, and a
    // plain number in place of the leading array together with no edges.
    for (const auto* json :
         { "[[1, 2], 1, 900, 1.0, 1.0, 0.5, 2.0, [0.0, 2.0], [0.5, 1.0]]",
           "[[1, 2], 1, 2, 1.0, 1.0, 0.5, 2.0, [2.0], [0.5, 1.0]]", "[1, 1, 2, 1.0, 1.0, 0.5, 2.0, [0.0, 2.0], []]" })
    {
        EXPECT_THROW (histogram.deserialize (juce::JSON::parse (json)),
                      tarn::Serializable::InvalidInputFormatException);
        EXPECT_TRUE (histogram.serialize() == good) << json;
    }
}
} // namespace
