#pragma once

#include "vexa/links/remote/rpc/ForwardDeclarations.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace vexa::network
{
/** The calls to one server whose handlers have put off their answers. Any thread but the audio thread.

    A handler that must not answer yet takes the answer of the call that it handles, and the call is answered, with OK,
    once the last copy of that has gone, on the thread that lets go of it; but no later than a second before the caller
    would give up, since it would then make the call again, unless that is less than a second after the handler put the
    answer off: a caller given so little time may still be reading what was sent before the answer, and gets up to that
    second, as long as the answer still reaches it half a second before it gives up. A server that stops answers at once
    every call that still waits, and nothing is answered after that.
*/
class LaterAnswers : public std::enable_shared_from_this<LaterAnswers>
{
public:
    /** Answers its call once the last copy has gone. */
    using Answer = std::shared_ptr<const void>;

    /** A call that a server's request event is handling. */
    class Call
    {
    public:
        /** Sends the answer. The call may be gone once this returns. */
        virtual void finish (const grpc::Status& status) = 0;

        virtual std::chrono::system_clock::time_point callerGivesUpAt() const = 0;

    protected:
        ~Call() = default;
    };

    /** Message thread. Runs the handler of a call, and answers with what it returns unless it has put the answer off; a
        call whose handler fails is answered at once, whatever it has put off. */
    void handle (Call& call, const std::function<grpc::Status()>& handler);

    /** Message thread, from the handler that handle() runs. Null from anywhere else. */
    Answer putOffTheAnswer();

    /** Answers the calls whose callers would soon give up. Call it now and then. */
    void answerThoseAboutToBeGivenUp();

    /** Answers every call that waits, and nothing from now on. */
    void stop();

private:
    struct Waiting
    {
        Call* call;
        std::chrono::system_clock::time_point answerBy;
    };

    void answer (std::uint64_t callNumber, const grpc::Status& status);

    // Message thread.
    Call* callBeingHandled = nullptr;
    std::weak_ptr<const void> answerBeingPutOff;
    std::uint64_t numberBeingHandled = 0;
    std::uint64_t nextNumber = 0;
    bool wasPutOff = false;

    std::mutex mutex;
    std::map<std::uint64_t, Waiting> waiting;
    bool stopped = false;
};
} // namespace vexa::network
