/*
 * Takes a learning pass from audio to parameters. Audio blocks feed the observer until it has
 * enough samples, and a job on the learning thread then stores the observation, derives parameters
 * from it and publishes them. The state goes from idle through collecting, paused at times, to
 * complete and deriving, and back to idle. It changes by compare-and-exchange, so that of two
 * competing threads only one succeeds and notifies. Pending flags tell a job what to do, and the
 * job gate ties it to a controller that may be gone by the time it runs.
 */
#include "processor/learning/LearningControllerBase.h"

#include "processor/learning/LearningThread.h"
#include "tarn/dsp/metering/Levels.h"

#include <algorithm>

namespace tarn
{
using enum LearningState;

namespace
{
constexpr float smallestProgressStep = 0.001f;
} // namespace

LearningControllerBase::LearningControllerBase (dsp::BlockCollector::Listener*& slot, ObserverModelBase& observerToFeed)
    : collectorSlot (slot),
      observer (observerToFeed)
{
    // Jobs reach the controller only through this pointer, which shutDownJobs() clears.
    jobGate->controller = this;

    // The slot is taken only if it is free, and the destructor clears it only if it is still ours.
    // A second controller thus leaves the first one connected.
    if (collectorSlot == nullptr)
        collectorSlot = this;
}

LearningControllerBase::~LearningControllerBase()
{
    shutDownJobs();

    if (collectorSlot == this)
        collectorSlot = nullptr;
}

void LearningControllerBase::addListener (LearningProgressListener* listener)
{
    if (listener != nullptr)
        progressListeners.addIfNotAlreadyThere (listener);
}

void LearningControllerBase::removeListener (LearningProgressListener* listener)
{
    progressListeners.removeFirstMatchingValue (listener);
}

bool LearningControllerBase::changeState (LearningState from, LearningState to)
{
    // A failed exchange writes the actual state into `from`, but then the function returns, so the
    // call below still gets the state that was left.
    if (! state.compare_exchange_strong (from, to))
        return false;

    learningStateChanged (from, to);
    return true;
}

//==============================================================================
bool LearningControllerBase::startCollecting()
{
    // Checked before anything is written, so that a refused start does not restart a pass that is
    // already running.
    if (state != idle || observer.getRequiredNumSamples() == 0)
        return false;

    // Set before the state changes, so that the first block to be collected already finds the
    // request.
    restartPending = true;
    lastReportedProgress = 0.0;

    if (! changeState (idle, collecting))
        return false;

    notify (&LearningProgressListener::collectingStarted);
    return true;
}

bool LearningControllerBase::pauseCollecting()
{
    if (! changeState (collecting, paused))
        return false;

    notify (&LearningProgressListener::collectingStopped);
    return true;
}

bool LearningControllerBase::resumeCollecting()
{
    if (! changeState (paused, collecting))
        return false;

    notify (&LearningProgressListener::collectingResumed);
    return true;
}

bool LearningControllerBase::cancelCollecting()
{
    if (! changeState (collecting, idle) && ! changeState (paused, idle))
        return false;

    startOver();
    notify (&LearningProgressListener::collectingCancelled);
    return true;
}

void LearningControllerBase::startOver()
{
    // The observer is in use on the audio thread, so it is not reset here. The next audible block
    // that is observed does it.
    restartPending = true;
    lastReportedProgress = 0.0;
    notify (&LearningProgressListener::learningProgressChanged, 0.0);
}

void LearningControllerBase::startSecondaryObservation (std::uint64_t numSamples) noexcept
{
    // A count of 0 ends a secondary observation that is under way.
    secondaryRemainingSamples = numSamples;
    secondaryObservation = numSamples > 0;
}

//==============================================================================
void LearningControllerBase::prepare (const dsp::ExtendedProcessSpec& spec)
{
    // Preparing empties the observer, which may still hold a completed observation. Posting also creates the learning
    // thread, so that the audio thread never has to.
    const juce::ScopedLock lock (getJobLock());
    postJob (true);

    observer.prepare (spec);
    isNonRealtime = static_cast<bool> (spec.get (dsp::ProcessSpecIds::isNonRealtime));

    // What a pass heard before may have been at another rate, and the observer has emptied it anyway.
    if (const auto stateNow = state.load(); stateNow == collecting || stateNow == paused)
        startOver();
}

void LearningControllerBase::reset() noexcept
{
    // A host deactivates a plug-in before it takes it apart, and a job must not report parameters to it meanwhile.
    postJob (true);

    // The next block that counts then empties the observer and starts afresh. A one-shot observer
    // keeps what it has heard.
    if (! observer.isOneShot())
        restartPending = true;
}

void LearningControllerBase::processBlock (juce::dsp::AudioBlock<const float> block) noexcept
{
    // Splits the block where a count runs out. With 512 samples and 100 still needed, the first
    // 100 are observed and the other 412 go round again under the state that holds by then.
    while (block.getNumSamples() > 0)
    {
        const auto stateNow = state.load();
        const auto isCollecting = stateNow == collecting;

        // Once an observation is complete, the observer is the job's.
        if (stateNow == complete || ! (isCollecting || secondaryObservation) || ! isAudible (block))
            return;

        // Read and cleared in one step, so that a request arriving during the reset is kept for
        // the next round.
        if (restartPending.exchange (false))
        {
            observer.reset();
            remainingSamples = observer.getRequiredNumSamples();
        }

        std::uint64_t length = block.getNumSamples();

        // A count of 0 must not limit the length, or the block would never get shorter and the
        // loop would not end.
        if (isCollecting && remainingSamples > 0)
            length = std::min (length, remainingSamples);

        if (secondaryObservation)
            length = std::min (length, secondaryRemainingSamples);

        if (length == block.getNumSamples())
            return observe (block, isCollecting);

        // The head uses up a count, unless it is too quiet by itself.
        if (const auto head = block.getSubBlock (0, length); isAudible (head))
            observe (head, isCollecting);

        block = block.getSubBlock (length);
    }
}

bool LearningControllerBase::isAudible (juce::dsp::AudioBlock<const float> block) const noexcept
{
    const auto threshold = observer.getSignalThreshold();
    // The special value switches the test off, and the level is then not even measured.
    return threshold == ObserverModelBase::noSignalThreshold
           || dsp::rmsLevel (block) >= dsp::decibelsToGain (threshold);
}

void LearningControllerBase::observe (juce::dsp::AudioBlock<const float> block, bool isCollecting) noexcept
{
    // The counts go in by pointer, so that the observer can lower them. What follows acts on what
    // is left.
    observer.observe (block, { isCollecting, &remainingSamples }, { secondaryObservation, &secondaryRemainingSamples });
    secondaryObservation = secondaryRemainingSamples > 0;

    if (! isCollecting)
        return;

    reportProgress();

    if (remainingSamples == 0)
        completeObservation();
}

void LearningControllerBase::reportProgress()
{
    // Converted before subtracting, since unsigned counts would wrap if more remained than is
    // required. With 1000 samples required and 250 remaining, 750 have been observed.
    const auto numObserved =
        static_cast<double> (observer.getRequiredNumSamples()) - static_cast<double> (remainingSamples);
    const auto progress = std::min (1.0, numObserved / static_cast<double> (getRequiredNumSamples()));

    // Steps of up to a thousandth are held back to spare the listeners, but the two ends always
    // get through.
    if (progress - lastReportedProgress > smallestProgressStep || progress == 0.0 || progress == 1.0)
    {
        lastReportedProgress = progress;
        notify (&LearningProgressListener::learningProgressChanged, progress);

        // Another thread may have cancelled the pass or started it over during this block, and shown 0 before us.
        if (restartPending || state == idle)
        {
            lastReportedProgress = 0.0;
            notify (&LearningProgressListener::learningProgressChanged, 0.0);
        }
    }
}

void LearningControllerBase::completeObservation()
{
    // A pause may have come during the last block.
    if (! changeState (collecting, complete) && ! changeState (paused, complete))
        return;

    notify (&LearningProgressListener::observationCompleted);
    // Raised before the job is posted, since the job may run at once and does nothing without it.
    handOverPending = true;

    // If the job is refused, nobody would take the state out of complete, and processBlock() would
    // ignore all further audio.
    if (! postJob (isNonRealtime))
        abandonObservation();
}

//==============================================================================
void LearningControllerBase::startDeriving()
{
    // Requests made while one is waiting are merged into it. If the post is refused, the flag is
    // taken back, or it would block every later request.
    if (! derivationPending.exchange (true) && ! postJob (isNonRealtime))
        derivationPending = false;
}

bool LearningControllerBase::postJob (bool runAtOnce)
{
    // Captures the gate and not the controller, so that a job still in the queue can outlive the
    // controller.
    const auto job = [gate = jobGate] { gate->withController ([] (auto& self) { self.runPendingWork(); }); };

    return LearningThread::getInstance()->spool (job, runAtOnce);
}

void LearningControllerBase::runPendingWork()
{
    if (! mayRunJobs())
        return abandonJobs();

    // Both flags are cleared whatever they hold, so one run serves a hand-over and a derivation
    // together. Jobs posted by prepare() or reset() with nothing pending end just below.
    const auto isHandOver = handOverPending.exchange (false);

    if (! derivationPending.exchange (false) && ! isHandOver)
        return;

    // The handler has to remember whether this was a hand-over, because the flag is already
    // cleared when something fails.
    const LearningThread::ScopedExceptionHandlerSetter onFailure (
        [gate = jobGate, isHandOver] (const std::exception& error)
        { gate->withController ([&] (auto& self) { self.handleFailure (error, isHandOver); }); });

    if (isHandOver)
    {
        // Stored before the observer is emptied, and both while the state is still complete. That
        // state keeps the audio thread away from the observer.
        storeObservation();
        observer.reset();
    }

    // Comes after the hand-over, so that the observation is stored and the observer free again
    // even without a deriver.
    if (! hasDeriver())
        throw NoDeriverSetException();

    // This fails during a new collection, whose state is not ours to change.
    changeState (isHandOver ? complete : idle, deriving);
    notify (&LearningProgressListener::derivingStarted);

    deriveAndPublish();

    changeState (deriving, idle);
    notify (&LearningProgressListener::derivingFinished);
}

void LearningControllerBase::handleFailure (const std::exception& error, bool wasHandOver)
{
    // A hand-over may fail before it gets to deriving. The state is then still complete and would
    // stay so without the second attempt.
    if (! changeState (deriving, idle) && wasHandOver)
        changeState (complete, idle);

    notify (&LearningProgressListener::learningFailed, error);
}

void LearningControllerBase::abandonJobs()
{
    const juce::ScopedLock lock (getJobLock());
    derivationPending = false;
    abandonObservation();
}

void LearningControllerBase::abandonObservation()
{
    // The exchange lets only one caller drop a given hand-over, so that listeners hear of it once.
    if (handOverPending.exchange (false) && changeState (complete, idle))
        notify (&LearningProgressListener::derivingStopped);
}

void LearningControllerBase::shutDownJobs()
{
    // Under the job lock, so that the pointer is not cleared while another thread holds that lock
    // to work with the controller.
    const juce::ScopedLock lock (getJobLock());
    jobGate->controller = nullptr;
}
} // namespace tarn
