#pragma once

#include "tarn/core/TooltipClient.h"
#include "tarn/opengl/plots/BarPlot.h"

#include <array>

namespace tarn
{
/** Three bars over the same area, for three levels of one signal.

    The second bar is at the back and the third in front. Keys count from the back: 0 is the second bar, 1 the first and
   2 the third. Other keys are ignored.
*/
class MeterPlot : public juce::Component, public TooltipClient
{
public:
    MeterPlot (const BarPlot::Options& first, const BarPlot::Options& second, const BarPlot::Options& third);

    /** Any thread. */
    void setLevels (float first, float second, float third) { setLevels (first, second, third, first, second, third); }
    void setLevels (float first, float second, float third, float firstColour, float secondColour, float thirdColour);

    void setHeadColour (int key, juce::Colour colour);
    void setGradientPosition (int key, int index, double position);
    void setGradientColour (int key, int index, const juce::Colour& colour);

    void resized() override;

private:
    BarPlot* findBar (int key) const;

    const std::array<std::unique_ptr<BarPlot>, 3> bars;
};
} // namespace tarn
