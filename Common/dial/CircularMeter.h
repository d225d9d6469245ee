#pragma once

#include "Common/dial/DialLayer.h"
#include "tarn/core/axes/Axis.h"

namespace Common
{
/** A thin arc around a HugeKnob, whose length shows a level. */
class CircularMeter final : public DialLayer
{
public:
    enum class Direction
    {
        clockwise,
        counterClockwise
    };

    CircularMeter (tarn::Axis axis, juce::Colour colour, Direction direction);
    ~CircularMeter() override { leaveRenderList(); }

    /** Any thread. Shows a value of the axis. */
    void draw (float value);

    /** Message thread. Gives the opacity for each position from 0 at the start of the arc to 1 at its end. */
    void setAlphaFunction (const std::function<float (float)>& alphaFunction);

private:
    void paintWithoutOpenGL (juce::Graphics&) override;

    const tarn::Axis axis;
    const juce::Colour colour;
    const bool mirrored;
    juce::ColourGradient gradient;
    juce::Image meterImage;
};
} // namespace Common
