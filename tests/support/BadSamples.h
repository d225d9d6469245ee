#pragma once

#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <span>

namespace test
{
/** Runs a stage over three blocks, the second of which holds a bad sample, and expects the third to come out as it
    would from a new stage. `makeStage()` returns a new stage, and `process (stage, std::span<float>)` runs it over a
    block in place.
*/
template <typename MakeStage, typename Process>
void expectNewAfterABadBlock (const char* name,
                              MakeStage&& makeStage,
                              Process&& process,
                              std::initializer_list<float> badSamples = { NAN, INFINITY, -INFINITY })
{
    for (const auto bad : badSamples)
    {
        auto stage = makeStage();
        auto newStage = makeStage();
        auto before = noise (256, 0.5f, 1), spoilt = noise (256, 0.5f, 2), after = noise (256, 0.5f, 3);
        auto expected = after;
        spoilt[100] = bad;

        for (auto* block : { &before, &spoilt, &after })
            process (stage, std::span (*block));

        process (newStage, std::span (expected));
        EXPECT_EQ (maxDifference (after, expected), 0.0f) << name << " after " << bad;
    }
}
} // namespace test
