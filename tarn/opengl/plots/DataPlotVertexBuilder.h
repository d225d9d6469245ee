#pragma once

#include "tarn/opengl/plots/DataPlot.h"

#include <span>

/*  These turn a curve into triangle strips, point by point and in device coordinates. They write into storage that has
   been sized for the whole curve, and never allocate.
*/
namespace tarn
{
/** Two vertices for each point, half the line's thickness to either side of it; four for a bevelled joint. */
class DataPlot::StrokeVertexBuilder
{
public:
    StrokeVertexBuilder (juce::Point<float> firstPoint,
                         std::span<float> destination,
                         const VertexBuilderConfig& config);

    void addPoint (juce::Point<float> point);

private:
    juce::Point<float> findMitre (juce::Point<float> newNormal) const;
    void writeJoint (juce::Point<float> newNormal);
    void write (juce::Point<float> point, std::initializer_list<juce::Point<float>> normals);

    std::span<float> vertices;
    size_t numWritten = 0;
    juce::PathStrokeType::JointStyle jointStyle;
    float aspectRatio, normalisedThickness;

    juce::Point<float> previousPoint;

    /** To the left of the previous segment as the screen shows it, in halves of the line's thickness. */
    juce::Point<float> previousNormal { 0.0f, 1.0f };
};

/** Two vertices for each point: itself, and where the area reaches to from there. */
class DataPlot::FillVertexBuilder
{
public:
    FillVertexBuilder (juce::Point<float> firstPoint,
                       juce::Point<float> firstPointOfSecondCurve,
                       std::span<float> destination,
                       FillType type);

    void addPoint (juce::Point<float> point, juce::Point<float> pointOfSecondCurve);
    juce::Point<float> getFillTarget (juce::Point<float> point, juce::Point<float> pointOfSecondCurve) const;

private:
    std::span<float> vertices;
    size_t numWritten = 0;
    FillType fillType;
};

class DataPlot::VertexBuilder
{
public:
    VertexBuilder (juce::Point<float> firstPoint,
                   juce::Point<float> firstPointOfSecondCurve,
                   std::span<float> strokeVertices,
                   std::span<float> fillVertices,
                   const VertexBuilderConfig& config)
        : stroke (firstPoint, strokeVertices, config),
          fill (firstPoint, firstPointOfSecondCurve, fillVertices, config.fillType)
    {}

    void addPoint (juce::Point<float> point, juce::Point<float> pointOfSecondCurve)
    {
        stroke.addPoint (point);
        fill.addPoint (point, pointOfSecondCurve);
    }

private:
    StrokeVertexBuilder stroke;
    FillVertexBuilder fill;
};
} // namespace tarn
