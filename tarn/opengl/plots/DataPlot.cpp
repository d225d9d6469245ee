/*
 * Turns series of values into a curve and a filled area, drawn by two child components. The axes
 * first map each value to a position, and drawPoints() then passes the positions to a vertex
 * builder for OpenGL, to juce::Path objects for juce::Graphics, or to both. The children use the
 * plot's own lock, so the points, the options and both sets of vertices are guarded together.
 * Colours reach the shaders as uniforms or through the attached gradient.
 */
#include "tarn/opengl/plots/DataPlot.h"

#include "tarn/opengl/plots/DataPlotVertexBuilder.h"

namespace tarn
{
namespace
{
/** Far enough out of sight to bend no visible line, and near enough for JUCE's fixed-point rasteriser. */
constexpr float farthestPosition = 100.0f;

float place (const Axis& axis, float value)
{
    const auto position = axis.toNormalised (value);

    // NaN has to be caught first, since std::clamp would let it through. Infinite positions become
    // 100 or -100.
    if (std::isnan (position))
        return axis.isInverted() ? 1.0f : 0.0f;

    return std::clamp (position, -farthestPosition, farthestPosition);
}
} // namespace

DataPlot::Plot::Plot (DataPlot& ownerToUse)
    : OpenGL2DComponent (juce::gl::GL_TRIANGLE_STRIP, &ownerToUse.getLock()),
      owner (ownerToUse)
{}

float DataPlot::Fill::getFillPoint (float ownY, float secondY) const
{
    switch (owner.options.fillType)
    {
        case FillType::none: return ownY;
        case FillType::toTop:
        case FillType::toLeft: return 0.0f;
        case FillType::toBottom:
        case FillType::toRight: return 1.0f;
        case FillType::toCentre: return 0.5f;
        case FillType::toSecondCurve: return secondY;
        case FillType::toSecondCurveAbove: return std::min (secondY, ownY);
        case FillType::toSecondCurveBelow: return std::max (secondY, ownY);
    }

    return 0.0f;
}

void DataPlot::Fill::paintWithoutOpenGL (juce::Graphics& g)
{
    Gradient::setFill (g, owner.options.fillGradient.createColourGradient (*this));
    g.fillPath (owner.fillArea);
}

void DataPlot::Stroke::paintWithoutOpenGL (juce::Graphics& g)
{
    g.setColour (owner.options.lineColour);
    g.fillPath (owner.strokeOutline);
}

DataPlot::DataPlot (const Options& optionsToUse)
    : options (optionsToUse),
      fill (std::make_unique<Fill> (*this)),
      stroke (std::make_unique<Stroke> (*this))
{
    // Both children must exist by now, because createShaderAndUniforms() tells them apart by
    // pointer. The fill is added first and so lies behind the line.
    for (auto* child : std::initializer_list<Plot*> { fill.get(), stroke.get() })
    {
        createShaderAndUniforms (*child);
        addAndMakeVisible (child);
    }
}

DataPlot::~DataPlot()
{
    // This runs before the members, and with them the two children, are destroyed.
    leaveRenderList();
}

void DataPlot::createShaderAndUniforms (Plot& child)
{
    // The choice is made once, at construction. A fill without stops falls through to the same
    // flat shader as the line and shares its colour.
    if (&child == fill.get() && options.fillGradient.getNumColours() > 0)
    {
        options.fillGradient.attachTo (child);
        return;
    }

    child.fragmentInitCode = "uniform vec4 inputColour;\n";
    child.fragmentMainCode = "    float alpha = 1.0;\n"
                             "    vec4 outputColour = vec4(inputColour.rgb, inputColour.a * alpha);\n";
    child.addUniform (
        "inputColour", [this] (auto* uniform) { gl::setUniform (*uniform, options.lineColour); }, false);
}

void DataPlot::setLineThickness (float thicknessInPixels)
{
    const juce::ScopedLock scopedLock (getLock());
    options.lineThickness = thicknessInPixels;
}

void DataPlot::setLineColour (juce::Colour colour)
{
    const juce::ScopedLock scopedLock (getLock());

    if (std::exchange (options.lineColour, colour) == colour)
        return;

    // The fill is told as well, because without stops it reads the line's colour too.
    stroke->requestUniformUpdate ("inputColour");
    fill->requestUniformUpdate ("inputColour");
}

void DataPlot::setFillType (const FillType& type)
{
    const juce::ScopedLock scopedLock (getLock());
    options.fillType = type;
}

void DataPlot::setFillGradient (const juce::ColourGradient& gradient)
{
    const juce::ScopedLock scopedLock (getLock());
    options.fillGradient = gradient;
}

void DataPlot::setFillGradientColour (int index, juce::Colour colour)
{
    const juce::ScopedLock scopedLock (getLock());
    options.fillGradient.setColour (index, colour);
}

void DataPlot::setNumPoints (size_t numPoints)
{
    const juce::ScopedLock scopedLock (getLock());
    // Neighbouring points share a segment, so n points make n - 1. Without the test, 0 points
    // would wrap round to a huge unsigned number.
    const auto newNumSegments = numPoints > 0 ? numPoints - 1 : 0;

    if (std::exchange (numSegments, newNumSegments) == newNumSegments)
        return;

    stroke->resizeVertexData (getNumStrokeSegments());
    fill->resizeVertexData (numSegments);
}

// A bevelled line needs an extra segment at each inner joint: 4 points make 3 segments and 2
// joints, so 5 in all. The other styles need one for each segment.
size_t DataPlot::getNumStrokeSegments() const
{
    const juce::ScopedLock scopedLock (getLock());
    return options.jointStyle == juce::PathStrokeType::beveled && numSegments > 0 ? 2 * numSegments - 1 : numSegments;
}

DataPlot::VertexBuilderConfig DataPlot::getVertexBuilderConfig() const
{
    const juce::ScopedLock scopedLock (getLock());

    // An empty plot would mean a division by zero below. Otherwise, a 2 pixel line in a plot of
    // 400 by 200 gives an aspect ratio of 2 and a thickness of 0.005.
    if (bounds.isEmpty())
        return { 1.0f, 0.0f, options.fillType, options.jointStyle };

    return { bounds.getAspectRatio(), options.lineThickness / bounds.getWidth(), options.fillType, options.jointStyle };
}

float DataPlot::mapX (float value) const
{
    return place (options.xAxis, value);
}

float DataPlot::mapY (float value) const
{
    return place (options.yAxis, value);
}

void DataPlot::addPoint (float x, float y, float secondY)
{
    const Point point { mapX (x), mapY (y), mapY (secondY) };

    // The extra point makes the jump at the previous x, and the line then runs level to the new
    // one. Points (0, 1) and (1, 3) become (0, 1), (0, 3), (1, 3), so n points grow to 2n - 1.
    if (options.drawAsSteps && ! points.empty())
        points.push_back ({ points.back().x, point.y, point.secondY });

    points.push_back (point);
}

void DataPlot::drawPoints()
{
    // A child whose shader the driver has rejected paints itself, and needs the paths for that.
    const auto paintsItself = [] (const Plot& child)
    { return child.isEffectivelyVisible() && ! child.isDrawnByOpenGL(); };

    if (isDrawnByOpenGL())
        drawDataUsingOpenGL();

    // Both branches can run in one call, when the plot itself is drawn by OpenGL but a visible
    // child is not.
    if (! isDrawnByOpenGL() || paintsItself (*fill) || paintsItself (*stroke))
        drawDataUsingDirect2D();
}

void DataPlot::drawDataUsingOpenGL()
{
    // This comes before the early return so that a series cut to 0 or 1 points also drops its old
    // segments, and before the builder so that it gets vertex data of the right size.
    setNumPoints (points.size());

    if (points.size() < 2)
        return;

    const auto own = [] (const Point& p) { return gl::toDevicePosition ({ p.x, p.y }); };
    const auto second = [] (const Point& p) { return gl::toDevicePosition ({ p.x, p.secondY }); };

    // The builder starts at the first point, so the loop adds only the others, one for each
    // segment.
    VertexBuilder builder (own (points[0]), second (points[0]), stroke->vertices, fill->vertices,
                           getVertexBuilderConfig());

    for (const auto& point : std::span (points).subspan (1))
        builder.addPoint (own (point), second (point));
}

void DataPlot::drawDataUsingDirect2D()
{
    // The old paths are kept for comparison, so that unchanged data causes no repaint. With fewer
    // than two points both new paths stay empty, which clears a curve drawn earlier.
    const auto previousOutline = std::exchange (strokeOutline, {});
    const auto previousArea = std::exchange (fillArea, {});

    if (points.size() >= 2)
    {
        // The area begins as the bare curve.
        fillArea.startNewSubPath (toPixels (points[0].x, points[0].y));

        for (const auto& point : std::span (points).subspan (1))
            fillArea.lineTo (toPixels (point.x, point.y));

        // The outline has to be made while fillArea is still the open curve; after closeFillArea()
        // it would also run along the area's edges.
        juce::PathStrokeType (options.lineThickness, options.jointStyle, juce::PathStrokeType::butt)
            .createStrokedPath (strokeOutline, fillArea);
        closeFillArea();
    }

    if (strokeOutline != previousOutline || fillArea != previousArea)
        repaintAsync();
}

void DataPlot::closeFillArea()
{
    // For the fixed edges the arguments don't matter, so zeros will do: toBottom gives 1 and
    // toCentre 0.5. The second curve's cases work out their positions point by point instead.
    const auto edge = fill->getFillPoint (0.0f, 0.0f);

    switch (options.fillType)
    {
        case FillType::none: fillArea.clear(); return;

        case FillType::toTop:
        case FillType::toBottom:
        case FillType::toCentre:
            fillArea.lineTo (toPixels (points.back().x, edge));
            fillArea.lineTo (toPixels (points.front().x, edge));
            break;

        case FillType::toLeft:
        case FillType::toRight:
            fillArea.lineTo (toPixels (edge, points.back().y));
            fillArea.lineTo (toPixels (edge, points.front().y));
            break;

        case FillType::toSecondCurve:
        case FillType::toSecondCurveAbove:
        case FillType::toSecondCurveBelow:
            // The second curve is followed backwards, from the last point to the first, so the
            // outline goes round the area instead of crossing it. Clamping keeps this side within
            // the plot's height.
            for (auto p = points.rbegin(); p != points.rend(); ++p)
                fillArea.lineTo (toPixels (p->x, std::clamp (fill->getFillPoint (p->y, p->secondY), 0.0f, 1.0f)));

            break;
    }

    fillArea.closeSubPath();
}

void DataPlot::setAlphaBlend (bool shouldUseMask)
{
    stroke->setAlphaBlend (shouldUseMask);
    fill->setAlphaBlend (shouldUseMask);
}

void DataPlot::setAlphaBlendValues (const TextureImage::AlphaTable& columns)
{
    stroke->setAlphaBlendValues (columns);
    fill->setAlphaBlendValues (columns);
}

void DataPlot::setVerticalAlphaBlendValues (std::span<const float> values, size_t offset)
{
    fill->setVerticalAlphaBlendValues (values, offset);
    stroke->setVerticalAlphaBlendValues (values, offset);
}

void DataPlot::setHorizontalAlphaBlendValues (std::span<const float> values, size_t offset)
{
    fill->setHorizontalAlphaBlendValues (values, offset);
    stroke->setHorizontalAlphaBlendValues (values, offset);
}

void DataPlot::resized()
{
    stroke->setBounds (getLocalBounds());
    fill->setBounds (getLocalBounds());

    // The lock is taken because drawData() may be reading the bounds on another thread to scale
    // its points.
    const juce::ScopedLock scopedLock (getLock());
    bounds = getLocalBounds().toFloat();
}

void DataPlot::visibilityChanged()
{
    // Each child's own flag follows the plot's, and drawPoints() checks the children's visibility
    // when it decides whether paths are needed.
    stroke->setVisible (isVisible());
    fill->setVisible (isVisible());
}

// The children fade as well as their parent, so a plot's alpha counts twice.
void DataPlot::alphaChanged()
{
    OpenGL2DParent::alphaChanged();
    stroke->setAlpha (getAlpha());
    fill->setAlpha (getAlpha());
}
} // namespace tarn
