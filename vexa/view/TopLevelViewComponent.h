#pragma once

#include "vexa/view/TopLevelViewEntity.h"
#include "vexa/view/ViewComponentOfType.h"

#include <map>

namespace vexa
{
/** The root component of an editor. Besides the link, it knows which control belongs to which parameter, for hosts that
    ask or that want a control highlighted. Message thread.

    Parameter ids are kept as views, so they must be the specs' own constant texts.
*/
class TopLevelViewComponent : public TopLevelViewEntity, public ViewComponentOfType<juce::Component>
{
public:
    /** Margins as fractions of the target's height and width. Only createParameterOverlay() reads them. */
    struct OverlaySettings
    {
        float top = 0.0f, left = 0.0f, bottom = 0.0f, right = 0.0f;
    };

    explicit TopLevelViewComponent (EntityBuilder&& builder);
    ~TopLevelViewComponent() override;

    using TopLevelViewEntity::getLockedLink;

    /** Does nothing unless createParameterOverlay() makes an overlay. A component keeps the first id it is given.

        @param target           the component to be highlighted
        @param control          the component that stands for the parameter
        @param includeChildren  whether its present direct children do too
    */
    virtual void registerParameterComponent (juce::Component& target,
                                             juce::Component& control,
                                             std::string_view parameterId,
                                             bool includeChildren,
                                             const OverlaySettings& settings);

    /** Shows or hides the parameter's overlays. */
    void setParameterHighlight (std::string_view parameterId, bool highlighted);

    /** "-" for a component that is not registered. */
    std::string_view getParameterIdOf (const juce::Component* component) const;

protected:
    /** Makes the component that highlights a target. The default makes none. */
    virtual std::unique_ptr<juce::Component> createParameterOverlay (juce::Component& target,
                                                                     const OverlaySettings& settings);

private:
    std::multimap<std::string_view, std::unique_ptr<juce::Component>> parameterOverlays;
    std::map<const juce::Component*, std::string_view> componentParameterIds;
};
} // namespace vexa
