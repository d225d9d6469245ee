/*
 * Logs the dropdown's name and the new id, as text, in an analytics event, and ignores callbacks
 * that name another dropdown.
 */
#include "tarn/gui/menus/DropdownTracker.h"

#include "tarn/core/analytics/AnalyticsEvents.h"

namespace tarn
{
void DropdownTracker::selectedIdChanged (int newId, Dropdown* changed)
{
    if (changed != &dropdown)
        return;

    juce::StringPairArray parameters;
    parameters.set ("DropdownValue", juce::String (newId));
    analytics::logEvent (dropdown.getName(), parameters, analytics::dropdownChanged);
}
} // namespace tarn
