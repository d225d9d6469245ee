#pragma once

#include "shared/profiles/ProfileBase.h"
#include "tarn/core/controllers/ProcessingController.h"

#include <atomic>
#include <map>
#include <memory>

namespace shared
{
/** Owns the profiles and follows the parameter that selects one. It saves the list of profiles with a project, and
    warns the user when a project comes back with another.
*/
class ProfilesController final : public tarn::ProcessingController
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** On the thread that changed the parameter, which may be the audio thread. */
        virtual void profileChanged (const profiles::ProfileBase&) {}
    };

    explicit ProfilesController (tarn::ProcessingController& parent);
    ~ProfilesController() override;

    /** Only while no other thread can change the parameter. */
    void addListener (Listener* listener, bool notifyAtOnce = false);
    void removeListener (Listener* listener);

    /** Any thread. The profiles live as long as the controller. */
    const profiles::ProfileBase& getCurrentProfile() const noexcept { return *currentProfile; }

    std::map<int, juce::String> getAllAvailableProfileIdsAndNames() const;

    /** Ignores a value that is no profile's index. */
    void parameterValueChanged (std::string_view id, const vexa::ParameterValue& value) override;

    juce::NamedValueSet getState() const override;
    void setState (const juce::NamedValueSet& state) override;

private:
    /** Empty if the saved profile is unchanged, unknown or unreadable. */
    juce::String describeChange (const juce::var& descriptor) const;

    std::map<int, std::unique_ptr<const profiles::ProfileBase>> profilesByIndex;
    std::atomic<const profiles::ProfileBase*> currentProfile;
    juce::Array<Listener*> listeners;
};
} // namespace shared
