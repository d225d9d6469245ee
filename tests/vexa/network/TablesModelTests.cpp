/*
 * Drives a NetworkServiceManager with random or forged events and checks that its tables stay
 * consistent and its memory bounded. The model keeps the descriptions of four peers and of
 * ourselves, changes them by random draws and feeds the results straight into the manager in place
 * of network and timer. Each step, or round of two threads, ends in a check under the tables lock,
 * which adds what it finds to a map of counts; a run succeeds when that map stays empty. A second
 * use of the model floods the manager with large Leave and candidate messages and measures how
 * much heap stays in use.
 */
#include "tests/support/AllocationCounter.h"
#include "tests/vexa/network/Fixtures.h"
#include "vexa/proto/vexa_PluginState.pb.h"

#include <barrier>
#include <random>
#include <ranges>
#include <thread>

namespace vexa::network
{
/** One manager whose discovery sends but runs no thread, and whose timer stands still, so that every change comes from
    here: the beacons of peers, their silences and the ends of elections, as the timer applies them, and our own joins,
    leaves, edits, saves and restores, on one thread or on two at once. After each step the tables are compared with a
    rebuild from the same peers and description, and what they say we lead with what our description claims.
*/
class TablesModel
{
public:
    /** How often each kind of difference was seen. */
    using Differences = std::map<std::string, int>;

    explicit TablesModel (unsigned seed)
        : random (seed),
          manager (own, testSettings(), EntityFilter::forProcessor (own, "VST3"))
    {
        manager.stopping = true;

        // Taken for writing because the pointer itself is replaced; restoreSaved() does the same
        // when it takes discovery out and puts it back.
        const juce::ScopedWriteLock lock (manager.discoveryLock);
        manager.discovery = std::make_unique<NetworkServiceDiscovery> (manager.ownDescription, manager.descriptionLock,
                                                                       manager.settings, manager.filter);
    }

    /** Steps of peers and of our own in turn, each followed by a check. */
    Differences runOnOneThread (int numSteps)
    {
        Differences seen;

        for (int step = 0; step < numSteps; ++step)
        {
            // Three steps in four are a peer's, the fourth is our own.
            if (random() % 4 != 0)
                stepAsTheTimer (random);
            else
                stepAsTheOwner (random);

            // Checked after every step, so that a difference is counted close to the step that
            // caused it.
            check (seen);
        }

        return seen;
    }

    /** Rounds in which the timer's thread applies a few beacons while this one makes a change of our own; each round
        ends with a check, once both have finished.
    */
    Differences runOnTwoThreads (int numRounds)
    {
        Differences seen;
        // The completion function runs once per round, while both threads are blocked in the
        // barrier, so seen needs no lock of its own. std::barrier requires it to be noexcept.
        std::barrier roundEnds (2, [&]() noexcept { check (seen); });
        // A generator must not be shared between threads, so the timer's thread gets its own,
        // seeded here before that thread starts. The member random then stays with the calling
        // thread.
        std::mt19937 timerRandom (random());

        std::thread timer (
            [&]
            {
                // Must run as many rounds as the loop below: the barrier expects two arrivals, and
                // a thread with a round too many would wait forever.
                for (int round = 0; round < numRounds; ++round)
                {
                    // One to six beacons a round, against a single change of our own on the other
                    // thread.
                    for (auto numBeacons = timerRandom() % 6 + 1; numBeacons > 0; --numBeacons)
                        stepAsTheTimer (timerRandom);

                    roundEnds.arrive_and_wait();
                }
            });

        for (int round = 0; round < numRounds; ++round)
        {
            stepAsTheOwner (random);
            roundEnds.arrive_and_wait();
        }

        // The thread refers to locals of this function, so it has to end before they go.
        timer.join();
        return seen;
    }

    /** As the timer applies a beacon. */
    void hear (DiscoveryEvent event)
    {
        manager.ifRunning ([&] (NetworkServiceDiscovery& running)
                           { manager.processEvent (std::move (event), running); });
    }

    // Lets a test call the manager directly, for changes of our own such as joinGroup().
    NetworkServiceManager* operator->() { return &manager; }

private:
    using Hash = NetworkServiceManager::Hash;

    /** What a rebuild may change, as it was before and as it is after. */
    struct Tables
    {
        // Entries in the order the index iterates them, so a comparison notices a different order
        // too.
        std::vector<std::pair<Hash, Hash>> index;
        std::set<Hash> groups;
        std::map<Hash, std::pair<Hash, Timestamp>> leaders;
        // Groups with an election pending, without deadlines. A multiset, so that two elections
        // for one group count as two.
        std::multiset<Hash> elections;
    };

    // Joins, leaves and claims draw from the first four groups only; Leader beacons draw from all
    // five.
    static constexpr std::size_t numGroups = 4;

    //==============================================================================
    void stepAsTheTimer (std::mt19937& chance)
    {
        manager.ifRunning (
            [&] (NetworkServiceDiscovery& running)
            {
                // A reference, so what changes here carries over into the peer's later beacons. In
                // a run on two threads only the timer's thread touches peers.
                auto& peer = peers[chance() % peers.size()];
                const auto& group = groups[chance() % numGroups];
                // Copies the peer when called, not here, so the event carries the description as
                // it is after the change made in its case.
                const auto from = [&] { return std::make_shared<const EntityDescription> (peer); };

                switch (chance() % 12)
                {
                    case 0:
                    case 1:
                    case 2:
                        change (peer, chance);
                        manager.processEvent ({ DiscoveryEventType::ping, from() }, running);
                        break;

                    case 3:
                        change (peer, chance);
                        manager.processEvent ({ DiscoveryEventType::hello, from() }, running);
                        break;

                    case 4:
                        // A peer already in the group keeps the copy it had, while the event
                        // carries the unaltered group, so the two may differ.
                        peer.groups.try_emplace (group.uuidHash, copyOf (group, chance));
                        manager.processEvent ({ DiscoveryEventType::join, from(), group }, running);
                        break;

                    case 5:
                        // Now and then a forged one, from a peer that stays in the group.
                        if (chance() % 5 != 0)
                        {
                            peer.groups.erase (group.uuidHash);
                            peer.leaderships.erase (group.uuidHash);
                        }

                        // The last value asks for a new leader, in about half the cases.
                        manager.processEvent ({ DiscoveryEventType::leave, from(), group, chance() % 2 == 0 }, running);
                        break;

                    // The peer's own description is left as it was, so its next beacon announces
                    // the same groups and claims again.
                    case 6: manager.processEvent ({ DiscoveryEventType::bye, from() }, running); break;
                    case 7: fallSilent (chance); break;

                    case 8:
                        manager.processEvent (
                            { chance() % 2 == 0 ? DiscoveryEventType::elect : DiscoveryEventType::canDo, from(),
                              copyOf (group, chance) },
                            running);
                        break;

                    case 9:
                    case 10:
                        // The leader named need not be the sender, nor a member of the group, and
                        // the group may be the one nobody joins.
                        manager.processEvent ({ DiscoveryEventType::leader, from(), groups[chance() % groups.size()],
                                                false, anyLeader (chance), someTimeAround (chance) },
                                              running);
                        break;

                    default: endAnElection (chance, running); break;
                }
            });
    }

    void stepAsTheOwner (std::mt19937& chance)
    {
        const auto& group = groups[chance() % numGroups];

        switch (chance() % 8)
        {
            case 0:
            case 1: manager.joinGroup (copyOf (group, chance)); break;
            case 2: manager.leaveGroup (group); break;
            // Leaves all groups one time in four, otherwise just the one drawn.
            case 3: chance() % 4 == 0 ? manager.leaveAllGroups() : manager.leaveGroup (group); break;
            case 4: manager.setGroupProperty (group, "mix", (int) (chance() % 3), true); break;
            case 5: manager.setProperty ("take", (int) (chance() % 3), true); break;
            // Two separate calls with no lock held across both: on two threads a beacon may be
            // applied in between, so the saved state can be newer than the saved description.
            case 6: saved = { manager.getOwnDescription(), manager.getState() }; break;
            default: restoreSaved(); break;
        }
    }

    // As the plug-in restores a project: discovery stopped, the saved description taken over, then the tables.
    void restoreSaved()
    {
        if (! saved.has_value())
            return;

        // Holds the discovery while the manager has none, so that the same object goes back in
        // afterwards.
        std::unique_ptr<NetworkServiceDiscovery> stopped;

        {
            const juce::ScopedWriteLock lock (manager.discoveryLock);
            stopped = std::move (manager.discovery);
        }

        {
            // Each lock is released before the next step, so no two of them are held together
            // here. The description is assigned in place, as own is the object the manager was
            // built on.
            const juce::ScopedWriteLock lock (manager.descriptionLock);
            own = saved->first;
        }

        manager.restoreState (saved->second);

        const juce::ScopedWriteLock lock (manager.discoveryLock);
        manager.discovery = std::move (stopped);
    }

    //==============================================================================
    /** A peer's next description: mostly as before, or with one membership, claim or property changed. */
    void change (EntityDescription& peer, std::mt19937& chance)
    {
        const auto& group = groups[chance() % numGroups];

        switch (chance() % 6)
        {
            // Toggles the membership: erase() returns 0 when the peer was not in the group, and
            // then it joins. A peer that leaves gives up its claim as well.
            case 0:
                if (peer.groups.erase (group.uuidHash) > 0)
                    peer.leaderships.erase (group.uuidHash);
                else
                    peer.groups.emplace (group.uuidHash, copyOf (group, chance));
                break;

            case 1:
                // A claim of a group that it is not in, too, as a forger could make.
                if (peer.leaderships.erase (group.uuidHash) == 0)
                    peer.leaderships[group.uuidHash] = { someTimeAround (chance), copyOf (group, chance) };
                break;

            case 2:
                // Only a member's copy is replaced, and the new one may be drawn with the value it
                // already had.
                if (const auto member = peer.groups.find (group.uuidHash); member != peer.groups.end())
                    member->second = copyOf (group, chance);
                break;

            case 3: peer.setProperty ("take", ValueVariant ((int) (chance() % 3))); break;
            default: break;
        }
    }

    // Makes one known peer look unheard for four seconds longer, then has the manager remove the
    // silent ones, so no step has to wait.
    void fallSilent (std::mt19937& chance)
    {
        {
            const juce::ScopedLock lock (manager.tablesLock);

            // With no peers the remainder below would divide by zero.
            if (manager.knownEntities.empty())
                return;

            auto silent = manager.knownEntities.begin();
            std::advance (silent, (long) (chance() % manager.knownEntities.size()));
            // at() throws if the peer has no time heard, so this leans on the rule that
            // checkTheTimesHeard() verifies.
            manager.lastHeard.at (silent->first) -= std::chrono::seconds (4);
        }

        manager.removeSilentPeers (std::chrono::steady_clock::now());
    }

    // Picks one pending election and moves its deadline a second into the past, so that
    // finishDueElections() finds it due at once. Others whose deadline has really passed are due
    // in the same call.
    void endAnElection (std::mt19937& chance, NetworkServiceDiscovery& running)
    {
        {
            const juce::ScopedLock lock (manager.tablesLock);

            if (manager.pendingElections.empty())
                return;

            auto due = manager.pendingElections.begin();
            std::advance (due, (long) (chance() % manager.pendingElections.size()));
            due->deadline = std::chrono::steady_clock::now() - std::chrono::seconds (1);
        }

        manager.finishDueElections (running);
    }

    // Ourselves, the stranger, who never sends a beacon of its own, or one of the peers, each
    // about a third of the time.
    EntityDescription anyLeader (std::mt19937& chance) const
    {
        switch (chance() % 3)
        {
            case 0: return manager.getOwnDescription();
            case 1: return stranger;
            default: return peers[chance() % peers.size()];
        }
    }

    /** Within two seconds of now, or now and then a year ahead. */
    static Timestamp someTimeAround (std::mt19937& chance)
    {
        if (chance() % 50 == 0)
            return getCurrentTimestamp() + std::chrono::hours (24 * 365);

        // The cast comes before the subtraction, which in unsigned arithmetic would wrap below
        // zero. A draw of 500 gives 1.5 seconds ago; the range is -2000 to 1999 ms.
        return getCurrentTimestamp() + std::chrono::milliseconds ((int) (chance() % 4000) - 2000);
    }

    /** The group with one of a few copies of its property, so that copies differ. */
    static Group copyOf (Group group, std::mt19937& chance)
    {
        group.setProperty ("mix", ValueVariant ((int) (chance() % 3)));
        return group;
    }

    //==============================================================================
    void check (Differences& seen)
    {
        // Held over all the checks, so they see one state of the tables. The description lock is
        // taken inside it, in checkWhatWeLead(). The comparison comes last because its rebuild
        // changes the tables that the other checks read.
        const juce::ScopedLock lock (manager.tablesLock);

        checkTheIndexByLeader (seen);
        checkTheTimesHeard (seen);
        checkWhatWeLead (seen);

        // A restored index keeps what the saved state left unexplained until it is first rebuilt.
        if (manager.isIndexBuilt)
            compareWithARebuild (seen);
    }

    // Copies the tables, rebuilds them in place and compares both copies. The rebuilt tables stay,
    // so the next step starts from them and a difference that the rebuild removed is not counted
    // again.
    void compareWithARebuild (Differences& seen)
    {
        const auto before = copyTables();
        manager.rebuildGroupIndex();
        const auto after = copyTables();

        const auto count = [&] (bool isDifferent, const std::string& kind)
        {
            if (isDifferent)
                ++seen[kind];
        };

        // std::ranges::includes needs sorted ranges, which the sets are. With groups 1 and 2
        // before and only 1 after, this line counts and the next does not; the other way round,
        // only the next does.
        count (std::ranges::includes (after.groups, before.groups) == false, "a known group missing from the index");
        count (std::ranges::includes (before.groups, after.groups) == false, "an indexed group not known");
        count (before.index != after.index, "an index that a rebuild makes otherwise");
        count (before.leaders != after.leaders, "a leader record that a rebuild makes otherwise");
        // Only growth counts: from one election to two is a difference, from two to one is not.
        count (after.elections.size() > before.elections.size(), "an election that only a rebuild starts");
    }

    // The caller must hold the tables lock, as check() does.
    Tables copyTables() const
    {
        Tables tables { { manager.groupIndex.begin(), manager.groupIndex.end() }, {}, {}, {} };

        for (const auto& [hash, group] : manager.knownGroups)
            tables.groups.insert (hash);

        for (const auto& [group, recorded] : manager.leadershipTable)
            tables.leaders.emplace (group, std::pair (recorded.leader, recorded.electionTime));

        for (const auto& election : manager.pendingElections)
            tables.elections.insert (election.group.uuidHash);

        return tables;
    }

    // Turns the leadership table round and compares: a record that 500 leads group 7 must appear
    // as the pair (500, 7), and no other pair may exist.
    void checkTheIndexByLeader (Differences& seen) const
    {
        std::set<std::pair<Hash, Hash>> expected;

        for (const auto& [group, recorded] : manager.leadershipTable)
            expected.insert ({ recorded.leader, group });

        if (expected != manager.groupsByLeader)
            ++seen["leaders indexed otherwise than recorded"];
    }

    void checkTheTimesHeard (Differences& seen) const
    {
        // Compares the keys one by one in iteration order, so a missing or surplus time shows as
        // well as a wrong one.
        if (! std::ranges::equal (std::views::keys (manager.knownEntities), std::views::keys (manager.lastHeard)))
            ++seen["a time heard kept otherwise than for each known peer"];
    }

    // Compares the groups that the table says we lead with those our description claims, both
    // ways. If the table records group 7 and we claim only 8, being in both, the loop counts 7 as
    // unclaimed and the last test counts 8 as unrecorded.
    void checkWhatWeLead (Differences& seen) const
    {
        const juce::ScopedReadLock lock (manager.descriptionLock);
        std::set<Hash> recorded, claimed;

        for (const auto& [group, leader] : manager.leadershipTable)
            if (leader.leader == own.uuidHash)
                recorded.insert (group);

        for (const auto& [group, leadership] : own.leaderships)
        {
            claimed.insert (group);

            if (! own.groups.contains (group))
                ++seen["a claim of ours of a group we are not in"];
        }

        for (const auto group : recorded)
            if (! claimed.contains (group))
                ++seen[own.groups.contains (group) ? "a record of our lead that our description does not claim"
                                                   : "a record of our lead of a group we are not in"];

        // Counts once however many claims lack a record, unlike the loops above, which count each
        // group.
        if (! std::ranges::includes (recorded, claimed))
            ++seen["a claim of ours that the table does not record"];
    }

    std::mt19937 random;
    // Declared before the manager, which is built on it, so that it is constructed first and
    // destroyed last.
    EntityDescription own = describe ("own", 500);
    const EntityDescription stranger = describe ("stranger", 1000);
    std::vector<EntityDescription> peers { describe ("peer 100", 100), describe ("peer 300", 300),
                                           describe ("peer 700", 700), describe ("peer 900", 900) };

    // The last of them nobody joins.
    const std::vector<Group> groups { makeGroup ("drums"), makeGroup ("bass"), makeGroup ("keys"), makeGroup ("vox"),
                                      makeGroup ("ghost") };
    // Empty until the first save; kept after a restore, so one save can be restored several times.
    std::optional<std::pair<EntityDescription, proto::state::ServiceDiscoveryV2>> saved;
    NetworkServiceManager manager;
};

namespace
{
/** The entity with a property as long as peers still take in. */
EntityDescription asLargeAsPeersTake (EntityDescription entity)
{
    // Lengthens the text by 256 characters a round until the reader refuses the result, then
    // returns the last version accepted. If the first length is refused already, the entity comes
    // back without the text.
    for (std::size_t length = maxDescriptionBytes / 2;; length += 256)
    {
        auto larger = entity;
        larger.setProperty ("text", std::string (length, 'x'));

        if (! readWithinBound (larger.toProto()).has_value())
            return entity;

        entity = std::move (larger);
    }
}

TEST (Groups, HoldForElectionsNoMoreThanPeersMayMakeThemHoldWhateverLeavesAndAnswersForgersSend)
{
    constexpr int numGroups = 8, numCopiesOfEach = 64, numCandidates = 16;
    TablesModel model (1);
    std::vector<Group> groups;

    for (int number = 0; number < numGroups; ++number)
        model->joinGroup (groups.emplace_back (makeGroup ("group " + std::to_string (number))));

    const auto leaver = std::make_shared<const EntityDescription> (describe ("leaver", 2));
    std::vector<std::shared_ptr<const EntityDescription>> candidates;

    for (std::uint64_t number = 0; number < numCandidates; ++number)
        candidates.push_back (std::make_shared<const EntityDescription> (
            asLargeAsPeersTake (describe ("candidate " + std::to_string (number), 10'000 + number))));

    // Measured after our joins and after the candidates are built, so only what the events leave
    // behind counts.
    const auto heapBefore = test::liveHeapBytes();

    // Each Leave asks for a new leader with another copy of the group, and every candidate answers for each copy.
    for (const auto& group : groups)
        for (int copy = 0; copy <= numCopiesOfEach; ++copy)
        {
            // Copy 0 goes out as the plain group, which makes 65 Leaves a group, 520 in all, and
            // 8320 answers from the 16 candidates.
            auto copied = group;

            if (copy > 0)
                copied.setProperty ("text", std::string (maxDescriptionBytes / 3, (char) ('a' + copy % 26)));

            model.hear ({ DiscoveryEventType::leave, leaver, copied, true });

            for (const auto& candidate : candidates)
                model.hear ({ DiscoveryEventType::canDo, candidate, copied });
        }

    // Converted before subtracting, so a heap that shrank gives a negative number.
    const auto held = (double) test::liveHeapBytes() - (double) heapBefore;
    EXPECT_LT (held, (double) NetworkServiceManager::maxBytesHeldForPeers) << held / 1e6 << " MB";
}

int fromEnvironment (const char* name, int byDefault)
{
    // The default applies when the variable is not set; a value that does not start with a number
    // reads as 0.
    return juce::SystemStats::getEnvironmentVariable (name, juce::String (byDefault)).getIntValue();
}

TEST (Groups, KeepTheirTablesAsARebuildWouldAndLeadWhatTheirDescriptionClaimsWhateverBeaconsAndOwnChangesBring)
{
    const auto numSteps = fromEnvironment ("TABLES_MODEL_STEPS", 20'000);
    const auto seed = (unsigned) fromEnvironment ("TABLES_MODEL_SEED", 1);

    // Both runs start from a fresh model with the same seed. The seed fixes the draws of each
    // generator, but not the clock times or how the two threads interleave.
    EXPECT_THAT (TablesModel (seed).runOnOneThread (numSteps), testing::IsEmpty()) << "seed " << seed;
    // Each round holds several steps, so a quarter of the number is enough: 5,000 rounds by
    // default.
    EXPECT_THAT (TablesModel (seed).runOnTwoThreads (numSteps / 4), testing::IsEmpty()) << "seed " << seed;
}
} // namespace
} // namespace vexa::network
