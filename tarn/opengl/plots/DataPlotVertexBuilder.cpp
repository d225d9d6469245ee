/*
 * Builds a plot's line and its filled area as the curve's points arrive, looking back no further
 * than the previous one. The stroke needs a direction before it can place anything, so its first
 * vertices come with the second point, while the fill writes its first pair in the constructor.
 * Each new stroke segment gets a square end, which the next call takes back and replaces with a
 * joint. Both builders count the floats they have written and go through append(), which guards
 * the end of the storage.
 */
#include "tarn/opengl/plots/DataPlotVertexBuilder.h"

namespace tarn
{
namespace
{
constexpr auto epsilon = std::numeric_limits<float>::epsilon();
constexpr size_t floatsPerPair = 4;

void append (std::span<float> vertices, size_t& numWritten, juce::Point<float> vertex)
{
    // The count is in floats, two for a vertex. When the storage is full the vertex is dropped and
    // the count stays, so later ones are dropped too.
    if (numWritten + 2 > vertices.size())
    {
        jassertfalse;
        return;
    }

    vertices[numWritten++] = vertex.x;
    vertices[numWritten++] = vertex.y;
}
} // namespace

DataPlot::StrokeVertexBuilder::StrokeVertexBuilder (juce::Point<float> firstPoint,
                                                    std::span<float> destination,
                                                    const VertexBuilderConfig& config)
    : vertices (destination),
      jointStyle (config.jointStyle),
      aspectRatio (config.aspectRatio),
      normalisedThickness (config.normalisedThickness),
      previousPoint (firstPoint)
{
    // Written as a negation so that a thickness of NaN also counts as no line. Zeroed vertices all
    // coincide, so the strip covers nothing, and addPoint() then leaves them alone.
    if (! (normalisedThickness > epsilon))
        std::fill (vertices.begin(), vertices.end(), 0.0f);
}

// The first call writes 8 floats. Each later one adds 4 for a mitred joint or 8 for a bevelled
// one, so ten points take 40 or 72.
void DataPlot::StrokeVertexBuilder::addPoint (juce::Point<float> point)
{
    if (! (normalisedThickness > epsilon))
        return;

    // A segment without length, such as the riser between two equal steps, goes on in the same direction.
    const juce::Point across ((previousPoint.y - point.y) / aspectRatio, point.x - previousPoint.x);
    const auto length = across.getDistanceFromOrigin();
    const auto normal = length > epsilon ? across / length : previousNormal;

    if (numWritten == 0)
        write (previousPoint, { -normal, normal });
    else
        writeJoint (normal);

    write (point, { -normal, normal });
    previousPoint = point;
    previousNormal = normal;
}

/** Where the left edges of two segments cross, seen from the point that the segments share. */
juce::Point<float> DataPlot::StrokeVertexBuilder::findMitre (juce::Point<float> newNormal) const
{
    constexpr float turnsRightBack = 1.0e-4f;
    // For unit normals this is 1 plus the cosine of the turn. A right angle from (0, 1) to (-1, 0)
    // gives 1, and so the mitre (-1, 1). Turning right back gives 0, hence the fallback.
    const auto divisor = 1.0f + previousNormal.getDotProduct (newNormal);
    return divisor > turnsRightBack ? (previousNormal + newNormal) / divisor : previousNormal;
}

void DataPlot::StrokeVertexBuilder::writeJoint (juce::Point<float> newNormal)
{
    // The joint takes the place of the previous segment's square end.
    numWritten -= floatsPerPair;

    const auto mitre = findMitre (newNormal);
    // The sign of the cross product: from (0, 1) to (-1, 0) it is 1, a left turn. The mitre then
    // serves the inner, left side, and the bevel cuts the outer one.
    const auto turnsLeft = previousNormal.x * newNormal.y >= previousNormal.y * newNormal.x;

    if (jointStyle != juce::PathStrokeType::beveled)
        write (previousPoint, { -mitre, mitre });
    else if (turnsLeft)
        write (previousPoint, { -previousNormal, mitre, -newNormal, mitre });
    else
        write (previousPoint, { -mitre, previousNormal, -mitre, newNormal });
}

void DataPlot::StrokeVertexBuilder::write (juce::Point<float> point, std::initializer_list<juce::Point<float>> normals)
{
    // Normals are in a space where both axes have one scale. With an aspect ratio of 2 and a
    // thickness of 0.01, the normal (0, 1) moves a vertex by 0.02 in y.
    const juce::Point halfThickness (normalisedThickness, normalisedThickness * aspectRatio);

    for (const auto normal : normals)
        append (vertices, numWritten, point + normal * halfThickness);
}

DataPlot::FillVertexBuilder::FillVertexBuilder (juce::Point<float> firstPoint,
                                                juce::Point<float> firstPointOfSecondCurve,
                                                std::span<float> destination,
                                                FillType type)
    : vertices (destination),
      fillType (type)
{
    if (fillType == FillType::none)
        std::fill (vertices.begin(), vertices.end(), 0.0f);

    addPoint (firstPoint, firstPointOfSecondCurve);
}

void DataPlot::FillVertexBuilder::addPoint (juce::Point<float> point, juce::Point<float> pointOfSecondCurve)
{
    if (fillType == FillType::none)
        return;

    append (vertices, numWritten, point);
    append (vertices, numWritten, getFillTarget (point, pointOfSecondCurve));
}

juce::Point<float> DataPlot::FillVertexBuilder::getFillTarget (juce::Point<float> point,
                                                               juce::Point<float> pointOfSecondCurve) const
{
    switch (fillType)
    {
        case FillType::none: return point;
        case FillType::toTop: return point.withY (1.0f);
        case FillType::toBottom: return point.withY (-1.0f);
        case FillType::toCentre: return point.withY (0.0f);
        case FillType::toSecondCurve: return point.withY (pointOfSecondCurve.y);
        // Where the second curve is lower, the target is the point itself and the area has no
        // height there: 0.2 against -0.5 stays 0.2.
        case FillType::toSecondCurveAbove: return point.withY (std::max (pointOfSecondCurve.y, point.y));
        case FillType::toSecondCurveBelow: return point.withY (std::min (pointOfSecondCurve.y, point.y));
        case FillType::toLeft: return point.withX (-1.0f);
        case FillType::toRight: return point.withX (1.0f);
    }

    return {};
}
} // namespace tarn
