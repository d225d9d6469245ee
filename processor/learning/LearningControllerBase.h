#pragma once

#include "processor/learning/LearningModels.h"
#include "tarn/core/async/CallNewestFirst.h"
#include "tarn/dsp/core/BlockCollector.h"

#include <atomic>
#include <memory>
#include <stdexcept>

namespace tarn
{
enum class LearningState : std::int32_t
{
    idle,
    collecting, ///< The audio thread feeds the observer.
    paused,     ///< What has been collected is kept.
    complete,   ///< Enough has been heard, and waits to be taken over from the observer.
    deriving
};

/** Hears how learning goes, on whichever thread moves it on. */
class LearningProgressListener
{
public:
    virtual ~LearningProgressListener() = default;

    virtual void collectingStarted() {}
    virtual void collectingStopped() {} ///< Paused.
    virtual void collectingResumed() {}
    virtual void collectingCancelled() {}

    /** Audio thread. From 0 to 1, in steps of at least a thousandth. It falls back to 0 on the thread that starts a
       pass over or cancels it.
    */
    virtual void learningProgressChanged (double /*progress*/) {}

    /** Audio thread. */
    virtual void observationCompleted() {}

    /** A completed observation has been given up, and nothing will be derived from it. */
    virtual void derivingStopped() {}

    virtual void derivingStarted() {}
    virtual void derivingFinished() {}
    virtual void learningFailed (const std::exception&) {}
};

/** The state machine of learning, and its hand-over from the audio thread to the LearningThread.

    The audio thread feeds an observer until that has heard enough. A job then stores the observation and derives
    parameters from it. While this instance renders offline, its jobs run at once on the thread that asks for them.

    A job only ever does whatever is pending when it runs, so one that has been overtaken finds nothing to do.
*/
class LearningControllerBase : public dsp::BlockCollector::Listener
{
public:
    struct NoDeriverSetException : std::runtime_error
    {
        NoDeriverSetException()
            : runtime_error ("LearningController: Deriving has been started without an active deriver.")
        {}
    };

    ~LearningControllerBase() override;

    LearningState getLearningState() const noexcept { return state; }

    /** From 0 to 1, as last reported. */
    double getProgress() const noexcept { return lastReportedProgress; }

    /** These four may be called on any thread, and return whether the state allowed them to act. Collecting starts
        only from idle, and only once the observer knows how much it needs.
    */
    bool startCollecting();
    bool pauseCollecting();
    bool resumeCollecting();
    bool cancelCollecting();

    /** Any thread. Whether the observer is being fed whatever the state. */
    bool isSecondaryObservationActive() const noexcept { return secondaryObservation; }

    /** Any thread. Asks for a derivation from the stored observation. A collection under way goes on undisturbed. */
    void startDeriving();

    /** Waits for a running job, and gives up the work of those that have yet to run. */
    void abandonJobs();

    /** Waits for a running job, and bars all others for good. A derived class calls this first in its destructor. */
    void shutDownJobs();

    /** Listeners may only come and go while audio is stopped and no job is running. The newest is called first. */
    virtual void addListener (LearningProgressListener* listener);
    virtual void removeListener (LearningProgressListener* listener);

    /** Finishes pending work first. A collection under way starts over, so that it ends only once it has heard a
        whole pass at the new rate.
    */
    void prepare (const dsp::ExtendedProcessSpec& spec) override;

    void processBlock (juce::dsp::AudioBlock<const float> block) noexcept override;

    /** Finishes pending work too, so call it only while audio is stopped. */
    void reset() noexcept override;

protected:
    /** Installs itself in the slot, if that is empty. The observer is not owned. */
    LearningControllerBase (dsp::BlockCollector::Listener*& slot, ObserverModelBase& observerToFeed);

    /** Feeds the observer, collecting or not, until it has counted this many samples down on its secondary counter.
        Audio thread, or while audio is stopped.
    */
    void startSecondaryObservation (std::uint64_t numSamples) noexcept;

    /** Called on every transition, before the listeners are told. */
    virtual void learningStateChanged (LearningState /*oldState*/, LearningState /*newState*/) {}

    /** What the progress is a fraction of. */
    virtual std::uint64_t getRequiredNumSamples() const noexcept { return observer.getRequiredNumSamples(); }

    /** A job that is not allowed to run is abandoned. */
    virtual bool mayRunJobs() const { return true; }

    /** The two steps of a job. They run under the job lock, and may throw. */
    virtual void storeObservation() = 0;
    virtual void deriveAndPublish() = 0;

    virtual bool hasDeriver() const noexcept = 0;

    const juce::CriticalSection& getJobLock() const noexcept { return jobGate->lock; }

private:
    /** Shared with the queued jobs, which may outlive the controller. */
    struct JobGate
    {
        /** Under the lock, and only if the controller is still there. */
        template <typename Function>
        void withController (Function&& function)
        {
            const juce::ScopedLock scopedLock (lock);

            if (controller != nullptr)
                function (*controller);
        }

        juce::CriticalSection lock;
        LearningControllerBase* controller = nullptr;
    };

    bool changeState (LearningState from, LearningState to);

    template <typename... Parameters, typename... Arguments>
    void notify (void (LearningProgressListener::*event) (Parameters...), const Arguments&... arguments)
    {
        callNewestFirst (progressListeners, [&] (auto& listener) { (listener.*event) (arguments...); });
    }

    /** Has the audio thread give the observer a fresh start, and shows no progress. */
    void startOver();

    bool isAudible (juce::dsp::AudioBlock<const float> block) const noexcept;
    void observe (juce::dsp::AudioBlock<const float> block, bool isCollecting) noexcept;
    void reportProgress();
    void completeObservation();

    bool postJob (bool runAtOnce);
    void runPendingWork();
    void handleFailure (const std::exception& error, bool wasHandOver);
    void abandonObservation();

    dsp::BlockCollector::Listener*& collectorSlot;
    ObserverModelBase& observer;
    juce::Array<LearningProgressListener*> progressListeners;

    std::atomic<LearningState> state { LearningState::idle };
    std::atomic<double> lastReportedProgress { 0.0 };
    std::atomic<bool> isNonRealtime { false };

    /** The observer and the counts belong to the audio thread while it observes, so others only ask for a restart. */
    std::atomic<bool> restartPending { false }, secondaryObservation { false };
    std::uint64_t remainingSamples = 0, secondaryRemainingSamples = 0;

    /** Whoever clears one of these has taken on the work. */
    std::atomic<bool> handOverPending { false }, derivationPending { false };
    const std::shared_ptr<JobGate> jobGate = std::make_shared<JobGate>();

    JUCE_DECLARE_NON_COPYABLE (LearningControllerBase)
};
} // namespace tarn
