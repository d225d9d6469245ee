/*
 * Translates between a parameter instance's values and the host's positions from 0 to 1, in both
 * directions. A host change goes through setValue() to the instance, and a change of the instance
 * comes back through parameterValueChanged() to the host's listeners. Both open an EchoGuard, so a
 * change that returns on the same thread while it is being passed on stops there. The instance is
 * reached through an atomic pointer that decouple() clears, after which values read as 0 and texts
 * are empty, while name, default and steps still come from the spec.
 */
#include "vexa/processor/JUCEBridgedParameter.h"

#include "vexa/processor/HostBoundary.h"

#include <algorithm>
#include <cmath>

namespace vexa
{
namespace
{
/** Marks a parameter as being passed to or from the host by this thread. Other threads' changes are no echoes. */
class EchoGuard
{
public:
    // The guards of a thread form a stack linked through outer. If setting A makes a listener
    // change B, B's guard finds no other B further out and the host hears of it; a change that
    // comes back to A finds A and is dropped.
    explicit EchoGuard (const juce::AudioProcessorParameter& parameterToGuard) noexcept
        : parameter (parameterToGuard),
          outer (std::exchange (innermost, this))
    {}

    ~EchoGuard() { innermost = outer; }

    /** True if the thread was passing this parameter on already. */
    bool isEcho() const noexcept
    {
        // Starts at outer, since this guard names the parameter itself and would always match.
        for (auto* guard = outer; guard != nullptr; guard = guard->outer)
            if (&guard->parameter == &parameter)
                return true;

        return false;
    }

private:
    static inline thread_local const EchoGuard* innermost = nullptr;

    const juce::AudioProcessorParameter& parameter;
    const EchoGuard* const outer;

    JUCE_DECLARE_NON_COPYABLE (EchoGuard)
};

float toLegalPosition (float position) noexcept
{
    // NaN needs its own case: its comparisons are all false, so clamp would hand it back
    // unchanged.
    return std::isnan (position) ? 0.0f : std::clamp (position, 0.0f, 1.0f);
}

template <ParameterType T>
juce::NormalisableRange<float> makeRange ([[maybe_unused]] const ParameterInstance<T>& instance)
{
    if constexpr (std::same_as<T, bool>)
    {
        return { 0.0f, 1.0f, 1.0f };
    }
    else
    {
        const auto curve = instance.getValueConversionModel()->curveType;

        return { static_cast<float> (instance.getSpec().min), static_cast<float> (instance.getSpec().max),
                 makeFromNormalisedCurve (curve), makeToNormalisedCurve (curve) };
    }
}

juce::String toJuceString (std::string_view text)
{
    // The length goes along because a string_view need not end in a zero.
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}
} // namespace

template <ParameterType T>
JUCEBridgedParameter<T>::JUCEBridgedParameter (ParameterInstance<T>& instance)
    : AudioProcessorParameter (instance.getSpec().versionHint),
      spec (instance.getSpec()),
      normalisableRange (makeRange (instance)),
      boundInstance (&instance)
{
    // Last, when the range and the pointer are ready, as a change may arrive from another thread
    // straight away. The spec is held by reference and read even after decoupling, so it has to
    // live as long as this parameter.
    instance.addListener (this);
}

template <ParameterType T>
JUCEBridgedParameter<T>::~JUCEBridgedParameter()
{
    decouple();
}

template <ParameterType T>
float JUCEBridgedParameter<T>::getValue() const
{
    const auto* instance = boundInstance.load();
    return instance != nullptr ? toPosition (instance->get()) : 0.0f;
}

template <ParameterType T>
void JUCEBridgedParameter<T>::setValue (float position)
{
    const EchoGuard guard (*this);

    // NaN is ignored here and leaves the value alone, where toLegalPosition() would have turned it
    // into 0.
    if (auto* instance = boundInstance.load(); instance != nullptr && ! guard.isEcho() && ! std::isnan (position))
        runWithoutThrowing ([&] { instance->setValue (toValue (position)); });
}

template <ParameterType T>
float JUCEBridgedParameter<T>::getDefaultValue() const
{
    return toPosition (spec.defaultValue);
}

template <ParameterType T>
juce::String JUCEBridgedParameter<T>::getName (int maximumLength) const
{
    return toJuceString (spec.name).substring (0, maximumLength);
}

template <ParameterType T>
int JUCEBridgedParameter<T>::getNumSteps() const
{
    // Counts the values with both ends: 0 to 10 in steps of 2 gives (10 - 0 + 2) / 2 = 6.
    if constexpr (std::same_as<T, bool>)
        return 2;
    else
        return isDiscrete() ? static_cast<int> ((spec.max - spec.min + spec.interval) / spec.interval)
                            : juce::AudioProcessor::getDefaultNumParameterSteps();
}

template <ParameterType T>
bool JUCEBridgedParameter<T>::isDiscrete() const
{
    if constexpr (std::same_as<T, float>)
        return spec.interval > 1.0f;
    else
        return true;
}

template <ParameterType T>
juce::String JUCEBridgedParameter<T>::getText (float position, int maximumLength) const
{
    const auto* instance = boundInstance.load();

    if (instance == nullptr)
        return {};

    // Goes through the real value, so the text shows what setValue() would store: an int at 2.8
    // reads as 2.
    const auto text = toJuceString (instance->getValueConversionModel()->toText (toValue (position)).toString());
    return maximumLength == 0 ? text : text.substring (0, maximumLength);
}

template <ParameterType T>
float JUCEBridgedParameter<T>::getValueForText (const juce::String& text) const
{
    if (const auto* instance = boundInstance.load())
        if (const auto value = instance->getValueConversionModel()->parse (text.toStdString()))
            return toPosition (spec.clamp (*value));

    // Also the way for a decoupled parameter. "0.5" gives 0.5, "7" is clamped to 1, and a text
    // without a leading number gives 0.
    return toLegalPosition (text.getFloatValue());
}

template <ParameterType T>
void JUCEBridgedParameter<T>::parameterValueChanged (std::string_view, const ParameterValue& value)
{
    // The guard lives until the listeners have returned, so a host that answers with setValue()
    // from inside the message is ignored.
    if (const EchoGuard guard (*this); ! guard.isEcho())
        sendValueChangedMessageToListeners (toPosition (value));
}

template <ParameterType T>
void JUCEBridgedParameter<T>::decouple()
{
    // The exchange lets just one caller see the instance, so a second call, such as the
    // destructor's, does nothing.
    if (auto* instance = boundInstance.exchange (nullptr))
        instance->removeListener (this);
}

template <ParameterType T>
float JUCEBridgedParameter<T>::toPosition (const ParameterValue& value) const
{
    return normalisableRange.convertTo0to1 (toFloat (value));
}

template <ParameterType T>
T JUCEBridgedParameter<T>::toValue (float position) const
{
    // The cast does the truncating. On a linear range from 0 to 4, position 0.7 is 2.8 and becomes
    // 2; for a bool, 0.3 becomes true.
    return static_cast<T> (normalisableRange.convertFrom0to1 (toLegalPosition (position)));
}

// The member definitions are visible in this source file alone, so another value type needs its
// own line here to link.
template class JUCEBridgedParameter<float>;
template class JUCEBridgedParameter<int>;
template class JUCEBridgedParameter<bool>;
} // namespace vexa
