/*
 * Keeps two maps beside the editor's link: parameter ids to the overlays that highlight them, and
 * components to the id they stand for. Registration fills both, highlighting reads the first and
 * looking up a component reads the second.
 */
#include "vexa/view/TopLevelViewComponent.h"

namespace vexa
{
// The entity base is built first, so its uuid can already go into the name of the root link and
// the component ID.
TopLevelViewComponent::TopLevelViewComponent (EntityBuilder&& builder)
    : TopLevelViewEntity (std::move (builder), *this),
      ViewComponentOfType (Root(), *this, "TopLevelView " + static_cast<TopLevelViewEntity&> (*this).getEntity().uuid)
{}

TopLevelViewComponent::~TopLevelViewComponent() = default;

void TopLevelViewComponent::registerParameterComponent (juce::Component& target,
                                                        juce::Component& control,
                                                        std::string_view parameterId,
                                                        bool includeChildren,
                                                        const OverlaySettings& settings)
{
    auto overlay = createParameterOverlay (target, settings);

    if (overlay == nullptr)
        return;

    overlay->setVisible (false);
    parameterOverlays.emplace (parameterId, std::move (overlay));
    // A control registered for two parameters answers with the first one, whereas the overlays of
    // both are kept.
    componentParameterIds.try_emplace (&control, parameterId);

    if (includeChildren)
        for (const auto* child : control.getChildren())
            componentParameterIds.try_emplace (child, parameterId);
}

void TopLevelViewComponent::setParameterHighlight (std::string_view parameterId, bool highlighted)
{
    // A parameter can have several overlays, so the loop doesn't stop at the first match.
    for (const auto& [id, overlay] : parameterOverlays)
        if (id == parameterId)
            overlay->setVisible (highlighted);
}

std::string_view TopLevelViewComponent::getParameterIdOf (const juce::Component* component) const
{
    const auto found = componentParameterIds.find (component);
    return found != componentParameterIds.end() ? found->second : "-";
}

std::unique_ptr<juce::Component> TopLevelViewComponent::createParameterOverlay (juce::Component&,
                                                                                const OverlaySettings&)
{
    return nullptr;
}
} // namespace vexa
