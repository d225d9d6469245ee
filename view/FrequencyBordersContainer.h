#pragma once

#include "tarn/gui/view/ViewComponentOfType.h"
#include "tarn/opengl/plots/BackgroundGradient.h"
#include "view/FrequencyRangeConverter.h"

namespace view
{
/** Two lines over the analyser that mark the range in which the plug-in ducks. */
class FrequencyBordersContainer final : public tarn::ViewComponentOfType<juce::Component>,
                                        private FrequencyRangeConverter::Listener
{
public:
    explicit FrequencyBordersContainer (vexa::ViewComponentOfType<juce::Component>& parent);

    /** The lines show while the range controls are hovered and something has been learned. */
    void setHovered (bool isHovered);
    void setObservationAvailable (bool isAvailable);

    /** For a line at a proportion of the width: bright where it crosses the analyser's peep hole, faint outside. */
    static juce::ColourGradient createBorderGradient (float position);

    void resized() override { updateBorders(); }

private:
    void rangeChanged (const juce::Range<float>&) override { updateBorders(); }
    void updateBorders();
    void placeBorder (tarn::BackgroundGradient& border, float position);
    void updateVisibility() { setVisible (hovered && observationAvailable); }

    FrequencyRangeConverter frequencyRangeConverter { *this, "FrequencyBordersContainer::FrequencyRangeConverter" };
    tarn::BackgroundGradient lowerBorder { createBorderGradient (0.0f) }, upperBorder { createBorderGradient (0.0f) };
    bool hovered = false, observationAvailable = false;
};
} // namespace view
