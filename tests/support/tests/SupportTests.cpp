/*
 * Checks that the shared test helpers notice allocations, tones and NaNs, and that tests run
 * without a user data folder and with a display.
 */
#include "tests/support/AllocationCounter.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Other tests prove things by what these fixtures don't report, so they must be able to report it.

TEST (AllocationCounter, SeesOperatorNewAndMalloc)
{
    const test::AllocationCounter allocations;
    EXPECT_EQ (allocations.count(), 0u);

    // The vector's one buffer comes from operator new, while the MemoryBlock below uses malloc.
    const auto signal = test::noise (100);
    EXPECT_EQ (allocations.count(), 1u);

    const juce::MemoryBlock block (100);
    EXPECT_EQ (allocations.count(), 2u);
}

TEST (Signals, MeasureWhatTheyAreGiven)
{
    // One second holds 1000 whole periods, so nearly nothing should be left at 2000 Hz.
    auto tone = test::sine (48'000, 1000.0, 48'000.0, 0.5f);
    EXPECT_NEAR (test::amplitudeAt (tone, 1000.0, 48'000.0), 0.5, 1e-4);
    EXPECT_NEAR (test::amplitudeAt (tone, 2000.0, 48'000.0), 0.0, 1e-4);

    // Even compared with itself, a NaN has to count as a difference.
    tone[7] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_GT (test::maxDifference (tone, tone), 1.0f);
}

TEST (Sandbox, HasAnEmptyHomeAndAScreenOfItsOwn)
{
    EXPECT_FALSE (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).exists());
    ASSERT_NE (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay(), nullptr);
}
