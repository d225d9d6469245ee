#pragma once

#include "shared/Bands.h"
#include "tarn/gui/view/ViewComponentOfType.h"
#include "tarn/opengl/plots/DataPlot.h"
#include "tarn/opengl/plots/Grid.h"

namespace view
{
/** The spectra and the gain reduction from 20 Hz to 20 kHz, seen through a round peep hole inside the knob. */
class AnalyzerContainer final : public tarn::ViewComponentOfType<juce::Component>
{
public:
    /** Keeps its lines sharp by putting them on whole pixels. */
    struct Grid final : tarn::Grid
    {
        using tarn::Grid::Grid;
        ~Grid() override { leaveRenderList(); }

        std::vector<juce::Rectangle<float>> getGridLineRectangles() override;
    };

    explicit AnalyzerContainer (vexa::ViewComponentOfType<juce::Component>& parent);

    /** On the thread that draws the frames. In dB. */
    void updatePlots (const shared::BandArray& inputBands,
                      const shared::BandArray& sidechainBands,
                      const shared::BandArray& outputBands,
                      const shared::BandArray& reductionBands);

    /** Without OpenGL, a vignette takes the place of the peep hole. */
    void setOpenGLEnabled (bool shouldBeEnabled);

    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

private:
    Grid grid;
    tarn::DataPlot inputPlot, outputPlot, reductionPlot, sidechainPlot;
    bool openGLEnabled = true;
    shared::BandArray bandPositions;
};
} // namespace view
