#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vexa::link_helpers
{
/** Callbacks filed under an id and the key of their owner. Any thread but the audio thread.

    Callbacks run under the table's lock, so once remove() has returned, the callback is not running on another thread.
    A callback may add and remove entries, its own included.
*/
template <typename Argument>
class CallbackTable
{
public:
    using Callback = std::function<void (const Argument&)>;

    void add (std::string_view id, std::string owner, Callback callback)
    {
        const std::scoped_lock lock (mutex);
        entries.push_back (
            std::make_shared<Entry> (Entry { std::string (id), std::move (owner), std::move (callback) }));
    }

    /** An owner with several entries for the id cannot say which it means, and loses none. */
    void remove (std::string_view id, const std::string& owner)
    {
        const auto matches = [&] (const auto& entry) { return entry->id == id && entry->owner == owner; };
        const std::scoped_lock lock (mutex);

        if (std::count_if (entries.begin(), entries.end(), matches) == 1)
            std::erase_if (entries, matches);
    }

    void clear()
    {
        const std::scoped_lock lock (mutex);
        entries.clear();
    }

    /** Calls the id's callbacks in the order in which they were added. */
    void call (std::string_view id, const Argument& argument)
    {
        const std::scoped_lock lock (mutex);

        for (const auto& entry : std::vector (entries))
            if (entry->id == id && std::find (entries.begin(), entries.end(), entry) != entries.end())
                entry->callback (argument);
    }

    /** Keeps the calls of other threads out for as long as the result lives. */
    [[nodiscard]] auto holdCalls() { return std::unique_lock (mutex); }

private:
    struct Entry
    {
        std::string id, owner;
        Callback callback;
    };

    std::recursive_mutex mutex;
    std::vector<std::shared_ptr<Entry>> entries;
};
} // namespace vexa::link_helpers
