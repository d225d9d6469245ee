#pragma once

#include "vexa/view/attachments/ParameterAttachmentAdapter.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vexa
{
/** Binds a slider to a float or int parameter, and gives it the parameter's range, curve, texts and default.

    A drag becomes a gesture once it changes the value. Either slider or adapter may be destroyed first.
*/
template <ParameterType T>
class SliderAttachmentAdapter : public ParameterAttachmentAdapter<T>, public juce::Slider::Listener
{
public:
    SliderAttachmentAdapter (juce::Slider& slider,
                             const ParameterSpecConstants<T>& spec,
                             ParameterAttachmentContext context);
    ~SliderAttachmentAdapter() override;

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override { endGesture(); }

    /** An editor that closes in the middle of a drag must not leave the host writing automation. */
    void aboutToBeRemoved() override { endGesture(); }

private:
    using typename ParameterAttachmentAdapter<T>::Model;

    enum class Gesture
    {
        none,
        pending,
        begun
    };

    void updateWidgetValue (int index, const ParameterValue& value) override;
    void updateValueConversionModel (int index, const Model* model) override;
    void installTextConversions (const Model* model);
    void show (double value);
    bool hasMovedSincePress() const;
    void endGesture();

    juce::Component::SafePointer<juce::Slider> widget;
    bool updatingWidget = false;
    Gesture gesture = Gesture::none;
    double restingValue = 0.0; ///< What the slider should show while the gesture is pending.
};

extern template class SliderAttachmentAdapter<float>;
extern template class SliderAttachmentAdapter<int>;

/** Keeps a slider within part of its parameter's range. Positions still map as they do for the whole of it. */
class LimitedSliderAttachmentAdapter final : public SliderAttachmentAdapter<float>
{
public:
    LimitedSliderAttachmentAdapter (juce::Slider& slider,
                                    const ParameterSpecConstants<float>& spec,
                                    ParameterAttachmentContext context,
                                    juce::Range<float> limit);
};
} // namespace vexa
