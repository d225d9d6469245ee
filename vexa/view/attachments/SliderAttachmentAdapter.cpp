/*
 * Keeps a slider and a parameter in step in both directions. Parameter changes come in through
 * updateWidgetValue and reach the slider through show, which raises updatingWidget so that the
 * resulting listener call is dropped. The user's changes come in through sliderValueChanged and go
 * out to the parameter. A drag passes from none to pending at the press, to begun at the first
 * real change, and back to none in endGesture, so a press that moves nothing sends neither a
 * gesture nor a value.
 */
#include "vexa/view/attachments/SliderAttachmentAdapter.h"

#include <cmath>
#include <utility>

namespace vexa
{
namespace
{
juce::String toDisplayText (const ParameterValueText& parts)
{
    // The minus sign goes between prefix and digits, and the thin space is left out when there is
    // no unit. A negative "6" with the unit "dB" becomes minus sign, 6, thin space, dB.
    const auto text = parts.prefix + (parts.isNegative ? valueTextSymbols::minusSign : "") + parts.value
                      + (parts.unit.empty() ? "" : valueTextSymbols::thinSpace + parts.unit);

    return juce::String::fromUTF8 (text.c_str());
}

template <typename T>
juce::NormalisableRange<double> makeWholeRange (const ParameterSpecConstants<T>& spec,
                                                const ParameterValueConversionModel* model)
{
    // Without a conversion model the slider falls back to a linear curve.
    const auto curve = model != nullptr ? model->curveType : ParameterCurveType::linear;

    return { static_cast<double> (spec.min), static_cast<double> (spec.max), makeRangeMappingFunction (curve),
             makeInverseRangeMappingFunction (curve) };
}
} // namespace

template <ParameterType T>
SliderAttachmentAdapter<T>::SliderAttachmentAdapter (juce::Slider& slider,
                                                     const ParameterSpecConstants<T>& spec,
                                                     ParameterAttachmentContext context)
    : ParameterAttachmentAdapter<T> (slider, { spec }, { context }),
      widget (&slider)
{
    const auto* model = this->getModel();
    const auto value = this->getParameterValue();

    // Texts and range come before the value, because setValue clips to the range the slider has at
    // that moment and writes its text box with the functions then installed.
    installTextConversions (model);
    slider.setNormalisableRange (makeWholeRange (spec, model));
    // A double click, or a single click with alt held, returns to the default.
    slider.setDoubleClickReturnValue (true, spec.defaultValue, juce::ModifierKeys::altModifier);
    slider.setValue (value, juce::dontSendNotification);

    // The only hook through which our own sliders hear of a new range or a silent change.
    slider.valueChanged();
    slider.addListener (this);
}

template <ParameterType T>
SliderAttachmentAdapter<T>::~SliderAttachmentAdapter()
{
    // The pointer is null if the slider was destroyed first, and then there is nothing to undo.
    if (widget != nullptr)
    {
        widget->removeListener (this);

        // They refer to the model, which goes with the processor.
        installTextConversions (nullptr);
    }
}

template <ParameterType T>
void SliderAttachmentAdapter<T>::sliderDragStarted (juce::Slider* slider)
{
    // A second start during a drag must not replace restingValue, nor put a begun gesture back to
    // pending, which would send its start twice.
    if (gesture != Gesture::none)
        return;

    gesture = Gesture::pending;
    restingValue = slider->getValue();
}

// On a mere press, JUCE turns the value into a position and back. That can leave 57 as 56.99999999999999.
template <ParameterType T>
bool SliderAttachmentAdapter<T>::hasMovedSincePress() const
{
    constexpr double roundingError = 1.0e-12; // of the range
    // The tolerance scales with the range. Over a length of 100 it is 1e-10, far above the error
    // of about 1e-14 in the example.
    return std::abs (widget->getValue() - restingValue) > roundingError * widget->getRange().getLength();
}

template <ParameterType T>
void SliderAttachmentAdapter<T>::sliderValueChanged (juce::Slider* slider)
{
    if (updatingWidget)
        return;

    // For an int parameter the cast cuts off the fraction, so 56.99999999999999 would be sent as
    // 56 if the check below did not catch it.
    const auto value = static_cast<T> (slider->getValue());

    if (gesture == Gesture::pending)
    {
        if (! hasMovedSincePress())
            return show (restingValue);

        // The start of the gesture has to go out before the first value that belongs to it.
        // Changes outside a drag skip this block and are sent without a gesture.
        gesture = Gesture::begun;
        this->sendGesture (ParameterGestureHint::startOfGesture);
    }

    this->setParameterValue (value);
}

template <ParameterType T>
void SliderAttachmentAdapter<T>::endGesture()
{
    // The state is reset in either case, so a repeated call, such as a drag end after
    // aboutToBeRemoved, sends no second end.
    if (std::exchange (gesture, Gesture::none) == Gesture::begun)
        this->sendGesture (ParameterGestureHint::endOfGesture);
}

template <ParameterType T>
void SliderAttachmentAdapter<T>::updateWidgetValue (int, const ParameterValue& value)
{
    if (widget != nullptr)
        show (std::get<T> (value));
}

template <ParameterType T>
void SliderAttachmentAdapter<T>::show (double value)
{
    // Synchronously, or the listener call would come after the flag is down and write the host's automation back to it.
    const juce::ScopedValueSetter keepQuiet (updatingWidget, true);
    widget->setValue (value, juce::sendNotificationSync);

    // Listeners run inside setValue and may delete the slider, hence the new check. The value is
    // read back because the range may have clipped it. During a pending press this also keeps a
    // change from the host from passing for a movement of the mouse.
    if (widget != nullptr)
        restingValue = widget->getValue();
}

template <ParameterType T>
void SliderAttachmentAdapter<T>::updateValueConversionModel (int, const Model* model)
{
    if (widget == nullptr)
        return;

    // Texts follow the new model, while the range and its curve stay as the constructor set them.
    installTextConversions (model);
    widget->updateText();
    widget->valueChanged();
}

template <ParameterType T>
void SliderAttachmentAdapter<T>::installTextConversions (const Model* model)
{
    if (model == nullptr)
    {
        widget->textFromValueFunction = nullptr;
        widget->valueFromTextFunction = nullptr;
        return;
    }

    // The model is held by plain pointer, so these functions must be replaced or cleared before it
    // is destroyed.
    widget->textFromValueFunction = [model] (double value)
    { return toDisplayText (model->toText (static_cast<T> (value))); };

    widget->valueFromTextFunction = [model, &slider = *widget] (const juce::String& text)
    {
        return static_cast<double> (
            std::get<T> (model->fromText (text.toStdString(), static_cast<T> (slider.getValue()))));
    };
}

// The member definitions live here, so a further parameter type needs its own instantiation.
template class SliderAttachmentAdapter<float>;
template class SliderAttachmentAdapter<int>;

//==============================================================================
LimitedSliderAttachmentAdapter::LimitedSliderAttachmentAdapter (juce::Slider& slider,
                                                                const ParameterSpecConstants<float>& spec,
                                                                ParameterAttachmentContext context,
                                                                juce::Range<float> limit)
    : SliderAttachmentAdapter (slider, spec, context)
{
    const auto whole = makeWholeRange (spec, getModel());
    const auto clamp = [limit] (double value)
    { return static_cast<double> (limit.clipValue (static_cast<float> (value))); };

    // This replaces the range that the base constructor installed. The mapping uses the whole
    // range and then clamps: with a linear 0 to 100 limited to 20 to 50, position 0.1 gives 10 and
    // is raised to 20, while 50 still sits at position 0.5.
    slider.setNormalisableRange (
        { whole.start, whole.end,
          [whole, clamp] (double, double, double proportion) { return clamp (whole.convertFrom0to1 (proportion)); },
          [whole, clamp] (double, double, double value) { return whole.convertTo0to1 (clamp (value)); },
          [whole, clamp] (double, double, double value) { return whole.snapToLegalValue (clamp (value)); } });

    slider.valueChanged();
}
} // namespace vexa
