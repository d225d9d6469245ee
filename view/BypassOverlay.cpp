/*
 * Follows the bypass parameter: a new value sets the overlay's visibility and is then handed to
 * onBypassChanged, so that callback already finds the overlay in its new state.
 */
#include "view/BypassOverlay.h"

#include "Common/Palette.h"
#include "tarn/gui/Callbacks.h"
#include "vexa/core/parameters/ParameterSpecs.h"

namespace view
{
BypassOverlay::BypassOverlay (vexa::ViewComponentOfType<juce::Component>& parent, const juce::String& name)
    : ViewComponentOfType (parent, name, name)
{
    registerTrackedParameterListeners (this, vexa::auto_generated::parameters::generalBypass);
}

void BypassOverlay::paint (juce::Graphics& g)
{
    g.fillAll (findColour (Common::palette::overlay));
}

void BypassOverlay::parameterValueChanged (std::string_view, const vexa::ParameterValue& value)
{
    // The parameter has to carry a bool, since std::get throws for any other type.
    const auto bypassed = std::get<bool> (value);
    setVisible (bypassed);
    tarn::callIfSet (onBypassChanged, bypassed);
}
} // namespace view
