/*
 * Builds each axis on the first call and returns a reference to that same object from then on.
 */
#include "tarn/core/axes/DecibelAxes.h"

namespace tarn
{
const Axis& levelAxis()
{
    static const auto axis = Axis (juce::Range (-60.0f, 0.0f)).withInverted (true);
    return axis;
}

const Axis& reductionAxis()
{
    static const Axis axis (juce::Range (0.0f, 24.0f));
    return axis;
}

const Axis& outputMeterAxis()
{
    static const Axis axis (juce::Range (-60.0f, 25.0f));
    return axis;
}
} // namespace tarn
