#pragma once

#include "tests/host/Plugin.h"

#include <gtest/gtest.h>

/** Declares a suite whose TEST_Ps run once for each binary. GetParam() is the format. */
#define SUITE_FOR_EACH_FORMAT(Suite)                                                                                   \
    using Suite = testing::TestWithParam<host::Format>;                                                                \
    INSTANTIATE_TEST_SUITE_P (Built, Suite, testing::Values (host::Format::vst3, host::Format::vst2),                  \
                              testing::PrintToStringParamName())
