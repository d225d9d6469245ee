#include "tarn/gui/view/TopLevelViewComponent.h"

namespace tarn
{
TopLevelViewComponent::TopLevelViewComponent (vexa::EntityBuilder&& builder, std::unique_ptr<LookAndFeel> lookAndFeel)
    : vexa::TopLevelViewComponent (std::move (builder)),
      LookAndFeel::ComponentMethods (static_cast<juce::Component&> (*this)),
      ownedLookAndFeel (std::move (lookAndFeel))
{
    ownedLookAndFeel->setFontReferenceComponent (this);
    setLookAndFeel (ownedLookAndFeel.get());
}

TopLevelViewComponent::~TopLevelViewComponent()
{
    setLookAndFeel (nullptr);
}

std::unique_ptr<juce::Component> TopLevelViewComponent::createParameterOverlay (juce::Component& target,
                                                                                const OverlaySettings& margins)
{
    return std::make_unique<OutlineComponent> (
        target, juce::BorderSize (margins.top, margins.left, margins.bottom, margins.right));
}
} // namespace tarn
