/*
 * Checks the arithmetic and the edge cases of small helpers: axes that map values to positions
 * from 0 to 1, a variant with in-place storage, block splitting, smoothed random numbers, text
 * conversion and folders. Each test builds its own objects and compares them with results worked
 * out by hand or by a parallel calculation. The folder test also changes the environment of the
 * whole process.
 */
#include "tarn/core/axes/DecibelAxes.h"
#include "tarn/core/utilities/AudioBlockSplit.h"
#include "tarn/core/utilities/Folders.h"
#include "tarn/core/utilities/SmoothedRandom.h"
#include "tarn/core/utilities/TextConversions.h"
#include "tarn/core/utilities/Variant.h"

#include <gmock/gmock.h>

namespace tarn
{
namespace
{
using testing::ElementsAre;
using Scale = Axis::Scale;
using Range = juce::Range<float>;

TEST (Axis, PlacesValuesOnEveryScaleAndFindsThemAgain)
{
    // The expected positions can be worked out by hand. A logarithmic range from 0 has no
    // logarithm at its start, but shifted by one it runs from 1 to 100, with 10 in the middle,
    // hence the value 9. For the exponential case, 3 lies halfway from 2 to 4, and (9^0.5 - 1) /
    // (9 - 1) = 0.25; the negative form mirrors this to 0.75. For the power case, 2 is a quarter
    // of the way from 1 to 5, and the square root of 0.25 is 0.5.
    const struct
    {
        Axis axis;
        float value, position;
    } cases[] {
        { Axis(), 0.3f, 0.3f },
        { levelAxis(), -15.0f, 0.25f },
        { reductionAxis(), 6.0f, 0.25f },
        { outputMeterAxis(), -43.0f, 0.2f },
        { Axis (Range (26, 18582), Scale::logarithmic), std::sqrt (26.0f * 18582.0f), 0.5f },
        { Axis (Range (0, 99), Scale::logarithmic), 9.0f, 0.5f },
        { Axis (Range (2, 4), Scale::exponential, false, 9.0f), 3.0f, 0.25f },
        { Axis (Range (2, 4), Scale::negativeExponential, false, 9.0f), 3.0f, 0.75f },
        { Axis (Range (2, 3), Scale::hyperbolic, false, 1.0f), 2.5f, 2.0f / 3.0f },
        { Axis (Range (2, 3), Scale::mirroredHyperbolic, false, 1.0f), 2.5f, 1.0f / 3.0f },
        { Axis (Range (1, 5), Scale::power, false, 2.0f), 2.0f, 0.5f },
        { Axis (juce::NormalisableRange<float> (0.0f, 100.0f, 0.0f, 0.5f), false), 25.0f, 0.5f },
    };

    for (const auto& [axis, value, position] : cases)
    {
        SCOPED_TRACE (testing::Message() << "scale " << static_cast<int> (axis.getScale()) << ", value " << value);
        // Inverting an axis must mirror the position and leave the value alone, so each case is
        // run both ways, in both directions.
        const auto flipped = axis.withInverted (! axis.isInverted());
        // The tolerance grows with the value, since float rounding does too: about 0.007 at 695,
        // but 0.000003 at 0.3.
        const auto tolerance = 1e-5f * std::abs (value);

        EXPECT_NEAR (axis.toNormalised (value), position, 1e-5f);
        EXPECT_NEAR (axis.fromNormalised (position), value, tolerance);
        EXPECT_NEAR (flipped.toNormalised (value), 1.0f - position, 1e-5f);
        EXPECT_NEAR (flipped.fromNormalised (1.0f - position), value, tolerance);
    }
}

TEST (Axis, LogarithmicScaleEndsExactlyAndTreatsSmallValuesAsOne)
{
    const Axis axis (Range (26, 18582), Scale::logarithmic);

    // The end is compared exactly, because going through logarithms and back could miss it by a
    // rounding error. Positions beyond 1 are held at the end as well.
    EXPECT_EQ (axis.createSlope (3).back(), 18582.0f);
    EXPECT_EQ (axis.fromNormalised (1.5f), 18582.0f);
    // Zero and negative numbers have no logarithm, so -3 is placed where 1 would be.
    EXPECT_EQ (axis.toNormalised (-3.0f), axis.toNormalised (1.0f));
    EXPECT_NEAR (axis.linearToNormalised (axis.normalisedToLinear (0.5f)), 0.5f, 1e-5f);
}

TEST (Axis, SlopesAndModifiedCopiesFollowTheNewSettings)
{
    const Axis axis (Range (0, 100));

    // A slope holds the values at evenly spaced positions. One point gives the start of the range,
    // and none gives an empty result, so neither may divide by the number of points less one.
    EXPECT_THAT (axis.withInverted (true).createSlope (5), ElementsAre (100, 75, 50, 25, 0));
    EXPECT_THAT (axis.withRangeOffset (10).createSlope (1), ElementsAre (10));
    EXPECT_THAT (axis.withScale (Scale::power).withScaleParameter (2).createSlope (3), ElementsAre (0, 25, 100));
    EXPECT_TRUE (axis.createSlope (0).empty());
    EXPECT_TRUE (axis.withRangeDividedBy (100).isIdentity());
    // Scaling the start from 1 to 10 takes it past the end at 5, which is then moved along, so the
    // range becomes empty but not reversed. The next line does the same from the other side, with
    // 8 scaled down to 2.
    EXPECT_EQ (Axis (Range (1, 5)).withStartScaledBy (10).getRange(), Range (10, 10));
    EXPECT_EQ (Axis (Range (4, 8)).withEndScaledBy (0.25f).getRange(), Range (2, 2));
}

TEST (Variant, MovesToTheHeapOnlyWhenItMust)
{
    // Fifteen characters and their terminating zero make 16 bytes, which still fit in place. One
    // character more needs 17 bytes on the heap.
    Variant text ("fifteen letters");
    EXPECT_FALSE (text.isAllocated());

    text.setText ("sixteen letters!");
    EXPECT_EQ (text.getNumAllocatedBytes(), 17u);

    auto copy = text;
    // The new text is part of the variant's own old one. It is short enough to go back in place,
    // while the copy keeps all sixteen characters.
    text.setText (text.getText().substr (8));
    EXPECT_FALSE (text.isAllocated());
    EXPECT_EQ (text.getText(), "letters!");

    const auto moved = std::move (copy);
    EXPECT_EQ (moved.getText(), "sixteen letters!");

    // One complex number of two 8-byte parts takes 16 bytes and stays in place; 3 by 2 of them
    // take 96.
    EXPECT_FALSE (Variant (1, 1, VariantType::complexFloat64).isAllocated());
    EXPECT_EQ (Variant (3, 2, VariantType::complexFloat64).getNumAllocatedBytes(), 96u);
}

TEST (Variant, RefusesToBeReadAsWhatItIsNot)
{
    Variant numbers;
    EXPECT_THROW (numbers.getAllocatedMemory(), Variant::BadAccess);

    EXPECT_EQ (numbers.setVector (VariantType::int32, 5), 20u);
    EXPECT_THROW (numbers.getText(), Variant::BadAccess);
    EXPECT_THROW (numbers.getInPlaceBytes(), Variant::BadAccess);
    EXPECT_THROW (numbers.setVector (VariantType::text, 5), std::invalid_argument);
    // With a 64-bit size_t the element count is 2^64 + 4, which wraps round to 4. The overflow has
    // to be noticed before allocating, or a tiny block would pass for a huge matrix. The earlier
    // 20 bytes survive the failure.
    EXPECT_THROW (numbers.setMatrix (VariantType::int64, SIZE_MAX / 4 + 2, 4), std::bad_alloc);
    EXPECT_EQ (numbers.getNumAllocatedBytes(), 20u);
}

TEST (AudioBlockSplit, CutsInsideABlockAndLeavesItWholeAtEitherEnd)
{
    juce::AudioBuffer<float> buffer (2, 108);
    // The block starts at sample 8 of the buffer and is 100 samples long, so cutting at 30 puts
    // the tail at buffer sample 38. The pointers show that both parts refer to the buffer and copy
    // nothing.
    const auto block = juce::dsp::AudioBlock<float> (buffer).getSubBlock (8);

    const auto [head, tail] = dsp::AudioBlockSplit::split (block, 30);
    EXPECT_EQ (head.getChannelPointer (1), buffer.getWritePointer (1, 8));
    EXPECT_EQ (head.getNumSamples(), 30u);
    EXPECT_EQ (tail.getChannelPointer (1), buffer.getWritePointer (1, 38));
    EXPECT_EQ (tail.getNumSamples(), 70u);

    // At position 0, too, the whole block comes first and the part without channels second, so a
    // caller can work on the first part without testing for an empty one.
    for (const size_t position : { 0, 100 })
    {
        const auto [whole, nothing] = dsp::AudioBlockSplit::splitForWrite (block, position);
        EXPECT_EQ (whole.getNumSamples(), 100u);
        EXPECT_EQ (nothing.getNumChannels(), 0u);
    }
}

TEST (SmoothedRandom, BlendsEachDrawWithTheLastValue)
{
    // The same seed gives the same draws, so this generator predicts those inside smoothed as long
    // as each next() takes exactly one.
    juce::Random draws (7);
    SmoothedRandom smoothed (7, 1.0f, 0.75f);

    const auto first = 0.25f * draws.nextFloat() + 0.75f;
    EXPECT_FLOAT_EQ (smoothed.next(), first);
    // The blended value is kept between 0 and 1 and stretched to the range afterwards, so a change
    // of range does not disturb the smoothing.
    EXPECT_FLOAT_EQ (smoothed.next (Range (10, 12)), 10 + 2 * (0.25f * draws.nextFloat() + 0.75f * first));
}

TEST (TextConversions, WriteNestedArraysAndSplitAtSeparators)
{
    juce::String text ("= ");
    EXPECT_EQ (appendVarAsText (text, juce::JSON::parse ("[1, [2, 3], []]")), "= [ 1 [ 2 3 ] [ ] ]");
    // Separators next to each other or at the end give empty parts, but text without a separator
    // gives no parts at all, not the text itself.
    EXPECT_THAT (splitText ("a..b.", '.'), ElementsAre ("a", "", "b", ""));
    EXPECT_THAT (splitText ("ab", '.'), ElementsAre());
}

TEST (Folders, ApplicationDataFallsBackToTheCommonFiles)
{
    // The fallback applies when the variable is missing, so it has to be removed before the first
    // check.
    unsetenv ("APPDATA");
    EXPECT_TRUE (getApplicationDataFolder ("x").getFullPathName().endsWith ("/Common Files/x"));

    setenv ("APPDATA", "/roaming", 1);
    EXPECT_EQ (getApplicationDataFolder ("x").getFullPathName(), "/roaming/x");
    // The space is dropped from the first name but kept in the maker's.
    EXPECT_TRUE (getPresetsFolder ("a b", "my maker").getFullPathName().endsWith ("/my maker/ab/Presets"));
}
} // namespace
} // namespace tarn
