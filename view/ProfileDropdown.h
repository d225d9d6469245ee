#pragma once

#include "tarn/core/async/AsyncInvokerWithArguments.h"
#include "tarn/gui/menus/DropdownMenu.h"
#include "tarn/gui/view/ViewComponentOfType.h"
#include "vexa/core/parameters/ParameterListener.h"
#include "vexa/view/TopLevelViewComponent.h"

#include <map>

namespace view
{
/** Chooses the profile that guides learning, and fills up with the learning's progress.

    The profiles are the labels that the processor has given to the values of the parameter. The text follows the
    parameter, and not the row that was clicked.
*/
class ProfileDropdown final : public tarn::ViewComponentOfType<tarn::DropdownMenu>,
                              public juce::SettableTooltipClient,
                              private vexa::ParameterListener
{
public:
    explicit ProfileDropdown (vexa::TopLevelViewComponent& topLevelView);

    const juce::String& getText() const noexcept { return label; }

    void linkAttached (vexa::ViewToProcessorEndpointLink& link) override;
    int getMenuHeight() const override;

private:
    class MainMenu;
    class ProfileItem;

    void paintBackground (juce::Graphics&) override;
    void paintText (juce::Graphics&, juce::Rectangle<float> textArea) override;
    void paintArrow (juce::Graphics&, juce::Rectangle<float> textArea) override;
    void parameterValueChanged (std::string_view id, const vexa::ParameterValue& value) override;

    void rebuildItems();
    void setLearningProgress (float progress);

    tarn::AsyncInvokerWithArguments<float> progressInvoker;
    float learningProgress = 0.0f;
    std::map<int, juce::String> profiles;
};
} // namespace view
