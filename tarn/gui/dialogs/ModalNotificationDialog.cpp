/*
 * Builds the parts of a modal notification from a copy of its data and keeps the dialog as large
 * as the component it covers. The constructor creates the body, the title, the header and one
 * button for each entry, then starts listening to the parent, whose later resizes set the dialog's
 * bounds. A click goes to a free function that first carries out the button's action and then
 * hands over to the notification's own handler or, without one, to the hub.
 */
#include "tarn/gui/dialogs/ModalNotificationDialog.h"

#include "tarn/core/notifications/NotificationHub.h"
#include "tarn/core/preferences/PreferencesManager.h"
#include "tarn/core/web/Links.h"
#include "tarn/gui/lookandfeel/LookAndFeel.h"

namespace tarn
{
static std::unique_ptr<juce::Label> createLabel (const juce::String& text)
{
    // The text doubles as the component's name.
    auto label = std::make_unique<juce::Label> (text, text);
    label->setMinimumHorizontalScale (1.0f);
    label->setJustificationType (juce::Justification::centred);
    label->setBorderSize ({});
    return label;
}

/** Takes copies, because closing the notification deletes the dialog, the button and the handler that called this. */
static void handleButtonClick (Notification notification, Notification::Button button)
{
    using Button = Notification::Button;

    if (button.kind == Button::setPreferenceTrue || button.kind == Button::setPreferenceFalse)
        PreferencesManager::getInstance()->setBoolValue (notification.preferenceKey,
                                                         button.kind == Button::setPreferenceTrue);
    else if (button.kind == Button::openLink)
        openLink (juce::String (button.link));

    // A handler takes the place of the hub's close call, so closing is then up to the handler.
    if (notification.onButtonClicked)
        notification.onButtonClicked();
    else
        NotificationHub::getInstance()->closeCurrentNotification (true);
}

ModalNotificationDialog::ModalNotificationDialog (juce::Component& parentToCover,
                                                  const Notification& notificationToShow)
    : notification (notificationToShow),
      parent (&parentToCover)
{
    // Children added later lie in front, so the buttons end up above the texts.
    addAndMakeVisible (createAndAssignBodyText());
    addAndMakeVisible (createAndAssignTitleLabel());
    addAndMakeVisible (createAndAssignHeaderLabel());

    for (const auto& button : notification.buttons)
        addAndMakeVisible (createAndAssignButton (button));

    // This reports changes from now on. The constructor sets no bounds, so whoever creates the
    // dialog has to give it its first size.
    parent->addComponentListener (this);
}

ModalNotificationDialog::~ModalNotificationDialog()
{
    // The SafePointer is null if the parent was deleted first.
    if (parent != nullptr)
        parent->removeComponentListener (this);
}

ScrollableTextArea& ModalNotificationDialog::createAndAssignBodyText()
{
    juce::AttributedString text;
    text.setJustification (juce::Justification::centredTop);
    // Asks for the typeface through the parent, because the dialog itself has not been added to
    // anything yet.
    text.append (notification.body, LookAndFeel::ComponentMethods (*parent).withOwnTypeface ({}), juce::Colours::white);

    body = std::make_unique<ScrollableTextArea> (text);
    body->setScrollBarsShown (true, false);
    return *body;
}

juce::Label& ModalNotificationDialog::createAndAssignTitleLabel()
{
    titleLabel = createLabel (notification.title);
    return *titleLabel;
}

juce::Label& ModalNotificationDialog::createAndAssignHeaderLabel()
{
    headerLabel = createLabel (notification.header);
    return *headerLabel;
}

juce::Button& ModalNotificationDialog::createAndAssignButton (const Notification::Button& button)
{
    auto& textButton = *buttons.add (std::make_unique<juce::TextButton> (button.label));
    // The button's data is captured by value, while the notification is read from the dialog at
    // the time of the click.
    textButton.onClick = [this, button] { handleButtonClick (notification, button); };
    return textButton;
}

void ModalNotificationDialog::parentHierarchyChanged()
{
    // A component can take the focus once it is on screen, and this also runs when the dialog is
    // removed or joins a parent that is not showing yet.
    if (focusComponent != nullptr && isShowing())
        focusComponent->grabKeyboardFocus();
}

void ModalNotificationDialog::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // A mere move needs nothing, because bounds are relative to the parent: one of 800 by 600 at
    // (50, 20) still gives (0, 0, 800, 600).
    if (&component == parent && wasResized)
        setBounds (component.getLocalBounds());
}
} // namespace tarn
