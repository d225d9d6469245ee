#pragma once

#include "tarn/core/notifications/NotificationReceiver.h"
#include "tarn/gui/lookandfeel/LookAndFeel.h"
#include "vexa/view/TopLevelViewComponent.h"

#include <memory>

namespace tarn
{
/** The base of a product's editor. It owns the look-and-feel and the notification receiver, and outlines the controls
    that the host wants highlighted.

    The fonts follow its height: a subclass calls updateFontHeights() at the start of resized().
*/
class TopLevelViewComponent : public vexa::TopLevelViewComponent, public LookAndFeel::ComponentMethods
{
public:
    TopLevelViewComponent (vexa::EntityBuilder&& builder, std::unique_ptr<LookAndFeel> lookAndFeel);
    ~TopLevelViewComponent() override;

    NotificationReceiver& getNotificationReceiver() { return notificationReceiver; }

protected:
    void updateFontHeights() { ownedLookAndFeel->updateFontHeights(); }

    std::unique_ptr<juce::Component> createParameterOverlay (juce::Component& target, const OverlaySettings&) override;

private:
    std::unique_ptr<LookAndFeel> ownedLookAndFeel;
    NotificationReceiver notificationReceiver { *this, "NotificationReceiver" };
};
} // namespace tarn
