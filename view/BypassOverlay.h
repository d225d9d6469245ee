#pragma once

#include "tarn/gui/view/ViewComponentOfType.h"
#include "vexa/core/parameters/ParameterListener.h"

#include <functional>

namespace view
{
/** Dims whatever lies below it while the plug-in is bypassed. */
class BypassOverlay final : public tarn::ViewComponentOfType<juce::Component>, private vexa::ParameterListener
{
public:
    BypassOverlay (vexa::ViewComponentOfType<juce::Component>& parent, const juce::String& name);

    /** Also called with the first value, when the view is linked. */
    std::function<void (bool bypassed)> onBypassChanged;

    void paint (juce::Graphics&) override;

private:
    void parameterValueChanged (std::string_view id, const vexa::ParameterValue& value) override;
};
} // namespace view
