/*
 * Draws one or more bars side by side, each as a coloured quad with an optional second quad for
 * its head. A new value is stored under the lock, and updateBar() then turns it into both a pixel
 * area for juce::Graphics and vertices for OpenGL. The gradient's stop positions are written into
 * the shader when the plot is built, while the stop colours and the head's colour travel as
 * uniforms that can be updated later. A resize lays out all bars again from their stored
 * proportions.
 */
#include "tarn/opengl/plots/BarPlot.h"

#include "tarn/opengl/Gradient.h"

#include <limits>

namespace tarn
{
namespace
{
/** No colour has this in its channels, so the shader can tell a head's vertices by it. */
constexpr float headMarker = -1.0f;

/** Keeps a wild value within what the rasterisers can draw. */
constexpr float longestProportion = 100.0f;

juce::String getStopUniformName (int index)
{
    return "colour_" + juce::String (index);
}

// Gives the shader expression that is 0 at the bar's base and 1 at its full length. Here y counts
// upwards, unlike in the pixel areas of updateBar().
const char* getPositionAlongBar (BarPlot::Orientation orientation)
{
    switch (orientation)
    {
        case BarPlot::Orientation::upwards: return "y";
        case BarPlot::Orientation::downwards: return "1.0 - y";
        case BarPlot::Orientation::leftwards: return "1.0 - x";
        case BarPlot::Orientation::rightwards: break;
    }

    return "x";
}
} // namespace

BarPlot::BarPlot (const Options& optionsToUse)
    : OpenGL2DComponent (juce::gl::GL_TRIANGLES),
      valueToProportion ([] (float value) { return value; }),
      valueToColour ([colour = optionsToUse.colour] (float) { return colour; }),
      options (optionsToUse)
{
    addAttribute ("colourIn", 4);
    setBufferUsage (juce::gl::GL_STATIC_DRAW);

    vertexInitCode = "attribute vec4 colourIn;\nvarying vec4 colourOut;\n";
    vertexMainCode = "    colourOut = colourIn;\n";

    const auto code = createShaderCode ("colourOut");
    fragmentInitCode =
        juce::String (hasHead() ? "uniform vec4 colourHead;\n" : "") + "varying vec4 colourOut;\n" + code[0] + "\n";
    fragmentMainCode = code[1] + "    vec4 outputColour = inputColour;\n";

    // Each callback reads its stop from options when it runs, so a changed colour needs only a
    // uniform update and no new shader.
    for (int i = 0; i < options.gradient.getNumColours(); ++i)
        addUniform (
            getStopUniformName (i), [this, i] (auto* u) { gl::setUniform (*u, options.gradient.getColour (i)); },
            false);

    if (hasHead())
        addUniform (
            "colourHead", [this] (auto* u) { gl::setUniform (*u, options.headColour); }, false);
}

BarPlot::~BarPlot()
{
    // The uniform callbacks read options through this, so the plot leaves while its members still
    // exist.
    leaveRenderList();
}

std::unique_ptr<BarPlot> BarPlot::createBarPlot (const Options& options)
{
    auto plot = std::make_unique<BarPlot> (options);
    plot->setInterceptsMouseClicks (false, false);
    return plot;
}

// With stops, the bar's colour is laid over the gradient by its own alpha: at 0.25 a pixel is a
// quarter bar colour and three quarters gradient. Without stops, the bar's colour is mixed with
// itself and stays as it is. A head's vertices carry -1 as alpha, and the test against -0.5 lies
// midway between that and 0, the lowest alpha of a real colour.
juce::StringArray BarPlot::createShaderCode (const juce::String& varyingName) const
{
    const auto& v = varyingName;
    const auto unlessHead = hasHead() ? v + ".a < -0.5 ? colourHead : " : juce::String();
    const auto stops = gl::createColourStopCode (options.gradient, getPositionAlongBar (options.orientation));

    auto main =
        "     inputColour = " + v + ";\n     inputColour = " + unlessHead + "mix(" + v + ", inputColour, 0.5);\n";

    if (options.gradient.getNumColours() > 0)
        main << stops[1] << "    inputColour = " << unlessHead << "mix(inputColour, " << v << ", " << v << ".a);\n";

    return { stops[0], main };
}

void BarPlot::setValue (float value, float colourValue)
{
    setValue (valueToProportion (value), valueToColour (colourValue), 0, 1);
}

void BarPlot::setValue (float proportion, juce::Colour colour, size_t index, size_t count)
{
    // This also covers a count of 0, so updateBar() can divide by the number of bars.
    if (index >= count)
        return;

    {
        const juce::ScopedLock scopedLock (getLock());
        setNumBars (count);
        // NaN fails the comparison and becomes 0, as negative values do. Proportions above 1 are
        // kept up to the limit, so 250 becomes 100.
        bars[index].proportion = proportion > 0.0f ? std::min (proportion, longestProportion) : 0.0f;
        bars[index].colour = colour;
        updateBar (index);
    }

    // Values may come from any thread, so the repaint is asked for asynchronously.
    if (! isDrawnByOpenGL())
        repaintAsync();
}

// Call with the lock held. The vertices must have their new size before updateBar() takes its part
// of them, and every bar is laid out again because its thickness depends on the count.
void BarPlot::setNumBars (size_t count)
{
    if (bars.size() == count)
        return;

    bars.resize (count);
    vertices.resize (count * getQuadsPerBar() * gl::floatsPerColouredQuad);
    gl::fillIndices (indices, count * getQuadsPerBar(), juce::gl::GL_TRIANGLES);

    for (size_t i = 0; i < count; ++i)
        updateBar (i);
}

// Pixel coordinates start at the top left, so bars that grow upwards or leftwards end nearer to 0
// than they begin.
bool BarPlot::growsTowardsOrigin() const noexcept
{
    return options.orientation == Orientation::upwards || options.orientation == Orientation::leftwards;
}

void BarPlot::updateBar (size_t index)
{
    const auto isVertical =
        options.orientation == Orientation::upwards || options.orientation == Orientation::downwards;
    const auto across = isVertical ? bounds.getWidth() : bounds.getHeight();
    const auto fullLength = isVertical ? bounds.getHeight() : bounds.getWidth();

    // With 100 pixels across, a spacing of 0.1 and three bars, the gap is 10 and the thickness
    // (100 - 20) / 3, about 26.7. Bar 1 then starts at about 36.7. If the gaps alone need more
    // than the extent, the thickness is 0 rather than negative.
    const auto gap = across * options.spacing;
    const auto thickness = std::max (0.0f, (across - (float) (bars.size() - 1) * gap) / (float) bars.size());
    const auto offset = (thickness + gap) * (float) (options.reversed ? bars.size() - 1 - index : index);

    const auto areaAlongBar = [&] (float start, float length)
    {
        return isVertical ? juce::Rectangle (offset, start, thickness, length)
                          : juce::Rectangle (start, offset, length, thickness);
    };

    auto& bar = bars[index];
    const auto length = fullLength * bar.proportion;
    // At a full length of 200 and a proportion of 0.25, an upwards bar covers 150 to 200 and has
    // its end at 150; a downwards bar covers 0 to 50 and ends at 50.
    const auto end = growsTowardsOrigin() ? fullLength - length : length;
    bar.area = areaAlongBar (growsTowardsOrigin() ? end : 0.0f, length);

    const auto quads = std::span (vertices).subspan (index * getQuadsPerBar() * gl::floatsPerColouredQuad);
    gl::setQuadColour (gl::toQuad (bar.area, bounds), quads, bar.colour);

    if (hasHead())
    {
        // The head is centred on the bar's end: with a size of 0.1, a full length of 200 and an
        // end at 150, it covers 140 to 160. An end at 0 moves the start from -10 to 0. The head is
        // never longer than the bar, so an empty bar shows none.
        const auto half = fullLength * options.headSize / 2.0f;
        const auto start = std::min ({ end + half, fullLength, std::max (end - half, 0.0f) });
        bar.headArea = areaAlongBar (start, std::min (2.0f * half, length));

        gl::setQuad (gl::toQuad (bar.headArea, bounds), quads.subspan (gl::floatsPerColouredQuad), headMarker,
                     headMarker, headMarker, headMarker);
    }
}

void BarPlot::setHeadColour (juce::Colour colour)
{
    const juce::ScopedLock scopedLock (getLock());
    options.headColour = colour;
    requestUniformUpdate ("colourHead");
}

void BarPlot::setGradientPosition (int index, double position)
{
    const juce::ScopedLock scopedLock (getLock());
    std::vector<Gradient::Stop> stops;

    for (int i = 0; i < options.gradient.getNumColours(); ++i)
        if (i != index)
            stops.push_back ({ options.gradient.getColourPosition (i), options.gradient.getColour (i) });

    // The index must name an existing stop. Stops are numbered by position, so a move can renumber
    // them: with stops at 0, 0.5 and 1, moving the first to 0.7 makes the one at 0.5 the new stop
    // 0.
    stops.push_back ({ position, options.gradient.getColour (index) });

    // Rebuilt in order, because juce::ColourGradient won't part with an outer stop.
    std::stable_sort (stops.begin(), stops.end(), [] (auto& a, auto& b) { return a.position < b.position; });
    options.gradient.clearColours();

    for (const auto& stop : stops)
    {
        // A second stop at 0 would replace the first.
        const auto lowest = options.gradient.getNumColours() == 0 ? 0.0 : std::numeric_limits<double>::epsilon();
        options.gradient.addColour (std::clamp (stop.position, lowest, 1.0), stop.colour);
    }

    gradientChanged();
}

void BarPlot::setGradientColour (int index, juce::Colour colour)
{
    const juce::ScopedLock scopedLock (getLock());
    options.gradient.setColour (index, colour);
    gradientChanged();
}

void BarPlot::gradientChanged()
{
    // All stops are updated, not just one, because a reordering changes which colour belongs to
    // which uniform name.
    for (int i = 0; i < options.gradient.getNumColours(); ++i)
        requestUniformUpdate (getStopUniformName (i));

    updateFallbackGradient();
}

// It runs from corner to corner, which for a slim bar is much the same as along it.
void BarPlot::updateFallbackGradient()
{
    const auto& stops = options.gradient;
    const auto last = stops.getNumColours() - 1;

    if (last < 0)
        return;

    // The gradient runs from the top left, so for a bar that grows towards it the stops are
    // mirrored: one at 0.3 goes to 0.7. The outer stops land on the two ends whatever their
    // positions, and a single stop serves for both.
    const auto flip = growsTowardsOrigin();
    fallbackGradient = {
        stops.getColour (flip ? last : 0), {}, stops.getColour (flip ? 0 : last), bounds.getBottomRight(), false
    };

    for (int i = 1; i < last; ++i)
        fallbackGradient.addColour (flip ? 1.0 - stops.getColourPosition (i) : stops.getColourPosition (i),
                                    stops.getColour (i));
}

void BarPlot::resized()
{
    const juce::ScopedLock scopedLock (getLock());
    bounds = getLocalBounds().toFloat();
    updateFallbackGradient();

    for (size_t i = 0; i < bars.size(); ++i)
        updateBar (i);
}

void BarPlot::paintWithoutOpenGL (juce::Graphics& g)
{
    // The gradient goes down first and each bar's colour over it, which gives the same blend as
    // the shader. Without a head, headArea stays empty and its fill draws nothing.
    if (options.gradient.getNumColours() > 0)
    {
        Gradient::setFill (g, fallbackGradient);

        for (const auto& bar : bars)
            g.fillRect (bar.area);
    }

    for (const auto& bar : bars)
    {
        g.setColour (bar.colour);
        g.fillRect (bar.area);

        g.setColour (options.headColour);
        g.fillRect (bar.headArea);
    }
}
} // namespace tarn
