#pragma once

#include "lumio/SimdLevel.h"

#include <gtest/gtest.h>

#include <string>

namespace test
{
/** A fixture whose tests run once with each form of the vector kernels. */
class EachSimdForm : public testing::TestWithParam<lumio::SimdLevel>
{
public:
    static std::string formName (const testing::TestParamInfo<lumio::SimdLevel>& info)
    {
        return pick<std::string> (info.param, "Scalar", "SSE", "AVX");
    }

protected:
    void SetUp() override
    {
        if (lumio::hasAVX && ! machineHasAVX)
            GTEST_SKIP() << "This machine has no AVX";
    }

    /** The one of three values that belongs to the form under test. */
    template <typename T>
    static T byForm (T scalar, T sse, T avx)
    {
        return pick (GetParam(), scalar, sse, avx);
    }

private:
    template <typename T>
    static T pick (lumio::SimdLevel level, T scalar, T sse, T avx)
    {
        return level == lumio::SimdLevel::none ? scalar : (level == lumio::SimdLevel::sse41 ? sse : avx);
    }

    const bool machineHasAVX = lumio::hasAVX;
    const lumio::ScopedSimdLevel level { GetParam() };
};
} // namespace test

/** Declares a suite for TEST_P. */
#define SIMD_TEST_SUITE(name)                                                                                          \
    using name = test::EachSimdForm;                                                                                   \
    INSTANTIATE_TEST_SUITE_P (                                                                                         \
        Forms, name, testing::Values (lumio::SimdLevel::none, lumio::SimdLevel::sse41, lumio::SimdLevel::avx),         \
        test::EachSimdForm::formName)
