#pragma once

#include "vexa/core/parameters/ParameterListener.h"
#include "vexa/core/parameters/ParameterSpecConstants.h"
#include "vexa/core/parameters/ParameterValueConversionModel.h"

#include <string_view>

namespace vexa
{
/** A live parameter, whatever its type. Any thread may use it, except where a function says otherwise. */
class ParameterInstanceBase
{
public:
    virtual ~ParameterInstanceBase() = default;

    virtual std::string_view getId() const noexcept = 0;
    virtual std::string_view getName() const noexcept = 0;
    virtual bool isAutomatable() const noexcept = 0;

    /** Not on the audio thread. The newest listener is called first. */
    virtual void addListener (ParameterListener* listener) = 0;

    /** Not on the audio thread. Waits until no other thread is calling the listener; false if it wasn't listening. */
    virtual bool removeListener (ParameterListener* listener) = 0;

    /** Ignores a null pointer and a value of another type than the parameter's. */
    virtual void setValue (const ParameterValue* newValue) = 0;

    virtual void notifyGesture (ParameterGestureHint hint) = 0;

    /** Adds or replaces labels of a parameter whose texts are one label table, and does nothing for any other.

        No other thread may be converting this parameter's texts. Throws std::bad_variant_access for labels of another
        type than the parameter's.
    */
    virtual void setValueLabels (ParameterValueLabels labels) = 0;

    virtual ParameterValue getValue() const noexcept = 0;
    virtual const ParameterValueConversionModel* getValueConversionModel() const noexcept = 0;

    /** Null unless the parameter has that type. */
    virtual const ParameterSpecConstants<bool>* getBoolSpec() const noexcept = 0;
    virtual const ParameterSpecConstants<int>* getIntSpec() const noexcept = 0;
    virtual const ParameterSpecConstants<float>* getFloatSpec() const noexcept = 0;
};
} // namespace vexa
