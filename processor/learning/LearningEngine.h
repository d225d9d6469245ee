#pragma once

#include "processor/learning/LearningControllerBase.h"

#include <optional>

namespace tarn
{
/** A learning controller that keeps the last observation and tells listeners what is derived from it. */
template <typename Observation, typename Derived>
class LearningControllerWithExternalObserver : public LearningControllerBase
{
public:
    /** Called from a job. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void observationAvailable (const Observation&) {}
        virtual void derivedParametersChanged (const Derived&) {}
    };

    /** The observer must outlive the controller. */
    LearningControllerWithExternalObserver (dsp::BlockCollector::Listener*& slot,
                                            ObserverModel<Observation>& observerToFeed)
        : LearningControllerBase (slot, observerToFeed),
          observerModel (observerToFeed)
    {}

    ~LearningControllerWithExternalObserver() override { shutDownJobs(); }

    /** One that is a result listener as well is added as both. */
    void addListener (LearningProgressListener* listener) override
    {
        LearningControllerBase::addListener (listener);
        addResultListener (dynamic_cast<Listener*> (listener));
    }

    void removeListener (LearningProgressListener* listener) override
    {
        LearningControllerBase::removeListener (listener);
        removeResultListener (dynamic_cast<Listener*> (listener));
    }

    void addResultListener (Listener* listener)
    {
        if (listener != nullptr)
            resultListeners.addIfNotAlreadyThere (listener);
    }

    void removeResultListener (Listener* listener) { resultListeners.removeFirstMatchingValue (listener); }

    /** Waits for a running job, then derives again. The deriver is not owned. */
    void setDeriver (DeriverModel<Observation, Derived>* newDeriver)
    {
        {
            const juce::ScopedLock lock (getJobLock());
            deriver = newDeriver;
        }

        deriveAgain();
    }

    /** Replaces whatever is being learned, without deriving. Waits for a running job. */
    void setObservation (Observation observation) { replaceObservation (std::move (observation)); }

    /** Forgets whatever has been learned or is being learned. Waits for a running job. */
    void clearObservation() { replaceObservation (std::nullopt); }

    /** Any thread but a real-time one. */
    std::optional<Observation> getStoredObservation() const
    {
        const juce::ScopedReadLock lock (observationLock);
        return storedObservation;
    }

    /** Any thread. */
    bool hasStoredObservation() const noexcept { return isObservationStored; }

    /** Any thread. Does nothing without a stored observation. */
    void deriveAgain()
    {
        if (hasStoredObservation())
            startDeriving();
    }

    /** Derives on this thread, and tells nobody. Throws without a stored observation or a deriver. */
    Derived deriveNow()
    {
        if (! hasDeriver())
            throw NoDeriverSetException();

        const juce::ScopedReadLock lock (observationLock);
        return deriver.load()->derive (storedObservation.value());
    }

private:
    bool hasDeriver() const noexcept final { return deriver != nullptr; }

    void storeObservation() final
    {
        const auto observation = observerModel.getObservation();
        store (observation);
        callNewestFirst (resultListeners, [&] (Listener& listener) { listener.observationAvailable (observation); });
    }

    void deriveAndPublish() final
    {
        const auto result = deriveNow();
        callNewestFirst (resultListeners, [&] (Listener& listener) { listener.derivedParametersChanged (result); });
    }

    void replaceObservation (std::optional<Observation> observation)
    {
        const juce::ScopedLock lock (getJobLock());
        cancelCollecting();
        abandonJobs();
        store (std::move (observation));
    }

    void store (std::optional<Observation> observation)
    {
        const juce::ScopedWriteLock lock (observationLock);
        isObservationStored = observation.has_value();
        storedObservation = std::move (observation);
    }

    ObserverModel<Observation>& observerModel;
    juce::Array<Listener*> resultListeners;
    std::atomic<DeriverModel<Observation, Derived>*> deriver { nullptr };

    juce::ReadWriteLock observationLock;
    std::optional<Observation> storedObservation;
    std::atomic<bool> isObservationStored { false };
};

/** The same, with an observer of its own. */
template <typename Observation, typename Derived>
class LearningController : public LearningControllerWithExternalObserver<Observation, Derived>
{
public:
    LearningController (dsp::BlockCollector::Listener*& slot, std::unique_ptr<ObserverModel<Observation>> observerToOwn)
        : LearningControllerWithExternalObserver<Observation, Derived> (slot, *observerToOwn),
          ownedObserver (std::move (observerToOwn))
    {}

    ~LearningController() override { this->shutDownJobs(); }

private:
    std::unique_ptr<ObserverModel<Observation>> ownedObserver;
};
} // namespace tarn
