#pragma once

#include "vexa/core/parameters/ParameterInstance.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <string_view>

namespace vexa
{
/** A host parameter that outlives the instance behind it, as JUCE deletes parameters after a processor's members. */
class CoupledParameter
{
public:
    /** Lets go of the instance. The parameter still describes itself afterwards, but has no value and no texts. */
    virtual void decouple() = 0;

protected:
    ~CoupledParameter() = default;
};

class ParameterWithSpecAndProcessorId
{
public:
    /** The host index, or -1 until the parameter has been added to a processor. */
    virtual int getProcessorId() const = 0;
    virtual std::string_view getParameterId() const = 0;
    virtual bool isAutomatable() const = 0;

protected:
    ~ParameterWithSpecAndProcessorId() = default;
};

/** The face that a parameter shows to the host, in normalised positions from 0 to 1.

    The host hears of every change and gesture, on the thread that made it, but for the changes it made itself.
*/
template <ParameterType T>
class JUCEBridgedParameter final : public juce::AudioProcessorParameter,
                                   public ParameterListener,
                                   public CoupledParameter,
                                   public ParameterWithSpecAndProcessorId
{
public:
    explicit JUCEBridgedParameter (ParameterInstance<T>& instance);
    ~JUCEBridgedParameter() override;

    float getValue() const override;

    /** An int is truncated, not rounded, and a switch is on at any position but 0. */
    void setValue (float position) override;

    float getDefaultValue() const override;
    juce::String getName (int maximumLength) const override;
    juce::String getLabel() const override { return {}; }
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override { return std::same_as<T, bool>; }

    /** A maximum length of 0 means no limit. */
    juce::String getText (float position, int maximumLength) const override;

    /** A text that isn't one of the parameter's is read as a position. */
    float getValueForText (const juce::String& text) const override;

    bool isAutomatable() const override { return spec.automation == ParameterAutomation::automatable; }

    void parameterGestureBegan (std::string_view) override { beginChangeGesture(); }
    void parameterGestureEnded (std::string_view) override { endChangeGesture(); }
    void parameterValueChanged (std::string_view, const ParameterValue& value) override;

    void decouple() override;

    int getProcessorId() const override { return getParameterIndex(); }
    std::string_view getParameterId() const override { return spec.id; }

private:
    float toPosition (const ParameterValue& value) const;
    T toValue (float position) const;

    const ParameterSpecConstants<T>& spec;
    const juce::NormalisableRange<float> normalisableRange;
    std::atomic<ParameterInstance<T>*> boundInstance;
};
} // namespace vexa
