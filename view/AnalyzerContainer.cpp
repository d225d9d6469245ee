/*
 * Draws the analyser as a grid and four plots stacked over the same area, faded at the top and
 * bottom and outside a central circle. Under OpenGL the fade is shader code that the constructor
 * adds to each layer. Without it, paintOverChildren imitates the circle alone, by laying a
 * vignette in the background colour over the finished picture. updatePlots hands new band levels
 * to the plots, at x positions worked out once in the constructor.
 */
#include "view/AnalyzerContainer.h"

#include "Common/Palette.h"
#include "shared/Types.h"
#include "tarn/core/axes/DecibelAxes.h"
#include "tarn/opengl/ShaderCode.h"
#include "view/LookAndFeel_VellMirel.h"

namespace view
{
namespace
{
using Options = tarn::DataPlot::Options;
using FillType = tarn::DataPlot::FillType;

constexpr std::size_t numVerticalLines = 7;
constexpr float horizontalLines[] { 0.25f, 0.5f, 0.75f };
constexpr float gridLineWidth = 1.0f, sidechainLineThickness = 1.45f; // Pixels.

// How much of each part is left at the top and bottom edges, and outside the peep hole.
constexpr float edgeAlpha = 0.45f;
constexpr float gridAlphaOutside = 0.0f, spectrumAlphaOutside = 0.1f, sidechainAlphaOutside = 0.3f;
constexpr float reductionAlphaOutside = 0.0f;

// Proportions of the height.
constexpr float peepHoleRadius = 0.5f, smoothSize = 0.02f;

constexpr juce::uint8 vignetteAlphaAtRim = 128, vignetteAlphaInCorners = 204;

constexpr auto peepHoleCode = R"(
    // apply circular alpha blending
    float fromCentre = distance (vec2 (0.5, 0.5), vec2 (x, y));
    outputColour.a *= max (peepHoleMinAlpha, 1.0 - smoothstep (peepHoleRadius - smoothSize, peepHoleRadius, fromCentre));

    // apply vertical alpha blending
    outputColour.a *= max (verticalGradientMinAlpha, smoothstep (0.0, 0.4, y) * (1.0 - smoothstep (0.6, 1.0, y)));
)";

/** Before the target is first shown. */
void applyPeepHoleShading (tarn::OpenGL2DComponent& target, float verticalGradientMinAlpha, float peepHoleMinAlpha)
{
    using tarn::gl::createConstantDeclaration;

    // The names must match those used in peepHoleCode. The code is appended, so a second call on
    // the same target would declare the constants twice.
    target.fragmentPreludeCode << createConstantDeclaration ("verticalGradientMinAlpha", verticalGradientMinAlpha)
                               << createConstantDeclaration ("peepHoleMinAlpha", peepHoleMinAlpha)
                               << createConstantDeclaration ("peepHoleRadius", peepHoleRadius)
                               << createConstantDeclaration ("smoothSize", smoothSize);
    target.fragmentMainCode << peepHoleCode;
}

juce::ColourGradient fadeDownwards (juce::Colour colour, float alphaAtTop, float alphaAtBottom)
{
    // The y axis points upwards here: 1 is the top and 0 the bottom.
    return juce::ColourGradient::vertical (colour.withAlpha (alphaAtTop), 1.0f, colour.withAlpha (alphaAtBottom), 0.0f);
}

Options spectrumOptions()
{
    // No line, just a white fill from the curve down to the bottom.
    return { .lineThickness = 0.0f,
             .fillGradient = fadeDownwards (juce::Colours::white, 0.22f, 0.0f),
             .fillType = FillType::toBottom,
             .yAxis = tarn::levelAxis() };
}

Options sidechainOptions (juce::Colour colour)
{
    return { .lineThickness = sidechainLineThickness, .lineColour = colour, .yAxis = tarn::levelAxis() };
}

Options reductionOptions (juce::Colour colour)
{
    auto gradient = fadeDownwards (colour, 0.0f, 0.8f);
    // Stops are measured from the top, where the gradient starts. Alpha runs from 0 through 0.3 at
    // a tenth of the way down and 0.6 at three tenths to 0.8 at the bottom.
    gradient.addColour (0.1, colour.withAlpha (0.3f));
    gradient.addColour (0.3, colour.withAlpha (0.6f));

    return {
        .lineThickness = 0.0f, .fillGradient = gradient, .fillType = FillType::toTop, .yAxis = tarn::reductionAxis()
    };
}
} // namespace

std::vector<juce::Rectangle<float>> AnalyzerContainer::Grid::getGridLineRectangles()
{
    auto lines = tarn::Grid::getGridLineRectangles();

    // Whole pixels keep the one-pixel lines sharp: a line at 10.4 moves to 10 instead of being
    // spread over two rows of pixels.
    for (auto& line : lines)
        line = line.toNearestInt().toFloat();

    return lines;
}

AnalyzerContainer::AnalyzerContainer (vexa::ViewComponentOfType<juce::Component>& parent)
    : ViewComponentOfType (parent, "AnalyzerContainer"),
      grid (tarn::Axis(),
            tarn::Axis(),
            tarn::Grid::createEvenlySpacedValues (tarn::Axis(), numVerticalLines),
            horizontalLines,
            findColour (Common::palette::gridLine),
            gridLineWidth),
      inputPlot (spectrumOptions()),
      outputPlot (spectrumOptions()),
      reductionPlot (reductionOptions (findColour (LookAndFeel_VellMirel::productColourId))),
      sidechainPlot (sidechainOptions (findColour (LookAndFeel_VellMirel::productColourId)))
{
    // The transform does not check the size of its target, so bandPositions needs room for every
    // entry of bandFrequencies.
    std::ranges::transform (shared::bandFrequencies, bandPositions.begin(),
                            shared::Types::LinkedFrequencyParams::toPosition);

    // Mouse events pass through to whatever lies behind, for the children too.
    setInterceptsMouseClicks (false, false);
    setBufferedToImage (true);

    // The shading goes to the part of each plot that is drawn: the stroke for the sidechain, which
    // is a line, and the fill for the others.
    applyPeepHoleShading (grid, edgeAlpha, gridAlphaOutside);
    applyPeepHoleShading (inputPlot.getFill(), edgeAlpha, spectrumAlphaOutside);
    applyPeepHoleShading (outputPlot.getFill(), edgeAlpha, spectrumAlphaOutside);
    applyPeepHoleShading (sidechainPlot.getStroke(), edgeAlpha, sidechainAlphaOutside);
    applyPeepHoleShading (reductionPlot.getFill(), edgeAlpha, reductionAlphaOutside);

    addAndMakeVisible (grid);

    // The order of adding is the order of drawing, from the input plot just above the grid to the
    // reduction plot on top.
    for (auto* plot : { &inputPlot, &outputPlot, &sidechainPlot, &reductionPlot })
        addAndMakeVisible (plot);
}

void AnalyzerContainer::updatePlots (const shared::BandArray& inputBands,
                                     const shared::BandArray& sidechainBands,
                                     const shared::BandArray& outputBands,
                                     const shared::BandArray& reductionBands)
{
    // The four arrays have the same type, so the compiler will not notice if a caller swaps them.
    // Sidechain comes before output in the parameters.
    inputPlot.drawData (bandPositions, inputBands);
    outputPlot.drawData (bandPositions, outputBands);
    sidechainPlot.drawData (bandPositions, sidechainBands);
    reductionPlot.drawData (bandPositions, reductionBands);
}

void AnalyzerContainer::setOpenGLEnabled (bool shouldBeEnabled)
{
    openGLEnabled = shouldBeEnabled;
    // The flag is read in paintOverChildren, so the vignette appears or goes with the next paint.
    repaint();
}

void AnalyzerContainer::resized()
{
    // Equal bounds keep the plots and the grid lines aligned.
    for (auto* child : getChildren())
        child->setBounds (getLocalBounds());
}

void AnalyzerContainer::paintOverChildren (juce::Graphics& g)
{
    // The shaders have already faded the layers, and the vignette would do it a second time.
    if (openGLEnabled)
        return;

    const auto colour = findColour (Common::palette::background);
    const auto clear = colour.withAlpha (0.0f);
    const auto centre = getLocalBounds().toFloat().getCentre();
    // Converts a proportion of the height into one of the gradient's length, which runs from the
    // centre to the corner of a square as high as the view. At a height of 200 that length is
    // 141.4 and the hole's radius 100, so the rim lies at 0.5 * 1.414 = 0.707.
    constexpr auto heightsPerCornerDistance = juce::MathConstants<double>::sqrt2;

    juce::ColourGradient vignette (clear, centre, colour.withAlpha (vignetteAlphaInCorners),
                                   centre.translated (centre.y, centre.y), true);
    // Clear up to 0.48 of the height, then a quick rise to about half opacity at the rim and a
    // slower one to 0.8 in the corners. A wider view keeps that last value further out.
    vignette.addColour ((peepHoleRadius - smoothSize) * heightsPerCornerDistance, clear);
    vignette.addColour (peepHoleRadius * heightsPerCornerDistance, colour.withAlpha (vignetteAlphaAtRim));

    g.setGradientFill (vignette);
    g.fillAll();
}
} // namespace view
