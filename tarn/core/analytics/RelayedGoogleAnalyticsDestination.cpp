/*
 * Translates the plug-in's events into the short field names of Google Analytics hits and sends
 * them under the stored user id. For each batch the base class first calls followStoredUser(),
 * which compares and updates userId, then createCommonParameters(), which puts that id into the
 * fields shared by the batch, and then createEventParameters() for each wanted event. All of this
 * happens on the dispatcher thread, so userId needs no lock once the thread runs.
 */
#include "tarn/core/analytics/RelayedGoogleAnalyticsDestination.h"

#include "tarn/core/Product.h"
#include "tarn/core/analytics/AnalyticsEvents.h"
#include "tarn/core/preferences/PreferenceKeys.h"
#include "tarn/core/preferences/PreferencesManager.h"
#include "tarn/core/utilities/TextConversions.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tarn
{
namespace
{
using Stats = juce::SystemStats;

// If a key is repeated, its last value wins.
juce::StringPairArray makeFields (std::initializer_list<std::pair<const char*, juce::String>> pairs)
{
    juce::StringPairArray fields;

    for (const auto& [key, value] : pairs)
        fields.set (key, value);

    return fields;
}

juce::StringPairArray makeHit (const juce::String& category, const juce::String& action, const juce::String& label)
{
    return makeFields ({ { "ec", category }, { "ea", action }, { "el", label } });
}

juce::StringPairArray makeInfoHit (const juce::String& action)
{
    // The action doubles as the label.
    return makeHit ("info", action, action);
}

// Joins the identifiers with ":" and sends a 64-bit hash of them in hexadecimal, not the
// identifiers themselves. Changing the separator, the order or the hash would make known devices
// look new.
juce::String getHashedDeviceId()
{
    // Its successor would give every known device a new id.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    JUCE_BEGIN_IGNORE_WARNINGS_MSVC (4996)
    const auto identifiers = Stats::getDeviceIdentifiers();
    JUCE_END_IGNORE_WARNINGS_MSVC
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    return juce::String::toHexString (identifiers.joinIntoString (":").hashCode64());
}

// Hosts that JUCE recognises are reported by its description, others by the file name of their
// executable.
juce::String getHostName()
{
    const juce::PluginHostType host;

    if (host.type != juce::PluginHostType::UnknownHost)
        return host.getHostDescription();

    // Never the folders, which often hold the user's name.
    return juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFileName();
}

juce::String getDisplayLanguage()
{
#if JUCE_LINUX
    // JUCE would find out by calling setlocale(), which changes how the whole host reads and writes numbers.
    for (const auto* variable : { "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        // Cuts off the encoding and the variant: "de_DE.UTF-8" becomes "de_DE" and is returned as
        // "de-DE".
        const auto locale = Stats::getEnvironmentVariable (variable, {}).initialSectionNotContaining (".@");

        // The first variable that is set decides, in the order of precedence that POSIX gives
        // them. "C" and "POSIX" name no language, so they end the search with an empty text; the
        // later variables are not consulted.
        if (locale.isNotEmpty())
            return locale == "C" || locale == "POSIX" ? juce::String() : locale.replaceCharacter ('_', '-');
    }

    return {};
#else
    return Stats::getDisplayLanguage();
#endif
}

// One supported subset is enough, since the startup hit has a single field for the whole family.
bool hasAnyAVX512()
{
    return Stats::hasAVX512F() || Stats::hasAVX512BW() || Stats::hasAVX512CD() || Stats::hasAVX512DQ()
           || Stats::hasAVX512ER() || Stats::hasAVX512IFMA() || Stats::hasAVX512PF() || Stats::hasAVX512VBMI()
           || Stats::hasAVX512VL() || Stats::hasAVX512VPOPCNTDQ();
}

juce::StringPairArray makeStartupHit (const juce::String& wrapperType)
{
    // "cd1" and "cd3" are fixed texts, whatever this was built with and runs on.
    auto hit = makeInfoHit ("processorStarted");
    // These fields join the category, action and label from makeInfoHit(). "cd10" is absent
    // because the OpenGL version travels with its own event.
    hit.addArray (makeFields ({ { "cd1", "JUCE v6.1.6" },
                                { "cd2", Stats::getOperatingSystemName() },
                                { "cd3", "Windows (Desktop)" },
                                { "cd4", getHashedDeviceId() },
                                { "cd5", "Plugin" },
                                { "cd6", product::name },
                                { "cd7", product::version },
                                { "cd8", product::company },
                                { "cd9", getHostName() },
                                { "cd11", wrapperType },
                                { "cd12", toText (Stats::hasSSSE3()) },
                                { "cd13", toText (Stats::hasSSE42()) },
                                { "cd14", toText (Stats::hasAVX()) },
                                { "cd15", toText (Stats::hasAVX2()) },
                                { "cd16", toText (hasAnyAVX512()) },
                                { "an", product::name },
                                { "av", product::version },
                                { "ul", getDisplayLanguage() } }));
    return hit;
}
} // namespace

RelayedGoogleAnalyticsDestination::RelayedGoogleAnalyticsDestination (const juce::String& key,
                                                                      const juce::String& userIdToSend,
                                                                      bool startAtOnce)
    : BaseAnalyticsDestination (key, "ga", "RelayedGoogleAnalytics"),
      userId (userIdToSend)
{
    // The thread reads and changes userId, so it may start only after that member is set.
    // Otherwise the start is left to a later call, such as the one in
    // AnalyticsDestinations::adoptIfEmpty().
    if (startAtOnce)
        start();
}

RelayedGoogleAnalyticsDestination::~RelayedGoogleAnalyticsDestination()
{
    // Waits for the thread while userId and the overrides below still exist.
    stop();
}

juce::StringPairArray RelayedGoogleAnalyticsDestination::createEventParameters (const AnalyticsEvent& event)
{
    const auto& parameters = event.parameters;

    // For controls, the event's name becomes the action and the parameter its label. A parameter
    // that the event lacks is sent as an empty text.
    switch (event.eventType)
    {
        case analytics::processorStarted: return makeStartupHit (parameters["wrapperType"]);
        case analytics::processorStopped: return makeInfoHit ("processorStopped");
        case analytics::editorStarted: return makeInfoHit ("editorStarted");
        case analytics::editorStopped: return makeInfoHit ("editorStopped");
        case analytics::buttonPressed: return makeHit ("button_press", event.name, parameters["ButtonState"]);
        case analytics::sliderDragged: return makeHit ("slider_drag", event.name, parameters["SliderValue"]);
        case analytics::dropdownChanged: return makeHit ("dropdown_changed", event.name, parameters["DropdownValue"]);
        case analytics::exceptionCaught:
            return makeFields ({ { "ec", "exception" }, { "ea", parameters["ErrorMessage"] } });

        case analytics::openGLContextCreated:
        {
            // Keeps what precedes the first space: "4.1 Metal" gives "4.1". A text without a space
            // is kept whole.
            const auto version = parameters["OpenGlVersion"].upToFirstOccurrenceOf (" ", false, false);
            return makeFields ({ { "ec", "openGlContext_created" }, { "ea", version }, { "cd10", version } });
        }

        // Custom events end up here, and their empty fields keep them from being sent.
        default: return {};
    }
}

bool RelayedGoogleAnalyticsDestination::followStoredUser()
{
    // A withdrawal in another host leaves us our destinations but empties the stored id, and a new consent stores a
    // new one. What was queued under the old id must not go out under either.
    const auto storedId = PreferencesManager::getInstance()->getValue (PreferenceKeys::analyticsUserId);
    // If "A" was being sent and "B" is now stored, this batch is dropped and userId becomes "B";
    // the next batch compares equal and goes out. While the stored id is empty, every batch is
    // dropped, even when both ids are equal.
    const auto isSameUser = storedId == userId;
    userId = storedId;
    return isSameUser && userId.isNotEmpty();
}

juce::StringPairArray RelayedGoogleAnalyticsDestination::createCommonParameters()
{
    // followStoredUser() has just confirmed userId for this batch, so "cid" is neither empty nor
    // out of date when the fields are built.
    return makeFields ({ { "cid", userId }, { "v", "1" }, { "aip", "1" }, { "t", "event" } });
}
} // namespace tarn
