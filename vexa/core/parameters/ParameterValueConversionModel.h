#pragma once

#include "vexa/core/parameters/ParameterCurves.h"
#include "vexa/core/parameters/ParameterSpecConstants.h"
#include "vexa/core/parameters/ParameterValueConversionSegments.h"

#include <optional>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace vexa
{
/** Turns a parameter's values into texts and back. Any thread but the audio thread, since texts allocate. */
class ParameterValueConversionModel
{
public:
    explicit ParameterValueConversionModel (ParameterCurveType curve) : curveType (curve) {}
    virtual ~ParameterValueConversionModel() = default;

    ParameterValueConversionModel (const ParameterValueConversionModel&) = delete;
    ParameterValueConversionModel& operator= (const ParameterValueConversionModel&) = delete;

    virtual ParameterValueText toText (const ParameterValue& value) const = 0;

    /** The value that the text names, within the parameter's range, or else defaultValue. */
    virtual ParameterValue fromText (std::string_view text, const ParameterValue& defaultValue) const = 0;

    /** For those who place the parameter on a control. The texts don't depend on it. */
    const ParameterCurveType curveType;
};

template <ParameterType T>
class ParameterValueConversionModelForType final : public ParameterValueConversionModel
{
public:
    using LabelTable = LUTParameterValueConversion<T>;
    using Segment = std::conditional_t<std::same_as<T, bool>,
                                       std::variant<LabelTable>,
                                       std::variant<LabelTable, RangedParameterValueConversion<T>>>;

    /** Where segments overlap, the earlier one wins. The spec has to outlive the model. */
    ParameterValueConversionModelForType (const ParameterSpecConstants<T>* spec,
                                          std::vector<Segment> segments,
                                          ParameterCurveType curve);

    ParameterValueText toText (const ParameterValue& value) const override;
    ParameterValue fromText (std::string_view text, const ParameterValue& defaultValue) const override;

    /** The text of the nearest legal value. */
    ParameterValueText toText (T value) const;

    /** Reads a label or, if a segment prints numbers, a number, which is clamped but not snapped.
        A float may be followed by one of the multipliers g, k and m, as in "1.5 kHz".
    */
    std::optional<T> parse (std::string_view text) const;

    /** Null unless the model consists of one label table and nothing else. */
    LabelTable* getSoleLUTSegment() noexcept;
    const LabelTable* getSoleLUTSegment() const noexcept;

    const std::vector<const ParameterValueConversionSegment<T>*>& getSegmentList() const noexcept
    {
        return segmentList;
    }

    const ParameterSpecConstants<T>* const spec;

private:
    std::vector<Segment> segments;
    std::vector<const ParameterValueConversionSegment<T>*> segmentList;
    bool hasRangedSegment = false;
};
} // namespace vexa
