#pragma once

#include "vexa/core/ValueVariant.h"
#include "vexa/core/links/LinkSide.h"

#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vexa
{
/** Describes a named value of type T that the processor publishes. */
template <typename T>
struct ResourceSpecConstants
{
    using ValueType = T;

    /** Texts and lists are held as views, so that a spec can be a compile-time constant. */
    using Constant =
        std::conditional_t<std::is_same_v<T, std::string>,
                           std::string_view,
                           std::conditional_t<std::is_same_v<T, std::vector<float>>, std::span<const float>, T>>;

    T getDefault() const
    {
        if constexpr (std::is_same_v<T, Constant>)
            return defaultValue;
        else
            return T (defaultValue.begin(), defaultValue.end());
    }

    std::string_view id;

    /** The side that may see the value. */
    LinkSide side = LinkSide::any;

    Constant defaultValue {};
};

namespace auto_generated
{
namespace resources
{
inline constexpr ResourceSpecConstants<std::string> trackName { "plugin::track_name" };
inline constexpr ResourceSpecConstants<std::string> wrapperType { "plugin::wrapper_type", LinkSide::any,
                                                                  "Unknown Wrapper Type" };
inline constexpr ResourceSpecConstants<std::vector<float>> derivedParameters { "derived_parameters" };
inline constexpr ResourceSpecConstants<bool> isCollectingObservation { "is_collecting_observation" };
inline constexpr ResourceSpecConstants<bool> isDeriving { "is_deriving" };
inline constexpr ResourceSpecConstants<float> learningProgress { "learning_progress" };

/** True while the ducking range is what it is only because the lower bound pushed the upper one. */
inline constexpr ResourceSpecConstants<bool> lowerFrequencyPushes { "lower_frequency_pushes" };
inline constexpr ResourceSpecConstants<bool> observationAvailable { "observation_available" };
inline constexpr ResourceSpecConstants<bool> signalLevelTooLow { "signal_level_too_low" };
} // namespace resources

/** Calls a generic function with the spec of each of the product's resources. */
template <typename Visitor>
void forEachResourceSpec (Visitor&& visit)
{
    visit (resources::trackName);
    visit (resources::wrapperType);
    visit (resources::derivedParameters);
    visit (resources::isCollectingObservation);
    visit (resources::isDeriving);
    visit (resources::learningProgress);
    visit (resources::lowerFrequencyPushes);
    visit (resources::observationAvailable);
    visit (resources::signalLevelTooLow);
}

/** The default of a resource, or the empty value if there is none of that id. */
ValueVariant defaultValueVariant (std::string_view resourceId);
} // namespace auto_generated
} // namespace vexa
