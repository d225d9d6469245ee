#pragma once

#include "tarn/core/async/CallNewestFirst.h"
#include "tarn/core/async/CoalescedUpdate.h"
#include "vexa/core/controllers/ControllerBase.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>

namespace tarn::candi
{
/** Follows two parameters and makes one range of them whose ends keep a minimum distance. The bound that moved last
    pushes the other one. It changes no parameter itself.

    Params names the two parameters, their axis, and the flag by which the processor publishes whether the lower bound
    pushes; see shared::Types::LinkedFrequencyParams.
*/
template <typename Params>
class LinkedParameterToRangeConverter final : public vexa::ControllerBase,
                                              private vexa::ParameterListener,
                                              private juce::AsyncUpdater
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void rangeChanged (const juce::Range<float>& newRange) = 0;
    };

    enum class Delivery
    {
        /** On the message thread, after the parameter's own callback has returned. For views, which take the
            processor's word for which bound pushes whenever they link and whenever they deliver a range. */
        asynchronous,

        /** At once, on a thread that changed a parameter, which may be the audio thread. Calls never overlap. */
        immediate
    };

    LinkedParameterToRangeConverter (vexa::ControllerBase& parent,
                                     const std::string& name,
                                     Delivery deliveryToUse = Delivery::asynchronous)
        : ControllerBase (parent, name),
          delivery (deliveryToUse)
    {
        registerTrackedParameterListeners (this, Params::lowerSpec, Params::upperSpec);

        // The order in which a view hears of the two values is not the processor's: changes that wait together arrive
        // once each, and a restore has no order at all. The word comes by another way, so each range delivered takes
        // the newest one heard, and once values and word have both arrived the range is the processor's. Entries
        // attach in order, so at a link the word overrules the order in which the values have just been delivered.
        if (delivery == Delivery::asynchronous)
            registerTrackedResourceListener (Params::lowerPushesSpec,
                                             [this] (bool lowerPushes)
                                             {
                                                 processorSaysLowerPushes = lowerPushes;
                                                 setLowerBoundMovedLast (lowerPushes);
                                             });
    }

    ~LinkedParameterToRangeConverter() override
    {
        detachFromEndpoint();
        cancelPendingUpdate();
    }

    /** Only before the converter is attached. The listener must outlive its last change. */
    void addListener (Listener* listener)
    {
        if (listener != nullptr)
            listeners.addIfNotAlreadyThere (listener);
    }

    /** Any thread. */
    juce::Range<float> getCurrentRange() const noexcept
    {
        return lowerMovedLast ? rangeForNewLowerBound (lowerValue, upperValue)
                              : rangeForNewUpperBound (lowerValue, upperValue);
    }

    /** Any thread. True if the range is what it is only because the lower bound moved last. The two values alone do
        not tell, so whoever saves them saves this too.
    */
    bool isLowerBoundPushing() const noexcept
    {
        return getCurrentRange() != rangeForNewUpperBound (lowerValue, upperValue);
    }

    /** Any thread. Decides which bound pushes the other, as if it had just moved. */
    void setLowerBoundMovedLast (bool isLower)
    {
        lowerMovedLast = isLower;

        if (delivery == Delivery::immediate)
            immediateUpdate.run ([this] { tellListeners(); });
        else
            triggerAsyncUpdate();
    }

    static juce::Range<float> rangeForNewLowerBound (float lower, float upper) noexcept
    {
        const auto position = Params::toPosition (lower);

        if (position >= 1.0f - Params::minimumDistance)
            return { Params::highestLowerBound, Params::maximum };

        return { lower, std::max (upper, Params::fromPosition (position + Params::minimumDistance)) };
    }

    static juce::Range<float> rangeForNewUpperBound (float lower, float upper) noexcept
    {
        const auto position = Params::toPosition (upper);

        if (position <= Params::minimumDistance)
            return { Params::minimum, Params::lowestUpperBound };

        return { std::min (lower, Params::fromPosition (position - Params::minimumDistance)), upper };
    }

private:
    void parameterValueChanged (std::string_view id, const vexa::ParameterValue& value) override
    {
        const auto isLower = id == Params::lowerSpec.id;
        (isLower ? lowerValue : upperValue) = std::get<float> (value);
        setLowerBoundMovedLast (isLower);
    }

    void handleAsyncUpdate() override
    {
        lowerMovedLast = processorSaysLowerPushes;
        tellListeners();
    }

    void tellListeners()
    {
        const auto range = getCurrentRange();
        callNewestFirst (listeners, [&] (Listener& listener) { listener.rangeChanged (range); });
    }

    const Delivery delivery;
    std::atomic<float> lowerValue { Params::minimum }, upperValue { Params::maximum };
    std::atomic<bool> lowerMovedLast { true };
    CoalescedUpdate immediateUpdate;
    juce::Array<Listener*> listeners;

    /** Asynchronous delivery only, on the message thread. */
    bool processorSaysLowerPushes = false;
};
} // namespace tarn::candi
