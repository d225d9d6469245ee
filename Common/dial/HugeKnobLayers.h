#pragma once

#include "Common/dial/DialLayer.h"

namespace Common
{
/** The ring of a HugeKnob as OpenGL draws it: a gradient up to the value, and the rail beyond. */
class HugeKnobGLRing final : public DialLayer
{
public:
    explicit HugeKnobGLRing (juce::Colour railColour);

    void setGradient (const juce::ColourGradient& gradient);
};

/** The handle of a HugeKnob and its shadow, as OpenGL draws them. */
class HugeKnobGLIndicator final : public DialLayer
{
public:
    HugeKnobGLIndicator();
};
} // namespace Common
