#pragma once

#include "tarn/core/axes/Axis.h"
#include "tarn/opengl/Gradient.h"
#include "tarn/opengl/OpenGL2DParent.h"

namespace tarn
{
/** A curve through a series of points, and optionally the area between it and an edge or a second curve.

    Data and options may be set from any thread. The line's thickness and the fill type show with the next data.
*/
class DataPlot : public OpenGL2DParent
{
public:
    enum class FillType : std::int32_t
    {
        none,
        toTop,
        toBottom,
        toCentre,
        toSecondCurve,
        toSecondCurveAbove, ///< Only where the second curve is higher on the screen.
        toSecondCurveBelow,
        toLeft,
        toRight
    };

    struct Options
    {
        float lineThickness = 1.0f; ///< In pixels. 0 draws no line.
        juce::Colour lineColour { 0xffffffff };

        /** If it has no stops, OpenGL fills with the line's colour, and juce::Graphics with none. */
        Gradient fillGradient {};
        FillType fillType = FillType::none;

        /** OpenGL draws curved joints as mitred ones. */
        juce::PathStrokeType::JointStyle jointStyle = juce::PathStrokeType::mitered;

        /** Position 0 is the left or the top edge. */
        Axis xAxis {}, yAxis {};

        /** Holds each value level from the previous point to its own. */
        bool drawAsSteps = false;
    };

    /** One of the two children that do the drawing. */
    class Plot : public OpenGL2DComponent
    {
    public:
        explicit Plot (DataPlot& ownerToUse);

    protected:
        friend class DataPlot;
        DataPlot& owner;
    };

    class Fill final : public Plot
    {
    public:
        using Plot::Plot;
        ~Fill() override { leaveRenderList(); }

        /** The position that the area reaches to from a point: across for toLeft and toRight, otherwise down. */
        float getFillPoint (float ownY, float secondY) const;

    private:
        void paintWithoutOpenGL (juce::Graphics&) override;
    };

    class Stroke final : public Plot
    {
    public:
        using Plot::Plot;
        ~Stroke() override { leaveRenderList(); }

    private:
        void paintWithoutOpenGL (juce::Graphics&) override;
    };

    struct VertexBuilderConfig
    {
        float aspectRatio;         ///< Width by height.
        float normalisedThickness; ///< As a proportion of the width.
        FillType fillType;
        juce::PathStrokeType::JointStyle jointStyle;
    };

    class StrokeVertexBuilder;
    class FillVertexBuilder;
    class VertexBuilder;

    explicit DataPlot (const Options& optionsToUse);
    ~DataPlot() override;

    /** Shows a set of points, unless the plot is hidden. The containers need size() and operator[]. With OpenGL this
        allocates only when the number of points changes. */
    template <typename X, typename Y>
    void drawData (const X& x, const Y& y, const Y& secondY)
    {
        if (! (isDrawnByOpenGL() ? isEffectivelyVisible() : isMeantToBeVisible()))
            return;

        const juce::ScopedLock scopedLock (getLock());
        const auto numValues = std::min<size_t> ({ (size_t) x.size(), (size_t) y.size(), (size_t) secondY.size() });
        points.clear();

        for (size_t i = 0; i < numValues; ++i)
            addPoint ((float) x[i], (float) y[i], (float) secondY[i]);

        drawPoints();
    }

    template <typename X, typename Y>
    void drawData (const X& x, const Y& y)
    {
        drawData (x, y, y);
    }

    void setLineThickness (float thicknessInPixels);
    void setLineColour (juce::Colour colour);
    void setFillType (const FillType& type);
    void setFillGradient (const juce::ColourGradient& gradient);
    void setFillGradientColour (int index, juce::Colour colour);

    /** Sizes the vertex data ahead of the first drawData(). */
    void setNumPoints (size_t numPoints);
    size_t getNumStrokeSegments() const;
    VertexBuilderConfig getVertexBuilderConfig() const;

    /** A value's position: 0 at the left or top edge, 1 at the right or bottom edge. NaN lands on the axis' start. */
    float mapX (float value) const;
    float mapY (float value) const;

    /** For adding to their shaders before the plot is first shown. */
    Fill& getFill() noexcept { return *fill; }
    Stroke& getStroke() noexcept { return *stroke; }

    void setAlphaBlend (bool shouldUseMask) override;
    void setAlphaBlendValues (const TextureImage::AlphaTable& columns) override;
    void setVerticalAlphaBlendValues (std::span<const float> values, size_t offset);
    void setHorizontalAlphaBlendValues (std::span<const float> values, size_t offset);

    void resized() override;
    void visibilityChanged() override;
    void alphaChanged() override;

private:
    /** As positions on the axes. */
    struct Point
    {
        float x, y, secondY;
    };

    void createShaderAndUniforms (Plot& child);
    void addPoint (float x, float y, float secondY);
    void drawPoints();
    void drawDataUsingOpenGL();
    void drawDataUsingDirect2D();
    void closeFillArea();
    juce::Point<float> toPixels (float x, float y) const { return bounds.getRelativePoint (x, y); }

    Options options;
    std::vector<Point> points;
    juce::Path strokeOutline, fillArea;
    juce::Rectangle<float> bounds;
    size_t numSegments = 0;

    const std::unique_ptr<Fill> fill;
    const std::unique_ptr<Stroke> stroke;
};
} // namespace tarn
