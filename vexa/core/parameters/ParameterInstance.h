#pragma once

#include "vexa/core/parameters/ParameterInstanceBase.h"
#include "vexa/core/threading/AtomicList.h"

#include <atomic>
#include <functional>
#include <vector>

namespace vexa
{
/** Holds the value of one parameter, always a legal one, and tells its listeners when it changes. */
template <ParameterType T>
class ParameterInstance final : public ParameterInstanceBase
{
public:
    using ConversionModel = ParameterValueConversionModelForType<T>;

    /** The spec has to outlive the instance. */
    ParameterInstance (std::vector<typename ConversionModel::Segment> segments,
                       const ParameterSpecConstants<T>* spec,
                       ParameterCurveType curve);

    /** Stores the nearest legal value and, if that is a change, notifies on this thread. NaN is ignored.
        Neither locks nor allocates.
    */
    void setValue (T newValue);

    T get() const noexcept { return value.load(); }
    const ParameterSpecConstants<T>& getSpec() const noexcept { return *spec; }

    std::string_view getId() const noexcept override { return spec->id; }
    std::string_view getName() const noexcept override { return spec->name; }
    bool isAutomatable() const noexcept override { return spec->automation == ParameterAutomation::automatable; }
    void addListener (ParameterListener* listener) override { listeners.push (listener); }
    bool removeListener (ParameterListener* listener) override { return listeners.remove (listener); }
    void setValue (const ParameterValue* newValue) override;
    void notifyGesture (ParameterGestureHint hint) override;
    void setValueLabels (ParameterValueLabels labels) override;
    ParameterValue getValue() const noexcept override { return get(); }
    const ConversionModel* getValueConversionModel() const noexcept override { return &conversionModel; }
    const ParameterSpecConstants<bool>* getBoolSpec() const noexcept override { return getSpecIfOfType<bool>(); }
    const ParameterSpecConstants<int>* getIntSpec() const noexcept override { return getSpecIfOfType<int>(); }
    const ParameterSpecConstants<float>* getFloatSpec() const noexcept override { return getSpecIfOfType<float>(); }

    /** Called before the listeners. Replace it only while no other thread can set the value, and never by nothing. */
    std::function<void (T)> onValueChanged = [] (T) {};

private:
    template <ParameterType Wanted>
    const ParameterSpecConstants<Wanted>* getSpecIfOfType() const noexcept
    {
        if constexpr (std::same_as<Wanted, T>)
            return spec;
        else
            return nullptr;
    }

    const ParameterSpecConstants<T>* const spec;
    ConversionModel conversionModel;
    std::atomic<T> value;
    AtomicList<ParameterListener*> listeners;
};
} // namespace vexa
