#pragma once

#include <chrono>
#include <functional>

/** Tests run on the message thread, so timers and posted calls only fire inside these functions. */
namespace test
{
/** Delivers messages until the condition holds. Returns false if it still doesn't at the deadline. */
[[nodiscard]] bool waitUntil (const std::function<bool()>& condition,
                              std::chrono::milliseconds deadline = std::chrono::seconds (30));

/** Delivers everything that has been posted so far. */
void deliverPendingMessages();

/** Delivers messages for a while. Only for showing that something does not happen. */
void runMessageLoopFor (std::chrono::milliseconds duration);

/** How long a call keeps its thread, in milliseconds. */
template <typename Call>
double millisecondsTakenBy (Call&& call)
{
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}
} // namespace test
