#include "view/PlotController.h"

#include "vexa/core/links/StreamSpecs.h"

namespace view
{
namespace
{
using shared::BandArray, shared::StreamData;

constexpr int tickIntervalMs = 11;
constexpr RiseFallSmoother<float>::Coefficients levelBallistics { .rise = 0.85f, .fall = 0.03f };
constexpr RiseFallSmoother<BandArray>::Coefficients bandBallistics { .rise = 0.85f, .fall = 0.06f };
constexpr float noReduction = 0.0f;

// A smoother would never recover from a value that is not finite.
float finiteOr (float value, float fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}

BandArray finiteOr (BandArray bands, float fallback) noexcept
{
    for (auto& value : bands)
        value = finiteOr (value, fallback);

    return bands;
}
} // namespace

PlotController::PlotController (vexa::ViewLinkBase& parent)
    : ViewLinkBase ("view::PlotController", parent),
      exchanger (*this, vexa::auto_generated::streams::plotStream),
      gainReductionSmoother (noReduction, levelBallistics),
      outputLevelSmoother (StreamData::silence, levelBallistics),
      inputSmoother (StreamData::silentBands, bandBallistics),
      sidechainSmoother (StreamData::silentBands, bandBallistics),
      outputSmoother (StreamData::silentBands, bandBallistics),
      reductionSmoother (StreamData::silentBands, bandBallistics)
{
    startTimer (tickIntervalMs);
}

PlotController::DisplayData PlotController::getDisplayData() const
{
    const juce::SpinLock::ScopedLockType scopedLock (displayLock);
    return display;
}

void PlotController::timerCallback()
{
    const auto& frame = exchanger.read();

    BandArray reduction;
    reduction.assignDifference (frame.inputBands, frame.outputBands);

    const juce::SpinLock::ScopedLockType scopedLock (displayLock);
    display.outputLevel = outputLevelSmoother.step (finiteOr (frame.outputLevel, StreamData::silence));
    display.gainReduction = gainReductionSmoother.step (finiteOr (frame.gainReduction, noReduction));
    display.inputBands = inputSmoother.step (finiteOr (frame.inputBands, StreamData::silence));
    display.sidechainBands = sidechainSmoother.step (finiteOr (frame.sidechainBands, StreamData::silence));
    display.outputBands = outputSmoother.step (finiteOr (frame.outputBands, StreamData::silence));
    display.reductionBands = reductionSmoother.step (finiteOr (reduction, noReduction));
}
} // namespace view
