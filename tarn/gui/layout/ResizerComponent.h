#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn
{
/** The corner handle that resizes an editor within limits, at the aspect ratio of its smallest size. Starting a drag
    with ctrl and alt held lifts the upper limits for good. */
class ResizerComponent : public juce::ResizableCornerComponent, public juce::SettableTooltipClient
{
public:
    /** Uses the limits in EditorSize.h. */
    explicit ResizerComponent (juce::Component* componentToResize);

    /** The ranges are in pixels. One that starts at zero leaves the aspect ratio free. */
    ResizerComponent (juce::Component* componentToResize,
                      const juce::NormalisableRange<float>& widthRange,
                      const juce::NormalisableRange<float>& heightRange);

protected:
    void mouseDown (const juce::MouseEvent&) override;

private:
    juce::ComponentBoundsConstrainer constrainer;
};
} // namespace tarn
