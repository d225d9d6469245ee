#pragma once

#include "tarn/gui/buttons/DualPathButton.h"

namespace tarn
{
/** A rounded triangle that turns round when the button is toggled. */
class ExpandArrowButton : public DualPathButton
{
public:
    /** @param fontId            the look-and-feel font whose height the arrow is built at, before it is fitted
        @param angle             where the arrow points while on, in radians clockwise from straight up
        @param cornerProportion  the rounding of its corners, as a fraction of its side
    */
    ExpandArrowButton (const juce::String& name, int fontId, float angle, float cornerProportion);

    void resized() override;

private:
    const int fontId;
    const float angle, cornerProportion;
};
} // namespace tarn
