#pragma once

#include "vexa/core/parameters/ParameterSpecConstants.h"

namespace vexa::auto_generated
{
/** The product's parameters. Hosts and saved projects know them by their ids, so those must never change. */
namespace parameters
{
/** Depth, in percent. */
inline constexpr ParameterSpecConstants<float> ducking {
    .id = "ducking",
    .name = "Mireling",
    .defaultValue = 50.0f,
    .min = 0.0f,
    .max = 100.0f,
    .interval = 1.0f,
};

inline constexpr ParameterSpecConstants<bool> generalBypass {
    .id = "general_bypass",
    .name = "Bypass On/Off",
    .defaultValue = false,
};

inline constexpr ParameterSpecConstants<bool> learnerLearningEnabled {
    .id = "learner_learning_enabled",
    .name = "Learning On/Off",
    .defaultValue = false,
};

/** The index of a profile. The range leaves room for more profiles than there are. */
inline constexpr ParameterSpecConstants<int> learnerProfile {
    .id = "learner_profile",
    .name = "Sidechain Profile",
    .defaultValue = 0,
    .min = 0,
    .max = 31,
    .interval = 1,
};

/** In hertz. */
inline constexpr ParameterSpecConstants<float> lowerFrequency {
    .id = "lower_frequency",
    .name = "Lower Frequency",
    .defaultValue = 20.0f,
    .min = 20.0f,
    .max = 20000.0f,
    .interval = 1.0f,
};

/** Low, mid or high. */
inline constexpr ParameterSpecConstants<int> resolution {
    .id = "resolution",
    .name = "Resolution",
    .defaultValue = 1,
    .min = 0,
    .max = 2,
    .interval = 1,
};

inline constexpr ParameterSpecConstants<bool> sidechainMonitoringEnabled {
    .id = "sidechain_monitoring_enabled",
    .automation = ParameterAutomation::none,
    .name = "Sidechain monitoring enabled",
    .defaultValue = false,
};

/** In percent. */
inline constexpr ParameterSpecConstants<float> speed {
    .id = "speed",
    .name = "Speed",
    .defaultValue = 0.0f,
    .min = 0.0f,
    .max = 100.0f,
    .interval = 1.0f,
};

/** In hertz. Nothing keeps it above the lower frequency. */
inline constexpr ParameterSpecConstants<float> upperFrequency {
    .id = "upper_frequency",
    .name = "Upper Frequency",
    .defaultValue = 20000.0f,
    .min = 20.0f,
    .max = 20000.0f,
    .interval = 1.0f,
};
} // namespace parameters

/** Calls visitor (spec) for each parameter, in the order of their ids. */
template <typename Visitor>
constexpr void forEachParameterSpec (Visitor&& visitor)
{
    visitor (parameters::ducking);
    visitor (parameters::generalBypass);
    visitor (parameters::learnerLearningEnabled);
    visitor (parameters::learnerProfile);
    visitor (parameters::lowerFrequency);
    visitor (parameters::resolution);
    visitor (parameters::sidechainMonitoringEnabled);
    visitor (parameters::speed);
    visitor (parameters::upperFrequency);
}

/** The default of the parameter with this id, or a float 0 if there is no such parameter. */
constexpr ParameterValue defaultParameterValue (std::string_view id)
{
    ParameterValue result = 0.0f;

    forEachParameterSpec (
        [&] (const auto& spec)
        {
            if (spec.id == id)
                result = ParameterValue (spec.defaultValue);
        });

    return result;
}
} // namespace vexa::auto_generated
