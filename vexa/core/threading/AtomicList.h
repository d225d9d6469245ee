#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace vexa
{
/** Marks, for as long as it lives, that this thread is calling an entry of an AtomicList. */
class AtomicListGuard
{
public:
    explicit AtomicListGuard (std::atomic<int>& holdCount) noexcept : holds (holdCount), outer (innermost)
    {
        ++holds;
        innermost = this;
    }

    ~AtomicListGuard()
    {
        innermost = outer;
        --holds;
    }

    AtomicListGuard (const AtomicListGuard&) = delete;
    AtomicListGuard& operator= (const AtomicListGuard&) = delete;

    /** Returns once every hold that is left on the count is one of the calling thread's own. */
    static void waitForOtherThreads (const std::atomic<int>& holdCount) noexcept
    {
        int ownHolds = 0;

        for (auto* guard = innermost; guard != nullptr; guard = guard->outer)
            if (&guard->holds == &holdCount)
                ++ownHolds;

        while (holdCount > ownHolds)
            std::this_thread::yield();
    }

private:
    static inline thread_local const AtomicListGuard* innermost = nullptr;

    std::atomic<int>& holds;
    const AtomicListGuard* const outer;
};

/** A list of non-null pointers that any thread can walk without locking, waiting or allocating.

    Walks go from the newest entry to the oldest and don't see what is pushed after they began. A call made by a walk
    may push, remove and start another walk. The list doesn't own what its entries point to.
*/
template <typename Entry>
requires std::is_pointer_v<Entry>
class AtomicList
{
public:
    AtomicList() = default;
    ~AtomicList() { clear(); }

    /** Allocates, so it's not for the audio thread. */
    void push (Entry entry)
    {
        const std::scoped_lock lock (writeMutex);
        head = new Node { entry, head.load() };
    }

    /** Removes the newest occurrence of the entry, or returns false if there is none. Not for the audio thread.

        Waits for other threads' calls of the entry, which can therefore be destroyed as soon as this returns.
    */
    bool remove (Entry entry)
    {
        auto node = unlink (entry);

        if (node == nullptr)
            return false;

        AtomicListGuard::waitForOtherThreads (node->holds);
        retire (std::move (node));
        return true;
    }

    /** Only while no walk is running or can start. */
    void clear()
    {
        const std::scoped_lock lock (writeMutex);

        for (auto* node = head.exchange (nullptr); node != nullptr;)
            delete std::exchange (node, node->next.load());

        retired.clear();
    }

    /** Calls function (entry) for every entry. */
    template <typename Function>
    void forEach (Function&& function) const
    {
        anyOf (
            [&function] (Entry entry)
            {
                function (entry);
                return false;
            });
    }

    /** Calls predicate (entry) for one entry after the other until it returns true, and says whether it did. */
    template <typename Predicate>
    bool anyOf (Predicate&& predicate) const
    {
        const AtomicListGuard walk (numWalks);

        for (auto* node = head.load(); node != nullptr; node = node->next)
        {
            const AtomicListGuard call (node->holds);

            if (const auto entry = node->entry.load(); entry != nullptr && predicate (entry))
                return true;
        }

        return false;
    }

private:
    struct Node
    {
        std::atomic<Entry> entry; // null once removed
        std::atomic<Node*> next;
        std::atomic<int> holds { 0 };
    };

    std::unique_ptr<Node> unlink (Entry entry)
    {
        const std::scoped_lock lock (writeMutex);

        for (auto* link = &head; auto* node = link->load(); link = &node->next)
        {
            if (node->entry == entry)
            {
                node->entry = nullptr;
                *link = node->next.load();
                return std::unique_ptr<Node> (node);
            }
        }

        return nullptr;
    }

    // A walk that began before a node was unlinked may still step over it, so it is kept until there is no walk.
    void retire (std::unique_ptr<Node> node)
    {
        const std::scoped_lock lock (writeMutex);
        retired.push_back (std::move (node));

        if (numWalks == 0)
            retired.clear();
    }

    std::atomic<Node*> head { nullptr };
    mutable std::atomic<int> numWalks { 0 };

    std::mutex writeMutex;
    std::vector<std::unique_ptr<Node>> retired;
};
} // namespace vexa
