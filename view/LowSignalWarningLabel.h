#pragma once

#include "tarn/gui/view/ViewComponentOfType.h"

namespace view
{
/** Appears when the processor is learning and has made no progress for three seconds. */
class LowSignalWarningLabel final : public tarn::ViewComponentOfType<juce::Label>, public juce::Timer
{
public:
    LowSignalWarningLabel (vexa::ViewComponentOfType<juce::Component>& parent,
                           const juce::String& controllerName,
                           const juce::String& componentName);

    void resized() override;
    void timerCallback() override;

private:
    void setCountingEnabled (bool shouldCount);
    void handleLearningProgressChange (float progress);

    int ticksWithoutProgress = 0;
};
} // namespace view
