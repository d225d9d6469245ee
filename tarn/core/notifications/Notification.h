#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarn
{
/** The values of Notification::typeId for which the editor has a dialog. */
namespace NotificationType
{
inline constexpr auto error = "e617f224-b906-403c-b752-cf92e6db5f2b";
inline constexpr auto info = "c79cc198-d506-4141-a6ff-a1249eb9eacd";
inline constexpr auto analyticsConsent = "9262363d-fd7b-40e9-a281-6ecf031a9264";
} // namespace NotificationType

/** A message for the user, with the rules for showing it. All texts are UTF-8.

    The numbers of its enumerations travel between processor and editor, so the fields that hold them are integers.
*/
struct Notification
{
    /** A notification is shown if it has not expired and any of its show... flags allows it. */
    enum Flags : std::int32_t
    {
        showOnce = 0x01,              ///< While the same hub or receiver has shown none of its type.
        showIfPreferenceUnset = 0x02, ///< While preferenceKey has no value.
        showIfPreferenceTrue = 0x04,  ///< While preferenceKey is "true".
        showIfPreferenceFalse = 0x08, ///< While preferenceKey has a value other than "true".
        unique = 0x10,                ///< Refused on arrival if one of its type is waiting or showing.
        showAlways = 0x20
    };

    enum DisplayMode : std::int32_t
    {
        discardIfBusy = 0, ///< Shown only if nothing else is showing or waiting.
        queued = 1,        ///< Waits its turn.
        immediate = 2      ///< Sends the one that is showing back to the head of the queue.
    };

    struct Button
    {
        /** What a click does before the notification closes. An unknown kind only closes it. */
        enum Kind : std::int32_t
        {
            close = 0,
            openLink = 1,
            setPreferenceTrue = 2,
            setPreferenceFalse = 3
        };

        std::int32_t kind = close;

        /** Neither text may contain '$' if the notification is sent from the processor. */
        std::string label {};
        std::string link {};

        bool operator== (const Button&) const = default;
    };

    std::string title = "title";
    std::string header = "header";
    std::string body = "body";
    std::vector<Button> buttons {};

    /** Selects the dialog, and is what showOnce and unique compare. See NotificationType. */
    std::string typeId {};

    /** Carried along for the dialog's use. */
    std::string auxiliaryText {};

    /** An ISO 8601 time after which it is no longer shown. Empty means never; a text that does not parse has expired.
     */
    std::string expiry {};

    std::int32_t flags = showAlways;
    std::int32_t displayMode = queued;

    /** The preference that the flags read and the buttons write. */
    std::string preferenceKey {};

    /** Carried along for the dialog's use, but not from processor to editor. */
    juce::var userValue {};

    /** If set, a button calls this to close the dialog, instead of asking the NotificationHub. */
    std::function<void()> onButtonClicked {};
};

/** A notification without a type that is always shown, with a single "Okay" button. */
Notification makeNotification (const juce::String& title, const juce::String& body);

/** The same, of NotificationType::error. */
Notification makeErrorNotification (const juce::String& title, const juce::String& body);

/** The same, of NotificationType::info. */
Notification makeInfoNotification (const juce::String& title, const juce::String& body);
} // namespace tarn
