/*
 * Counts timer ticks while the processor collects an observation, and shows the label once too
 * many have passed without a progress report. A report sets the count back to zero, and the next
 * tick then hides the label. The timer runs from the start of collecting until it ends or progress
 * reaches 1.
 */
#include "view/LowSignalWarningLabel.h"

#include "Common/Palette.h"

namespace view
{
constexpr int tickIntervalMs = 150, numTicksOfPatience = 20;

LowSignalWarningLabel::LowSignalWarningLabel (vexa::ViewComponentOfType<juce::Component>& parent,
                                              const juce::String& controllerName,
                                              const juce::String& componentName)
    : ViewComponentOfType (parent, controllerName, componentName, "waiting for signal...")
{
    namespace resources = vexa::auto_generated::resources;

    setColour (textColourId, parent.findColour (Common::palette::accent));

    registerTrackedResourceListener (resources::isCollectingObservation,
                                     [this] (bool isCollecting) { setCountingEnabled (isCollecting); });
    registerTrackedResourceListener (resources::learningProgress,
                                     [this] (float progress) { handleLearningProgressChange (progress); });
}

void LowSignalWarningLabel::setCountingEnabled (bool shouldCount)
{
    if (shouldCount)
        startTimer (tickIntervalMs);
    else
        stopTimer();

    // Hidden in both cases: a fresh start has to earn the warning, and once the timer is stopped
    // no tick would hide it.
    setVisible (false);
}

void LowSignalWarningLabel::handleLearningProgressChange (float progress)
{
    ticksWithoutProgress = 0;

    if (progress >= 1.0f)
        setCountingEnabled (false);
}

void LowSignalWarningLabel::timerCallback()
{
    // The count is compared before it goes up, so after a report 20 ticks pass hidden and the 21st
    // shows the label.
    setVisible (ticksWithoutProgress++ >= numTicksOfPatience);
}

void LowSignalWarningLabel::resized()
{
    setFont (getFontForId (tarn::LookAndFeel::normal));
}
} // namespace view
