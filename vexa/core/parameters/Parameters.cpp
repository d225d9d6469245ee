/*
 * Sets up each live parameter with the segments that print its values, and carries the whole set
 * to and from a protobuf message. The make functions join a spec with segments and a curve, the
 * constructor hands the results to the members, and the id index, built last, points back at those
 * members.
 */
#include "vexa/core/parameters/Parameters.h"

#include "vexa/proto/Parameters.pb.h"

#include <cmath>

namespace vexa::auto_generated
{
namespace
{
constexpr auto fallbackText = "invalid";

// The instance is given the address of spec, not a copy, so spec has to outlive it. The other make
// functions do the same.
ParameterInstance<bool> makeSwitch (const ParameterSpecConstants<bool>& spec)
{
    const LUTParameterValueConversion<bool> labels (false, true, { { false, "Off" }, { true, "On" } }, fallbackText);
    return { { labels }, &spec, ParameterCurveType::linear };
}

ParameterInstance<int> makeChoice (const ParameterSpecConstants<int>& spec, const ValueLabelList<int>& labels)
{
    return { { LUTParameterValueConversion<int> (spec.min, spec.max, labels, fallbackText) },
             &spec,
             ParameterCurveType::linear };
}

ParameterInstance<float> makePercentage (const ParameterSpecConstants<float>& spec)
{
    // With no decimals and a factor of 1, 49.6 prints as "50".
    const RangedParameterValueConversion<float> wholeNumbers (spec.min, spec.max, "", "", 0, 1.0f, fallbackText);
    return { { wholeNumbers }, &spec, ParameterCurveType::linear };
}

ParameterInstance<float> makeFrequency (const ParameterSpecConstants<float>& spec)
{
    using Segment = RangedParameterValueConversion<float>;

    // Snapping makes each bound a value that the parameter can take. 1500 prints as "1.5 kHz";
    // should both bounds snap to the same value, the hertz segment prints it, being first.
    const Segment hertz (spec.min, spec.snapToLegalValue (999.0f), "", "Hz", 0, 1.0f, fallbackText);
    const Segment kilohertz (spec.snapToLegalValue (1000.0f), spec.max, "", "kHz", 1, 0.001f, fallbackText);
    return { { hertz, kilohertz }, &spec, ParameterCurveType::logarithmic };
}

// The profiles put their own names in at run time.
ValueLabelList<int> placeholderLabels (const ParameterSpecConstants<int>& spec)
{
    ValueLabelList<int> labels;

    // The interval has to be above zero for the loop to end. A range of 0 to 4 in steps of 2
    // labels 0, 2 and 4.
    for (auto value = spec.min; value <= spec.max; value += spec.interval)
        labels.emplace_back (value, "n/a");

    return labels;
}

std::map<std::string_view, ParameterInstanceBase*> mapById (Parameters& set)
{
    // The keys are views, so the characters of the ids have to live as long as the map.
    std::map<std::string_view, ParameterInstanceBase*> instances;
    set.forEachInstance ([&] (ParameterInstanceBase& instance) { instances.emplace (instance.getId(), &instance); });
    return instances;
}

template <ParameterType T>
void restore (ParameterInstance<T>& instance, bool wasSaved, T savedValue)
{
    // A NaN counts as absent. Other saved values go to setValue as they are, with no range check
    // here.
    instance.setValue (wasSaved && ! std::isnan (savedValue) ? savedValue : instance.getSpec().defaultValue);
}
} // namespace

// Members are initialised in the order of their declaration, so instancesById has to stay last:
// mapById asks each instance for its id.
Parameters::Parameters()
    : ducking (makePercentage (parameters::ducking)),
      generalBypass (makeSwitch (parameters::generalBypass)),
      learnerLearningEnabled (makeSwitch (parameters::learnerLearningEnabled)),
      learnerProfile (makeChoice (parameters::learnerProfile, placeholderLabels (parameters::learnerProfile))),
      lowerFrequency (makeFrequency (parameters::lowerFrequency)),
      resolution (makeChoice (parameters::resolution, { { 0, "low" }, { 1, "mid" }, { 2, "high" } })),
      sidechainMonitoringEnabled (makeSwitch (parameters::sidechainMonitoringEnabled)),
      speed (makePercentage (parameters::speed)),
      upperFrequency (makeFrequency (parameters::upperFrequency)),
      instancesById (mapById (*this))
{}

ParameterInstanceBase* Parameters::find (std::string_view id) const noexcept
{
    const auto found = instancesById.find (id);
    return found != instancesById.end() ? found->second : nullptr;
}

std::unique_ptr<proto::auto_generated::AllParameterValues> Parameters::getAllParameterValues() const
{
    // Values are read one by one, so a change from another thread meanwhile can leave old and new
    // ones side by side. Each setter also marks its field as present, even for zero.
    auto values = std::make_unique<proto::auto_generated::AllParameterValues>();
    values->set_ducking (ducking.get());
    values->set_general_bypass (generalBypass.get());
    values->set_learner_learning_enabled (learnerLearningEnabled.get());
    values->set_learner_profile (learnerProfile.get());
    values->set_lower_frequency (lowerFrequency.get());
    values->set_resolution (resolution.get());
    values->set_sidechain_monitoring_enabled (sidechainMonitoringEnabled.get());
    values->set_speed (speed.get());
    values->set_upper_frequency (upperFrequency.get());
    return values;
}

void Parameters::setAllParameterValues (const proto::auto_generated::AllParameterValues& values)
{
    // An absent field reads as its protobuf default, so only the has_ call can tell it from a
    // saved value.
    restore (ducking, values.has_ducking(), values.ducking());
    restore (generalBypass, values.has_general_bypass(), values.general_bypass());
    restore (learnerLearningEnabled, values.has_learner_learning_enabled(), values.learner_learning_enabled());
    restore (learnerProfile, values.has_learner_profile(), values.learner_profile());
    restore (lowerFrequency, values.has_lower_frequency(), values.lower_frequency());
    restore (resolution, values.has_resolution(), values.resolution());
    restore (sidechainMonitoringEnabled, values.has_sidechain_monitoring_enabled(),
             values.sidechain_monitoring_enabled());
    restore (speed, values.has_speed(), values.speed());
    restore (upperFrequency, values.has_upper_frequency(), values.upper_frequency());
}
} // namespace vexa::auto_generated
