/*
 * Keeps one profile selected, tells listeners when the selection changes, and compares a saved
 * list of profiles with the present one. The constructor fills the map and points currentProfile
 * at its first entry. From then on parameterValueChanged swaps that atomic pointer while the map
 * stays as it is, so the pointer remains valid. getState writes one descriptor for each profile;
 * setState passes them through describeChange and shows the differences in a single warning,
 * without touching the selection.
 */
#include "shared/ProfilesController.h"

#include "shared/profiles/Profiles.h"
#include "tarn/core/async/CallNewestFirst.h"
#include "tarn/core/notifications/NotificationHub.h"
#include "vexa/core/parameters/ParameterInstanceBase.h"
#include "vexa/core/parameters/ParameterSpecs.h"

namespace shared
{
using vexa::auto_generated::parameters::learnerProfile;

namespace
{
constexpr auto stateKey = "availableProfiles";

void warnOfChangedProfiles (juce::StringArray lines)
{
    lines.insert (0, "Your session was created using a mismatching set of profiles and therefore might produce "
                     "different results:\n");
    lines.add ("\nThis warning will not show anymore after saving the session again.");

    auto warning = tarn::makeErrorNotification ("Incompatible session", lines.joinIntoString ("\n"));
    warning.header.clear();

    // Without a hub the warning is dropped.
    if (auto* hub = tarn::NotificationHub::getInstance())
        hub->enqueueFor (std::move (warning));
}
} // namespace

ProfilesController::ProfilesController (tarn::ProcessingController& parent)
    : ProcessingController (parent, "ProfilesController", { learnerProfile })
{
    const auto add = [this]<typename Profile> (std::unique_ptr<Profile> profile)
    {
        // Read before the move, which leaves the pointer null.
        const auto index = profile->getIndex();
        profilesByIndex[index] = std::move (profile);
    };

    // Saved projects and automation hold these indices.
    add (std::make_unique<profiles::Drums> (6));
    add (std::make_unique<profiles::Kick> (5));
    add (std::make_unique<profiles::Bass> (4));
    add (std::make_unique<profiles::Guitar> (3));
    add (std::make_unique<profiles::Vocals> (2));
    add (std::make_unique<profiles::Speech> (1));
    add (std::make_unique<profiles::Standard> (0));

    vexa::ValueLabelList<int> labels;

    for (const auto& [index, profile] : profilesByIndex)
        labels.emplace_back (index, profile->getName().toRawUTF8());

    if (auto* parameter = parameterLink.getParameterInstance (learnerProfile.id))
        parameter->setValueLabels (std::move (labels));

    // The map sorts by index, so this is Standard with index 0, although it was added last.
    currentProfile = profilesByIndex.begin()->second.get();
}

ProfilesController::~ProfilesController()
{
    // Detaches while the profiles and the listener list still exist: members are destroyed after
    // this body, and the base class after them.
    detachAll();
}

void ProfilesController::addListener (Listener* listener, bool notifyAtOnce)
{
    if (listener == nullptr)
        return;

    // Adding a listener twice keeps one entry, but notifyAtOnce calls it each time.
    listeners.addIfNotAlreadyThere (listener);

    if (notifyAtOnce)
        listener->profileChanged (getCurrentProfile());
}

void ProfilesController::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

std::map<int, juce::String> ProfilesController::getAllAvailableProfileIdsAndNames() const
{
    std::map<int, juce::String> names;

    for (const auto& [index, profile] : profilesByIndex)
        names[index] = profile->getName();

    return names;
}

void ProfilesController::parameterValueChanged (std::string_view, const vexa::ParameterValue& value)
{
    const auto found = profilesByIndex.find (std::get<int> (value));

    if (found == profilesByIndex.end())
        return;

    // The pointer is stored before the calls, so a listener that asks getCurrentProfile gets the
    // new profile. Selecting the same profile again notifies nobody.
    if (const auto* profile = found->second.get(); currentProfile.exchange (profile) != profile)
        tarn::callNewestFirst (listeners, [&] (Listener& listener) { listener.profileChanged (*profile); });
}

juce::NamedValueSet ProfilesController::getState() const
{
    juce::Array<juce::var> descriptors;

    // describeChange reads index, id and name back by position, so this order is part of the saved
    // format.
    for (const auto& [index, profile] : profilesByIndex)
        descriptors.add (juce::var (juce::Array<juce::var> { index, profile->getId(), profile->getName() }));

    return { { stateKey, descriptors } };
}

void ProfilesController::setState (const juce::NamedValueSet& state)
{
    juce::StringArray changes;

    // A state without this key gives no array, and so no warning.
    if (const auto* descriptors = state[stateKey].getArray())
        for (const auto& descriptor : *descriptors)
            changes.add (describeChange (descriptor));

    // Profiles with nothing to report left empty strings, which would otherwise trigger the
    // warning.
    changes.removeEmptyStrings();

    if (! changes.isEmpty())
        warnOfChangedProfiles (changes);
}

juce::String ProfilesController::describeChange (const juce::var& descriptor) const
{
    if (descriptor.size() != 3 || ! descriptor[0].isInt() || ! descriptor[1].isString() || ! descriptor[2].isString())
        return {};

    const auto found = profilesByIndex.find (descriptor[0]);

    if (found == profilesByIndex.end())
        return {};

    const auto& profile = *found->second;
    const auto savedName = descriptor[2].toString();
    const auto hasSameId = descriptor[1].toString() == profile.getId();

    // Name and id decide together. The same name with another id has changed; another name with
    // the same id was renamed, so index 1 with the id of Speech and the name Talk reports "'Talk'
    // changed its name to 'Speech'." If both differ, the saved profile is gone.
    if (savedName == profile.getName())
        return hasSameId ? juce::String() : "'" + savedName + "' changed and may behave differently.";

    return "'" + savedName
           + (hasSameId ? "' changed its name to '" + profile.getName() + "'." : "' is not available anymore.");
}
} // namespace shared
