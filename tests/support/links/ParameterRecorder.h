#pragma once

#include "vexa/core/parameters/ParameterListener.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace test
{
/** Writes down what a parameter listener hears, as "begin ducking", "ducking 70" and "end ducking". One thread only. */
struct ParameterRecorder final : vexa::ParameterListener
{
    void parameterGestureBegan (std::string_view id) override { events.push_back ("begin " + std::string (id)); }
    void parameterGestureEnded (std::string_view id) override { events.push_back ("end " + std::string (id)); }

    void parameterValueChanged (std::string_view id, const vexa::ParameterValue& value) override
    {
        std::ostringstream text;
        text << id << ' ' << vexa::toFloat (value);
        events.push_back (text.str());
    }

    /** What has happened since the last call. */
    std::vector<std::string> take() { return std::exchange (events, {}); }

    std::vector<std::string> events;
};
} // namespace test
