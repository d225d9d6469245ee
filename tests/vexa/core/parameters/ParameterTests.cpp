/*
 * Follows parameters from their defaults through setting, notification, text conversion and curve
 * mapping. A value given to setValue is first brought to a legal one, and only a real change is
 * passed on, to the owner and then to the listeners. Text goes through the instance's conversion
 * model, which shows the nearest legal value and, when reading, returns the caller's fallback if
 * it can make nothing of the input. Most tests build their own Parameters, so no state carries
 * over between them.
 */
#include "vexa/core/parameters/Parameters.h"

#include "tests/support/AllocationCounter.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

namespace vexa
{
namespace
{
using auto_generated::Parameters;
using testing::ElementsAre;
using testing::IsEmpty;

// NaN is unequal even to itself, so the tables use it only as an input and not as an expected
// result.
constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();

// Loggers write into one log held by reference, which makes the order between listeners visible.
// The log has to outlive them.
struct Logger : ParameterListener
{
    Logger (std::string loggerName, std::vector<std::string>& sharedLog)
        : name (std::move (loggerName)),
          log (sharedLog)
    {}

    void parameterGestureBegan (std::string_view id) override { note (id, "began"); }
    void parameterGestureEnded (std::string_view id) override { note (id, "ended"); }

    void parameterValueChanged (std::string_view id, const ParameterValue& value) override
    {
        // Goes through toFloat so that one line serves all value types, and rounds to keep the
        // entries short.
        note (id, std::to_string (std::lround (toFloat (value))));
    }

    void parameterValueConversionModelChanged (std::string_view id, const ParameterValueConversionModel&) override
    {
        note (id, "relabelled");
    }

    void note (std::string_view id, const std::string& what)
    {
        log.push_back (name + ' ' + std::string (id) + ' ' + what);
    }

    std::string name;
    std::vector<std::string>& log;
};

std::string textOf (const ParameterInstanceBase& instance, ParameterValue value)
{
    // Asks for the model on each call, so labels replaced in the meantime are seen.
    return instance.getValueConversionModel()->toText (value).toString();
}

TEST (Parameters, StartAtTheirDefaults)
{
    const std::tuple<const char*, ParameterValue, const char*> expected[] {
        { "ducking", 50.0f, "50" },
        { "general_bypass", false, "Off" },
        { "learner_learning_enabled", false, "Off" },
        { "learner_profile", 0, "n/a" },
        { "lower_frequency", 20.0f, "20 Hz" },
        { "resolution", 1, "mid" },
        { "sidechain_monitoring_enabled", false, "Off" },
        { "speed", 0.0f, "0" },
        { "upper_frequency", 20000.0f, "20.0 kHz" },
    };

    const Parameters parameters;
    // Catches a parameter that was added without a row in the table.
    EXPECT_EQ (parameters.instancesById.size(), std::size (expected));

    for (const auto& [id, value, text] : expected)
    {
        const auto* instance = parameters.find (id);
        ASSERT_NE (instance, nullptr) << id;
        EXPECT_EQ (instance->getValue(), value) << id;
        EXPECT_EQ (auto_generated::defaultParameterValue (id), value) << id;
        EXPECT_EQ (textOf (*instance, value), text);
        // Compares addresses: sidechainMonitoringEnabled is the one parameter that may not be
        // automated.
        EXPECT_EQ (instance->isAutomatable(), instance != &parameters.sidechainMonitoringEnabled) << id;
        // Exactly one of the three specs is present, the one that matches the type of the value.
        EXPECT_EQ (instance->getFloatSpec() != nullptr, std::holds_alternative<float> (value)) << id;
        EXPECT_EQ (instance->getIntSpec() != nullptr, std::holds_alternative<int> (value)) << id;
        EXPECT_EQ (instance->getBoolSpec() != nullptr, std::holds_alternative<bool> (value)) << id;
    }

    // Ids are matched with their exact case.
    EXPECT_EQ (parameters.find ("Ducking"), nullptr);
    // An unknown id yields 0.0f. "lower" is only the start of "lower_frequency", so a partial
    // match does not count.
    EXPECT_EQ (auto_generated::defaultParameterValue ("lower"), ParameterValue (0.0f));
}

TEST (ParameterInstance, OnlyEverHoldsALegalValue)
{
    // Values are rounded to a whole step and limited to the range: 60.5 becomes 61 and infinity
    // becomes 100. For NaN and the wrong type, 50 is both the default and the value already held,
    // so these rows do not tell a reset from a refusal.
    const std::tuple<const char*, ParameterValue, ParameterValue> cases[] {
        { "ducking", 60.4f, 60.0f },
        { "ducking", 60.5f, 61.0f },
        { "ducking", -3.0f, 0.0f },
        { "ducking", std::numeric_limits<float>::infinity(), 100.0f },
        { "ducking", notANumber, 50.0f },
        { "ducking", 30, 50.0f }, // the wrong type
        { "lower_frequency", 999.6f, 1000.0f },
        { "resolution", std::numeric_limits<int>::max(), 2 },
        { "resolution", std::numeric_limits<int>::min(), 0 },
        { "general_bypass", true, true },
    };

    for (const auto& [id, given, stored] : cases)
    {
        Parameters parameters;
        parameters.find (id)->setValue (&given);
        // A null pointer must leave the value just stored as it is.
        parameters.find (id)->setValue (nullptr);
        EXPECT_EQ (parameters.find (id)->getValue(), stored) << id << ' ' << toFloat (given);
    }
}

TEST (ParameterInstance, TellsItsOwnerAndThenItsListenersOfRealChanges)
{
    Parameters parameters;
    std::vector<std::string> log;
    Logger first ("first", log), second ("second", log);

    auto& speed = parameters.speed;
    speed.onValueChanged = [&] (float) { log.push_back ("owner"); };
    speed.addListener (&first);
    speed.addListener (&second);

    // 0.2 rounds to 0, which speed already holds, so nobody is told.
    speed.setValue (0.2f);
    // 2 is neither of the two gesture hints used below and is passed to no one.
    speed.notifyGesture (static_cast<ParameterGestureHint> (2));
    EXPECT_THAT (log, IsEmpty());

    // Stored and reported as 10. The owner hears first, then the listeners with the most recently
    // added one in front.
    speed.setValue (9.6f);
    // From here on only the first logger is told, as the gesture entries show.
    EXPECT_TRUE (speed.removeListener (&second));
    speed.notifyGesture (ParameterGestureHint::startOfGesture);
    speed.notifyGesture (ParameterGestureHint::endOfGesture);
    EXPECT_THAT (log,
                 ElementsAre ("owner", "second speed 10", "first speed 10", "first speed began", "first speed ended"));
}

TEST (ParameterInstance, AllocatesNothingWhenSet)
{
    // Logger builds strings and would allocate by itself, so this listener merely copies the
    // value.
    struct : ParameterListener
    {
        void parameterValueChanged (std::string_view, const ParameterValue& value) override { last = value; }
        ParameterValue last;
    } listener;

    Parameters parameters;
    parameters.speed.addListener (&listener);

    // Created after the parameters and the listener registration, so that their allocations are
    // not counted.
    const test::AllocationCounter allocations;
    parameters.speed.setValue (12.0f);
    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (listener.last, ParameterValue (12.0f));
}

TEST (ParameterInstance, TakesNewLabelsOnlyIntoASoleLabelTable)
{
    Parameters parameters;
    std::vector<std::string> log;
    Logger logger ("heard", log);
    parameters.learnerProfile.addListener (&logger);
    parameters.speed.addListener (&logger);

    parameters.learnerProfile.setValueLabels (ValueLabelList<int> { { 0, "Bass" }, { 40, "X" } });
    // speed shows its values as numbers and not from a sole label table, so its labels are ignored
    // without a notification and 0 still reads "0".
    parameters.speed.setValueLabels (ValueLabelList<float> { { 0.0f, "Slow" } });
    // Labels of the wrong type throw, and no second notification is logged.
    EXPECT_THROW (parameters.learnerProfile.setValueLabels (ValueLabelList<bool> {}), std::bad_variant_access);

    EXPECT_THAT (log, ElementsAre ("heard learner_profile relabelled"));
    EXPECT_EQ (textOf (parameters.learnerProfile, 0), "Bass");
    EXPECT_EQ (textOf (parameters.learnerProfile, 7), "n/a");
    EXPECT_EQ (textOf (parameters.speed, 0.0f), "0");
    // The label was placed at 40, but what is read back is limited to the parameter's range and
    // comes out as 31. Case is ignored.
    EXPECT_EQ (parameters.learnerProfile.getValueConversionModel()->fromText ("x", 0), ParameterValue (31));
}

TEST (ValueTexts, ShowTheNearestLegalValue)
{
    // Rounding comes before the choice of unit: 999.6 becomes 1000 and is shown as "1.0 kHz". In
    // kilohertz, ties go to the even tenth, so 1150 and 1250 both show "1.2 kHz" and 1350 shows
    // "1.4 kHz". Values beyond the range show its end, but NaN and the wrong type get a message.
    const std::tuple<const char*, ParameterValue, const char*> cases[] {
        { "ducking", 49.5f, "50" },
        { "ducking", 49.49f, "49" },
        { "ducking", 120.0f, "100" },
        { "ducking", notANumber, "value out of range" },
        { "ducking", 50, "invalid value type" },
        { "lower_frequency", 999.4f, "999 Hz" },
        { "lower_frequency", 999.6f, "1.0 kHz" },
        { "lower_frequency", 1150.0f, "1.2 kHz" },
        { "lower_frequency", 1250.0f, "1.2 kHz" },
        { "lower_frequency", 1350.0f, "1.4 kHz" },
        { "upper_frequency", 9999.0f, "10.0 kHz" },
        { "resolution", 0, "low" },
        { "resolution", 5, "high" },
        { "general_bypass", true, "On" },
    };

    const Parameters parameters;

    for (const auto& [id, value, text] : cases)
        EXPECT_EQ (textOf (*parameters.find (id), value), text);
}

TEST (ValueTexts, AreReadBackOrLeaveTheDefault)
{
    // Handed to fromText as the fallback. No readable row yields an int of -1, so it can only mean
    // that the text was not understood.
    const ParameterValue unread = -1;

    // Text is limited to the range but not rounded to a step: "75.4" stays 75.4, and "1e99", too
    // large for a float, becomes 20000. The view of three characters must read as 150, without
    // looking past its length. Labels must match in full apart from case, so "on " fails, and a
    // labelled parameter does not accept the bare number "2".
    const std::tuple<const char*, std::string_view, ParameterValue> cases[] {
        { "lower_frequency", "1.5k", 1500.0f },
        { "lower_frequency", " +1.5  kHz", 1500.0f },
        { "lower_frequency", "1500 Hz", 1500.0f },
        { "lower_frequency", std::string_view ("1500", 3), 150.0f },
        { "lower_frequency", "1e3", 1000.0f },
        { "lower_frequency", "0.0078125g", 7812.5f },
        { "lower_frequency", "30 MHz", 30.0f },
        { "lower_frequency", "500m", 20.0f },
        { "lower_frequency", "1e99", 20000.0f },
        { "lower_frequency", "-1e99", 20.0f },
        { "lower_frequency", "1e-99", 20.0f },
        { "lower_frequency", "kHz", unread },
        { "lower_frequency", "", unread },
        { "ducking", "75.4", 75.4f },
        { "ducking", "nan", unread },
        { "resolution", "HIGH", 2 },
        { "resolution", "2", unread },
        { "learner_profile", "N/A", 0 },
        { "general_bypass", "oN", true },
        { "general_bypass", "on ", unread },
        { "general_bypass", "1", unread },
    };

    const Parameters parameters;

    for (const auto& [id, text, value] : cases)
        EXPECT_EQ (parameters.find (id)->getValueConversionModel()->fromText (text, unread), value) << text;
}

TEST (ValueTexts, MixLabelsAndWholeNumbers)
{
    // Static because the model is given the address of the spec.
    static constexpr ParameterSpecConstants<int> spec {
        .id = "shift", .name = "Shift", .defaultValue = 0, .min = -12, .max = 12, .interval = 2
    };

    // The first segment that covers a value decides. 2 lies in both, but the table comes first and
    // has no label for it, so the result is "invalid" and not "by 2 st".
    const ParameterValueConversionModelForType<int> model (
        &spec,
        { LUTParameterValueConversion<int> (0, 2, { { 0, "none" } }, "invalid"),
          RangedParameterValueConversion<int> (-12, 8, "by", "st", "invalid") },
        ParameterCurveType::linear);

    // With a step of 2 from -12, odd values lie halfway and go up: -7 becomes -6 and 3 becomes 4.
    // 10 is within the spec but in neither segment.
    const std::pair<int, const char*> texts[] {
        { 0, "none" }, { 2, "invalid" }, { -7, "by -6 st" }, { 3, "by 4 st" }, { 10, "value out of range" }
    };

    for (const auto& [value, text] : texts)
        EXPECT_EQ (model.toText (value).toString(), text);

    EXPECT_EQ (model.parse ("None"), 0);
    // Parsing does not round to the step, so -7 stays. "99" is limited to the spec's 12, not to
    // the segment's 8.
    EXPECT_EQ (model.parse ("-7 st"), -7);
    EXPECT_EQ (model.parse ("99"), 12);

    // Whole numbers are read more strictly than the floats above: no plus sign, no leading space,
    // and a number too large for an int is rejected, not limited.
    for (const auto* unreadable : { "+3", " 3", "3000000000" })
        EXPECT_EQ (model.parse (unreadable), std::nullopt) << unreadable;

    // With two segments there is no sole label table, even though one of them is a table.
    EXPECT_EQ (model.getSoleLUTSegment(), nullptr);
}

TEST (ValueTexts, KeepTheSignApartFromTheDigits)
{
    const RangedParameterValueConversion<float> level (-1.0f, 1.0f, "at", "dB", -1, 1.0f, "invalid");

    // The value text leaves out the sign, so that toString can put it after the prefix and
    // directly before the digits.
    EXPECT_EQ (level.toText (-0.5f).value, "0.500000");
    EXPECT_EQ (level.toText (-0.5f).toString(), "at -0.500000 dB");
    // Negative zero does not count as negative, which avoids showing "-0".
    EXPECT_FALSE (level.toText (-0.0f).isNegative);
    EXPECT_EQ (level.toText (std::numeric_limits<float>::infinity()).value, "inf");
    // Written out in full this number takes over thirty digits, more than the conversion has room
    // for, so the text of the error takes its place.
    EXPECT_EQ (level.toText (1.0e30f).value, std::make_error_code (std::errc::value_too_large).message());

    // Prefix, suffix and the white space around the number go, including the line break.
    EXPECT_EQ (level.trim ("at -3 \ndB"), "-3");
    EXPECT_EQ (level.trim ("at  dB"), "");
}

TEST (ParameterCurves, MapBothWaysInBothPrecisions)
{
    // Halfway along, the power curves cover 0.5 squared or cubed of the range: 20 + 19980 / 4 =
    // 5015 and 20 + 19980 / 8 = 2517.5. The logarithmic curve gives the geometric mean, about
    // 632.5.
    const std::pair<ParameterCurveType, double> valuesHalfway[] {
        { ParameterCurveType::linear, 10010.0 },
        { ParameterCurveType::logarithmic, std::sqrt (20.0 * 20000.0) },
        { ParameterCurveType::quadratic, 20.0 + 19980.0 / 4 },
        { ParameterCurveType::cubic, 20.0 + 19980.0 / 8 },
    };

    for (const auto& [curve, value] : valuesHalfway)
    {
        EXPECT_NEAR (makeRangeMappingFunction (curve) (20.0, 20000.0, 0.5), value, 1e-9);
        EXPECT_NEAR (makeInverseRangeMappingFunction (curve) (20.0, 20000.0, value), 0.5, 1e-12);
        // Near 10010 neighbouring floats are about 0.001 apart, so the tolerance has to be far
        // wider than for double.
        EXPECT_NEAR (makeFromNormalisedCurve (curve) (20.0f, 20000.0f, 0.5f), value, 1e-3);
        EXPECT_NEAR (makeToNormalisedCurve (curve) (20.0f, 20000.0f, static_cast<float> (value)), 0.5, 1e-6);
    }

    // 4 is not a known curve and yields an empty function, which a caller has to test for before
    // calling it.
    EXPECT_FALSE (makeFromNormalisedCurve (static_cast<ParameterCurveType> (4)));
    EXPECT_FALSE (makeInverseRangeMappingFunction (static_cast<ParameterCurveType> (4)));
}
} // namespace
} // namespace vexa
