#include "vexa/core/parameters/ParameterInstance.h"

#include <cmath>

namespace vexa
{
template <ParameterType T>
ParameterInstance<T>::ParameterInstance (std::vector<typename ConversionModel::Segment> segments,
                                         const ParameterSpecConstants<T>* specToUse,
                                         ParameterCurveType curve)
    : spec (specToUse),
      conversionModel (spec, std::move (segments), curve),
      value (spec->defaultValue)
{}

template <ParameterType T>
void ParameterInstance<T>::setValue (T newValue)
{
    if (std::isnan (newValue))
        return;

    const auto legalValue = spec->snapToLegalValue (newValue);

    if (value.exchange (legalValue) == legalValue)
        return;

    onValueChanged (legalValue);
    listeners.forEach ([&] (auto* listener) { listener->parameterValueChanged (spec->id, legalValue); });
}

template <ParameterType T>
void ParameterInstance<T>::setValue (const ParameterValue* newValue)
{
    if (const auto* typed = std::get_if<T> (newValue))
        setValue (*typed);
}

template <ParameterType T>
void ParameterInstance<T>::notifyGesture (ParameterGestureHint hint)
{
    if (hint == ParameterGestureHint::startOfGesture)
        listeners.forEach ([this] (auto* listener) { listener->parameterGestureBegan (spec->id); });
    else if (hint == ParameterGestureHint::endOfGesture)
        listeners.forEach ([this] (auto* listener) { listener->parameterGestureEnded (spec->id); });
}

template <ParameterType T>
void ParameterInstance<T>::setValueLabels (ParameterValueLabels labels)
{
    const auto& typedLabels = std::get<ValueLabelList<T>> (labels);
    auto* table = conversionModel.getSoleLUTSegment();

    if (table == nullptr)
        return;

    for (const auto& [labelledValue, label] : typedLabels)
        table->setLabel (labelledValue, label);

    listeners.forEach ([this] (auto* listener)
                       { listener->parameterValueConversionModelChanged (spec->id, conversionModel); });
}

template class ParameterInstance<float>;
template class ParameterInstance<int>;
template class ParameterInstance<bool>;
} // namespace vexa
