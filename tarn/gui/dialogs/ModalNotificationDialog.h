#pragma once

#include "tarn/core/notifications/Notification.h"
#include "tarn/gui/text/ScrollableTextArea.h"

#include <memory>

namespace tarn
{
/** Covers its parent and holds the texts and buttons of one notification. Subclasses lay them out and paint the rest.

    A button does what its kind says, and then closes the notification, which deletes the dialog. Message thread only.
*/
class ModalNotificationDialog : public juce::Component, private juce::ComponentListener
{
public:
    ModalNotificationDialog (juce::Component& parent, const Notification& notification);
    ~ModalNotificationDialog() override;

    /** Sets the component that takes the keyboard focus when the dialog appears. */
    void setFocusComponent (juce::Component* component) { focusComponent = component; }

    void parentHierarchyChanged() override;

protected:
    const Notification notification;
    std::unique_ptr<ScrollableTextArea> body;
    std::unique_ptr<juce::Label> headerLabel, titleLabel;
    juce::OwnedArray<juce::Button> buttons; ///< In the notification's order.

    /** A layout for subclasses to use, as fractions of the dialog. */
    juce::Rectangle<float> relativeBoxArea { 0.25f, 0.3f, 0.5f, 0.4f };
    juce::Rectangle<float> relativeTitleArea { 0.3f, 0.375f, 0.4f, 0.03f };
    juce::Rectangle<float> relativeBodyArea { 0.3f, 0.45f, 0.4f, 0.125f };
    juce::Rectangle<float> relativeButtonArea { 0.45f, 0.6f, 0.1f, 0.05f };

    SafePointer<juce::Component> parent;

private:
    ScrollableTextArea& createAndAssignBodyText();
    juce::Label& createAndAssignTitleLabel();
    juce::Label& createAndAssignHeaderLabel();
    juce::Button& createAndAssignButton (const Notification::Button& button);

    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    SafePointer<juce::Component> focusComponent;
};
} // namespace tarn
