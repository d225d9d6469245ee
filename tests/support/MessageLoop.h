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
} // namespace test
