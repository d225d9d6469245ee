#pragma once

#include "vexa/core/parameters/ParameterInstance.h"
#include "vexa/core/parameters/ParameterSpecs.h"
#include "vexa/proto/ForwardDeclarations.h"

#include <map>
#include <memory>
#include <string_view>

namespace vexa::auto_generated
{
/** The live parameters of one processor. Their listeners have to be removed before the set is destroyed. */
class Parameters
{
public:
    Parameters();

    /** Null if there is no such parameter. Any thread. */
    ParameterInstanceBase* find (std::string_view id) const noexcept;

    /** Calls visitor (instance) with each typed instance, in the order of their ids. */
    template <typename Visitor>
    void forEachInstance (Visitor&& visitor)
    {
        visitor (ducking);
        visitor (generalBypass);
        visitor (learnerLearningEnabled);
        visitor (learnerProfile);
        visitor (lowerFrequency);
        visitor (resolution);
        visitor (sidechainMonitoringEnabled);
        visitor (speed);
        visitor (upperFrequency);
    }

    std::unique_ptr<proto::auto_generated::AllParameterValues> getAllParameterValues() const;

    /** A parameter for which the message has no usable value goes back to its default. */
    void setAllParameterValues (const proto::auto_generated::AllParameterValues& values);

    ParameterInstance<float> ducking;
    ParameterInstance<bool> generalBypass;
    ParameterInstance<bool> learnerLearningEnabled;
    ParameterInstance<int> learnerProfile;
    ParameterInstance<float> lowerFrequency;
    ParameterInstance<int> resolution;
    ParameterInstance<bool> sidechainMonitoringEnabled;
    ParameterInstance<float> speed;
    ParameterInstance<float> upperFrequency;

    const std::map<std::string_view, ParameterInstanceBase*> instancesById;
};
} // namespace vexa::auto_generated
