#pragma once

#include "vexa/core/EntityDescription.h"

#include <optional>

namespace vexa
{
/** How an entity finds the others, and forms groups with them.

    Every operation takes its own locks and may be called from any thread but the audio thread. Queries return copies.
*/
class ServiceDiscovery
{
public:
    /** Called on whichever thread caused the change, the listener added last first.

        A callback may query and change the discovery, and add or remove listeners. It must not start, stop or delete
       it.
    */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void entityAdded (const EntityDescription&) {}

        /** The peer said goodbye, or fell silent. */
        virtual void entityRemoved (const EntityDescription&) {}

        virtual void entityJoinedGroup (const EntityDescription&, const Group&) {}
        virtual void entityLeftGroup (const EntityDescription&, const Group&) {}
        virtual void entityPropertyChanged (const EntityDescription&, std::string_view /*name*/, const juce::var&) {}
        virtual void entityPropertyRemoved (const EntityDescription&, std::string_view /*name*/) {}

        /** A group became known through a peer that belongs to it. */
        virtual void groupAdded (const Group&) {}

        virtual void groupLeaderChanged (const Group&, const EntityDescription& /*leader*/) {}
        virtual void groupPropertyChanged (const Group&, std::string_view /*name*/, const juce::var&) {}
        virtual void groupPropertyRemoved (const Group&, std::string_view /*name*/) {}

        /** A socket could not be bound, or a datagram not be sent. */
        virtual void errorOccurred (std::string_view /*message*/) {}
    };

    /** The description must outlive this object, which keeps its properties, groups and leaderships up to date. */
    explicit ServiceDiscovery (EntityDescription& descriptionOfOwner) : ownDescription (descriptionOfOwner) {}

    ServiceDiscovery (const ServiceDiscovery&) = delete;
    ServiceDiscovery& operator= (const ServiceDiscovery&) = delete;
    virtual ~ServiceDiscovery() = default;

    /** Ignores null, and a listener that is there already. */
    virtual void addListener (Listener* listener) = 0;
    virtual void removeListener (Listener* listener) = 0;

    /** These three do nothing while discovery is stopped. */
    virtual void joinGroup (const Group& group) = 0;
    virtual void leaveGroup (const Group& group) = 0;
    virtual void leaveAllGroups() = 0;

    /** The peers, ascending by hash. The own entity is not among them. */
    virtual std::vector<EntityDescription> getKnownEntities() const = 0;

    /** Finds the own entity as well as the peers. */
    virtual std::optional<EntityDescription> findEntity (const Identity& entity) const = 0;

    /** Ascending by hash. */
    virtual std::vector<Group> getKnownGroups() const = 0;

    virtual bool isMemberOfGroup (const Identity& group) const = 0;
    virtual std::optional<Group> findGroupByName (std::string_view name) const = 0;
    virtual std::optional<Group> findGroupByHash (const HashedString& uuid) const = 0;

    /** Includes the own entity if it is a member. */
    virtual std::vector<EntityDescription> getGroupMembers (const Identity& group) const = 0;

    virtual std::vector<Group> getGroupsOfEntity (const Identity& entity) const = 0;

    /** Returns EntityDescription::nobody() if no leader is known. */
    virtual EntityDescription getGroupLeader (const Identity& group) const = 0;

    /** Changes a group that the own entity belongs to. Peers take the change over only from the group's leader,
        or while it has none.

        With announce, here and below, peers and listeners are told at once. Without it, the next ping carries the
        change and the own listeners hear nothing.
    */
    virtual void
    setGroupProperty (const Identity& group, std::string_view name, const juce::var& value, bool announce) = 0;
    virtual void removeGroupProperty (const Identity& group, std::string_view name, bool announce) = 0;

    /** Changes the own entity. */
    virtual void setProperty (std::string_view name, const juce::var& value, bool announce) = 0;
    virtual void removeProperty (std::string_view name, bool announce) = 0;

    /** To be called when the own entity has taken on another identity, as it does when a project is loaded. */
    virtual void replaceIdentity (const Identity& previous, const Identity& replacement) = 0;

protected:
    EntityDescription& ownDescription;
};
} // namespace vexa
