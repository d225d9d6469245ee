#pragma once

#include "vexa/core/parameters/ParameterValue.h"

#include <string_view>

namespace vexa
{
class ParameterValueConversionModel;

/** Hears about parameters. A parameter calls it on the thread that made the change, which may be the audio thread. */
class ParameterListener
{
public:
    virtual ~ParameterListener() = default;

    virtual void parameterGestureBegan (std::string_view /*id*/) {}
    virtual void parameterGestureEnded (std::string_view /*id*/) {}
    virtual void parameterValueChanged (std::string_view id, const ParameterValue& value) = 0;
    virtual void parameterValueConversionModelChanged (std::string_view /*id*/, const ParameterValueConversionModel&) {}
};
} // namespace vexa
