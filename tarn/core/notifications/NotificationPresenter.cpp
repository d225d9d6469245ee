/*
 * Queues notifications and shows one at a time, with a dialog on each parent that accepts it.
 * Entries join at the back of the queue from any admitting thread, and an asynchronous call then
 * pulls the next one. The newest entry is judged first and may jump ahead, otherwise the oldest is
 * shown. Whether something is showing is read from the dialog map alone, so current means nothing
 * while that map is empty. The lock guards the queue, the map and current, and dialogs are
 * destroyed after it is released.
 */
#include "tarn/core/notifications/NotificationPresenter.h"

#include "tarn/core/async/AsyncInvoker.h"
#include "tarn/core/preferences/PreferencesManager.h"

#include <algorithm>

namespace tarn
{
namespace
{
bool hasFlag (const Notification& notification, Notification::Flags flag)
{
    return (notification.flags & flag) != 0;
}

bool hasExpired (const Notification& notification)
{
    // A text that does not parse yields the start of 1970, which is in the past and so counts as
    // expired.
    return ! notification.expiry.empty()
           && juce::Time::fromISO8601 (juce::String (notification.expiry)) < juce::Time::getCurrentTime();
}
} // namespace

NotificationPresenter::NotificationPresenter()
{
    AsyncInvoker::prepareTarget (this);
}

NotificationPresenter::~NotificationPresenter()
{
    closeCurrentNotification (false);
}

void NotificationPresenter::registerDialogFactory (const juce::String& typeId, const DialogFactory& factory)
{
    // The first factory for a type stays; try_emplace ignores later ones.
    if (factory != nullptr)
        factories.try_emplace (typeId, factory);
}

void NotificationPresenter::addParentComponent (juce::Component* parent)
{
    if (parent == nullptr)
        return;

    parents.add (parent);

    // Entries wait in the queue while there is no parent, so the first to arrive sets them going.
    if (parents.size() == 1)
        showNextNotification();
}

void NotificationPresenter::removeParentComponent (juce::Component* parent)
{
    if (parent == nullptr)
        return;

    parents.remove (parent);

    // Declared before the lock, so it is destroyed after it, and the dialog's destructor runs with
    // the lock released.
    decltype (dialogs)::node_type deletedOutsideTheLock;
    const juce::ScopedLock scope (lock);
    deletedOutsideTheLock = dialogs.extract (parent);
}

void NotificationPresenter::showNextNotification()
{
    // An entry can end up without a dialog, when its target has left for instance, and must not hold up the others.
    while (auto entry = popNextNotification())
    {
        showNotification (std::move (*entry));

        if (isShowingNotification())
            return;
    }
}

void NotificationPresenter::showNotification (Entry&& entry)
{
    closeCurrentNotification (false);

    {
        const juce::ScopedLock scope (lock);
        current = std::move (entry);
    }

    // From here on showOnce refuses further notifications of this type.
    shownTypes.insert (current.notification.typeId);
    createDialogsForAllParents();
}

void NotificationPresenter::closeCurrentNotification (bool showNext)
{
    decltype (dialogs) closing;

    {
        const juce::ScopedLock scope (lock);
        // Once the map is empty nothing counts as showing, even though the dialogs themselves are
        // still alive in the local map.
        closing.swap (dialogs);
    }

    // A JUCE component lets go of its children when it is deleted, so the comparison keeps a
    // parent that is already gone from being dereferenced.
    for (auto& [parent, dialog] : closing)
        if (dialog->getParentComponent() == parent)
            parent->removeChildComponent (dialog.get());

    // The old dialogs are destroyed before the next ones are made.
    closing.clear();

    if (showNext)
        showNextNotification();
}

bool NotificationPresenter::isShowingNotification() const
{
    const juce::ScopedLock scope (lock);
    return ! dialogs.empty();
}

void NotificationPresenter::admit (Entry&& entry)
{
    {
        const juce::ScopedLock scope (lock);

        // The test and the insertion share one lock, so two threads cannot both add a unique
        // notification of the same type. The nested locking is fine because a JUCE CriticalSection
        // can be entered again by its own thread.
        if (hasFlag (entry.notification, Notification::unique) && isTypeWaitingOrShowing (entry.notification.typeId))
            return;

        queue.push_back (std::move (entry));
    }

    AsyncInvoker::callAsync (this, [this] { showNextNotification(); });
}

bool NotificationPresenter::isAnyWaitingOrShowing() const
{
    const juce::ScopedLock scope (lock);
    return isShowingNotification() || ! queue.empty();
}

bool NotificationPresenter::isTypeWaitingOrShowing (const std::string& typeId) const
{
    const auto isOfType = [&] (const Entry& entry) { return entry.notification.typeId == typeId; };

    const juce::ScopedLock scope (lock);
    // The current entry stays in place after its dialogs close, so it counts only while something
    // is showing.
    return std::ranges::any_of (queue, isOfType) || (isShowingNotification() && isOfType (current));
}

bool NotificationPresenter::shouldShow (const Notification& notification) const
{
    if (hasExpired (notification))
        return false;

    auto& preferences = *PreferencesManager::getInstance();
    const juce::String key (notification.preferenceKey);

    // One matching flag is enough. The fallbacks false and true make an unset key fail both of the
    // last two tests, which leaves that case to showIfPreferenceUnset.
    return hasFlag (notification, Notification::showAlways)
           || (hasFlag (notification, Notification::showOnce) && ! shownTypes.contains (notification.typeId))
           || (hasFlag (notification, Notification::showIfPreferenceUnset) && ! preferences.hasValue (key))
           || (hasFlag (notification, Notification::showIfPreferenceTrue) && preferences.getBoolValue (key, false))
           || (hasFlag (notification, Notification::showIfPreferenceFalse) && ! preferences.getBoolValue (key, true));
}

// Needs a queue that is not empty, and the lock held by the caller.
bool NotificationPresenter::mayShowNewest() const
{
    const auto& newest = queue.back().notification;
    // The newest entry is itself in the queue, so only a size above 1 means that others wait. With
    // nothing showing, a discardIfBusy entry passes at size 1 and is dropped at size 2.
    const auto isBusy = isShowingNotification() || queue.size() > 1;

    return shouldShow (newest) && ! (newest.displayMode == Notification::discardIfBusy && isBusy);
}

std::optional<NotificationPresenter::Entry> NotificationPresenter::popNextNotification()
{
    if (parents.isEmpty())
        return {};

    const juce::ScopedLock scope (lock);

    // Types without a factory are dropped for good, so factories have to be registered before the
    // queue is first pulled with a parent present.
    std::erase_if (queue, [this] (const Entry& entry) { return ! factories.contains (entry.notification.typeId); });

    // Only the newest entry is judged; the others were judged when they were the newest. Once it is dropped, the one
    // before it is the newest, and is judged anew, so that nothing stays hidden behind it.
    while (! queue.empty() && ! mayShowNewest())
        queue.pop_back();

    if (queue.empty())
        return {};

    const auto& newest = queue.back().notification;

    if (newest.displayMode == Notification::immediate)
    {
        auto entry = std::move (queue.back());
        queue.pop_back();

        // Copied and not moved, because its dialogs stay up until showNotification closes them. At
        // the front, it is the first of the waiting entries to return.
        if (isShowingNotification())
            queue.push_front (current);

        return entry;
    }

    if (isShowingNotification())
        return {};

    // With A, B and C waiting, all of them queued, C has been judged but A is shown.
    auto entry = std::move (queue.front());
    queue.pop_front();
    return entry;
}

void NotificationPresenter::createDialogsForAllParents()
{
    const auto factory = factories.find (current.notification.typeId);

    if (factory == factories.end())
        return;

    parents.call (
        [&] (juce::Component& parent)
        {
            // The target is only compared by address, so one that has left the list matches no
            // parent and gets no dialog.
            if (current.target != nullptr && current.target != &parent)
                return;

            auto dialog = factory->second (current.notification, parent);

            if (dialog == nullptr)
                return;

            dialog->setBounds (parent.getLocalBounds());
            parent.addAndMakeVisible (*dialog);

            const juce::ScopedLock scope (lock);
            // The swap puts any earlier dialog of this parent into the local pointer, which
            // outlives the lock and so deletes it after the release.
            dialogs[&parent].swap (dialog);
        });
}
} // namespace tarn
