#pragma once

#include "tarn/core/notifications/Notification.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace tarn
{
/** Queues notifications and shows them one at a time, as a dialog laid over each of its parent components. This is what
    the process-wide NotificationHub and an editor's NotificationReceiver have in common.

    Message thread only, except where noted.
*/
class NotificationPresenter
{
public:
    using DialogFactory =
        std::function<std::unique_ptr<juce::Component> (const Notification&, juce::Component& parent)>;

    struct Entry
    {
        Notification notification;
        juce::Component* target = nullptr; ///< The one parent to show it on, or null for all of them.
    };

    /** The first factory registered for a type stays. Register them before the first parent: from then on, a
        notification whose type has none is dropped.
    */
    void registerDialogFactory (const juce::String& typeId, const DialogFactory& factory);

    /** Notifications wait until there is a parent. One that joins later gets no dialog for the notification showing. */
    void addParentComponent (juce::Component* parent);

    /** Also deletes the dialog on it. Call this before the parent is deleted. */
    void removeParentComponent (juce::Component* parent);

    /** Shows the next notification, if the rules allow one. */
    void showNextNotification();

    /** Shows this one in place of the current one, past the queue and the rules. */
    void showNotification (Entry&& entry);

    /** Deletes the dialogs. */
    void closeCurrentNotification (bool showNext);

    /** Any thread. */
    bool isShowingNotification() const;

protected:
    NotificationPresenter();
    ~NotificationPresenter();

    /** Any thread. Appends the entry, unless it is a unique one's duplicate, and has the next one shown. */
    void admit (Entry&& entry);

    /** Any thread. */
    bool isAnyWaitingOrShowing() const;
    bool isTypeWaitingOrShowing (const std::string& typeId) const;

private:
    bool shouldShow (const Notification& notification) const;
    bool mayShowNewest() const;
    std::optional<Entry> popNextNotification();
    void createDialogsForAllParents();

    // Guards the three members below it. Only the message thread writes dialogs and current, so it reads them freely.
    juce::CriticalSection lock;
    std::deque<Entry> queue;
    std::map<juce::Component*, std::unique_ptr<juce::Component>> dialogs;
    Entry current;

    std::map<juce::String, DialogFactory> factories;
    juce::ListenerList<juce::Component> parents;
    std::set<std::string> shownTypes;

    JUCE_DECLARE_WEAK_REFERENCEABLE (NotificationPresenter)
    JUCE_DECLARE_NON_COPYABLE (NotificationPresenter)
};
} // namespace tarn
