#include "vexa/links/remote/rpc/LaterAnswers.h"

#include <grpcpp/support/status.h>

#include <algorithm>

namespace vexa::network
{
namespace
{
// Enough for a poll of the server and the answer's way back.
constexpr std::chrono::seconds marginBeforeTheCallerGivesUp { 1 };

// Enough for a caller that is not stalled to have read what was sent before the answer.
constexpr std::chrono::seconds patienceWithTheCaller { 1 };

// Enough for a poll of the server and the answer's way back on a busy machine, if less than the margin above.
constexpr std::chrono::milliseconds latestMarginBeforeTheCallerGivesUp { 500 };
} // namespace

void LaterAnswers::handle (Call& call, const std::function<grpc::Status()>& handler)
{
    callBeingHandled = &call;
    numberBeingHandled = nextNumber++;
    wasPutOff = false;

    const auto status = handler();
    callBeingHandled = nullptr;
    answerBeingPutOff.reset();

    if (! wasPutOff)
        call.finish (status);
    else if (! status.ok())
        answer (numberBeingHandled, status); // whoever holds the answer now holds nothing
}

LaterAnswers::Answer LaterAnswers::putOffTheAnswer()
{
    if (callBeingHandled == nullptr)
        return nullptr;

    // One that is gone has answered already.
    if (wasPutOff)
        return answerBeingPutOff.lock();

    {
        const std::scoped_lock lock (mutex);

        // A caller that still reads what it is sent would take the values that come after an early answer for newer
        // ones. So this answers early only one that has not read them in good time. But a caller that gives up makes
        // the call again, and what it sends again would take the place of anything set here since this call, so the
        // answer still has to reach it in time.
        const auto givesUpAt = callBeingHandled->callerGivesUpAt();
        const auto answerBy = givesUpAt == std::chrono::system_clock::time_point::max()
                                  ? givesUpAt
                                  : std::max (givesUpAt - marginBeforeTheCallerGivesUp,
                                              std::min (std::chrono::system_clock::now() + patienceWithTheCaller,
                                                        givesUpAt - latestMarginBeforeTheCallerGivesUp));
        waiting.emplace (numberBeingHandled, Waiting { callBeingHandled, answerBy });
    }

    wasPutOff = true;

    Answer answer (nullptr,
                   [later = weak_from_this(), callNumber = numberBeingHandled] (const void*)
                   {
                       if (const auto owner = later.lock())
                           owner->answer (callNumber, grpc::Status::OK);
                   });
    answerBeingPutOff = answer;
    return answer;
}

void LaterAnswers::answerThoseAboutToBeGivenUp()
{
    const auto now = std::chrono::system_clock::now();
    const std::scoped_lock lock (mutex);

    for (auto each = waiting.begin(); each != waiting.end();)
    {
        if (each->second.answerBy > now)
        {
            ++each;
            continue;
        }

        auto* call = each->second.call;
        each = waiting.erase (each);
        call->finish (grpc::Status::OK);
    }
}

void LaterAnswers::stop()
{
    const std::scoped_lock lock (mutex);
    stopped = true;

    for (const auto& [callNumber, each] : std::exchange (waiting, {}))
        each.call->finish (grpc::Status::OK);
}

// Under the lock, so that nothing is answered once the server has begun to stop.
void LaterAnswers::answer (std::uint64_t callNumber, const grpc::Status& status)
{
    const std::scoped_lock lock (mutex);

    if (const auto entry = waiting.extract (callNumber); ! entry.empty() && ! stopped)
        entry.mapped().call->finish (status);
}
} // namespace vexa::network
