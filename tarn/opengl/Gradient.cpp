/*
 * Keeps a juce::ColourGradient and feeds it to a component's fragment shader as three uniforms:
 * points, colours and their number. attachTo() adds the shader code and registers callbacks that
 * read the gradient whenever a uniform is set. Later edits go through change(), which holds the
 * component's lock and requests new uniform values. For drawing without OpenGL,
 * createColourGradient() converts the points to pixels and setFill() applies the result.
 */
#include "tarn/opengl/Gradient.h"

namespace tarn
{
namespace
{
// The shader source below spells these names out again, so a name must be changed in both places.
constexpr auto pointsUniform = "gradientPoints";
constexpr auto coloursUniform = "gradientColours";
constexpr auto numColoursUniform = "gradientNumColours";

/** The shader takes its direction from each pair of neighbouring stops, so they must not coincide. */
constexpr float minimumStopDistance = 1.0e-4f;

void setFloats (const juce::OpenGLShaderProgram::Uniform& uniform, const std::vector<float>& values)
{
    uniform.set (values.data(), (int) values.size());
}
} // namespace

Gradient::Gradient()
    : Gradient (juce::Colours::transparentWhite, 0.0f, 0.0f, juce::Colours::transparentWhite, 1.0f, 1.0f, false)
{}

Gradient::Gradient (juce::ColourGradient gradient, bool smoothToUse, size_t maxColoursToUse)
    : smooth (smoothToUse),
      maxColours (maxColoursToUse),
      colourGradient (std::move (gradient))
{}

Gradient::Gradient (juce::Colour colour1,
                    juce::Point<float> point1,
                    juce::Colour colour2,
                    juce::Point<float> point2,
                    bool isRadial,
                    bool smoothToUse,
                    size_t maxColoursToUse)
    : Gradient (juce::ColourGradient (colour1, point1, colour2, point2, isRadial), smoothToUse, maxColoursToUse)
{}

Gradient::Gradient (juce::Colour colour1,
                    float x1,
                    float y1,
                    juce::Colour colour2,
                    float x2,
                    float y2,
                    bool isRadial,
                    bool smoothToUse,
                    size_t maxColoursToUse)
    : Gradient (juce::ColourGradient (colour1, x1, y1, colour2, x2, y2, isRadial), smoothToUse, maxColoursToUse)
{}

Gradient
Gradient::horizontal (juce::Colour colour1, float x1, juce::Colour colour2, float x2, bool smooth, size_t maxColours)
{
    return { juce::ColourGradient::horizontal (colour1, x1, colour2, x2), smooth, maxColours };
}

Gradient
Gradient::vertical (juce::Colour colour1, float y1, juce::Colour colour2, float y2, bool smooth, size_t maxColours)
{
    return { juce::ColourGradient::vertical (colour1, y1, colour2, y2), smooth, maxColours };
}

// Runs every edit of an attached gradient under the component's lock. The lock lasts until the
// function returns, so the edit and the requests for new uniform values form one step. An
// unattached gradient is edited without a lock.
template <typename Change>
void Gradient::change (Change&& applyChange)
{
    std::optional<juce::ScopedLock> scopedLock;

    if (component != nullptr)
        scopedLock.emplace (component->getLock());

    applyChange();
    markUniformsDirty();
}

Gradient& Gradient::operator= (const juce::ColourGradient& other)
{
    change ([&] { colourGradient = other; });
    return *this;
}

std::optional<Gradient::Stop> Gradient::getStop (int index) const
{
    // An index out of range gives an empty result, so a caller can tell a missing stop from a
    // transparent one.
    if (! juce::isPositiveAndBelow (index, getNumColours()))
        return std::nullopt;

    return Stop { colourGradient.getColourPosition (index), colourGradient.getColour (index) };
}

bool Gradient::hasNormalisedPoints() const noexcept
{
    // The edges count as inside, so points at exactly 0 and 1 pass. Both end points must pass.
    const auto isNormalised = [] (juce::Point<float> p) { return p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1; };
    return isNormalised (colourGradient.point1) && isNormalised (colourGradient.point2);
}

void Gradient::setColour (int index, juce::Colour colour)
{
    change ([&] { colourGradient.setColour (index, colour); });
}

void Gradient::multiplyOpacity (float multiplier)
{
    change ([&] { colourGradient.multiplyOpacity (multiplier); });
}

int Gradient::addColour (double proportion, juce::Colour colour)
{
    int index = 0;
    // change() returns nothing, so the new index comes out through the captured variable.
    change ([&] { index = colourGradient.addColour (proportion, colour); });
    return index;
}

void Gradient::removeColour (int index)
{
    change ([&] { colourGradient.removeColour (index); });
}

void Gradient::clearColours()
{
    change ([&] { colourGradient.clearColours(); });
}

// The component must be set before the uniforms are marked, since marking does nothing without
// one. The shader code is appended to what the component already has, so a second call would
// declare the same uniforms and functions twice.
void Gradient::attachTo (OpenGL2DComponent& newComponent)
{
    component = &newComponent;
    createShaderCode (newComponent);
    createUniformsFor (newComponent);
    markUniformsDirty();
}

void Gradient::createShaderCode (OpenGL2DComponent& target) const
{
    target.fragmentInitCode += createUniformDeclarations();
    target.fragmentPreludeCode += createHelperFunctions();
    target.fragmentMainCode += createMainCode();
}

void Gradient::createUniformsFor (OpenGL2DComponent& target) const
{
    // The shader begins with the first colour even if there is none.
    const auto colours = [this] { return getNumColours() > 0 ? getColoursData() : std::vector (4, 0.0f); };

    // The callbacks hold a pointer to this gradient and read its current stops each time they run,
    // which is why later edits reach the shader without registering anything again.
    target.addUniform (
        pointsUniform, [this] (auto* uniform) { setFloats (*uniform, getPointsData()); }, false);
    target.addUniform (
        coloursUniform, [colours] (auto* uniform) { setFloats (*uniform, colours()); }, false);
    target.addUniform (
        numColoursUniform, [this] (auto* uniform) { uniform->set (getNumColoursInShader()); }, false);
}

// Adding or removing a stop alters the points, the colours and their number, so the three are
// requested together. Otherwise the shader's loop could use a new count with old arrays.
void Gradient::markUniformsDirty()
{
    for (const auto* name : { pointsUniform, coloursUniform, numColoursUniform })
        markUniformDirty (name);
}

OpenGL2DComponent::UniformEntry* Gradient::markUniformDirty (const juce::String& name)
{
    // Null for a gradient that is not attached. Edits made before then are not lost, because
    // attachTo() marks everything itself.
    return component != nullptr ? component->requestUniformUpdate (name) : nullptr;
}

juce::ColourGradient Gradient::createColourGradient (const juce::Component& target) const
{
    // Pixels count y downwards, so it is flipped here: in a component of 200 by 100, the point (0,
    // 0) lands on (0, 100).
    const auto toPixels = [&] (juce::Point<float> p)
    { return juce::Point (p.x * (float) target.getWidth(), (1.0f - p.y) * (float) target.getHeight()); };

    auto result = colourGradient;
    const auto hasStops = getNumColours() > 0;
    result.point1 = hasStops ? toPixels (result.point1) : juce::Point<float>();
    result.point2 = hasStops ? toPixels (result.point2) : juce::Point<float>();
    result.isRadial = hasStops && result.isRadial;
    return result;
}

juce::ColourGradient Gradient::createColourGradient() const
{
    return component != nullptr ? createColourGradient (*component) : juce::ColourGradient();
}

void Gradient::setFill (juce::Graphics& g, const juce::ColourGradient& gradient)
{
    // A single stop is drawn as a plain colour. With no stops, JUCE returns a default, transparent
    // colour for index 0.
    if (gradient.getNumColours() < 2)
        g.setColour (gradient.getColour (0));
    else
        g.setGradientFill (gradient);
}

juce::String Gradient::createUniformDeclarations() const
{
    // GLSL needs a fixed array size, so the maximum is built into the source. With 32 colours, the
    // arrays hold 128 colour floats and 64 point floats, and the count says how many stops are in
    // use.
    return "#define MAX_COLOURS " + juce::String (maxColours)
           + " \n"
             "uniform float gradientColours[MAX_COLOURS * 4];\n"
             "uniform float gradientPoints[MAX_COLOURS * 2];\n"
             "uniform int gradientNumColours;\n";
}

juce::String Gradient::createHelperFunctions() const
{
    // Both variants keep 0, 0.5 and 1 where they are. In between, the smooth one flattens the
    // ends: 0.25 becomes about 0.16.
    return juce::String ("float gradDist (vec2 n0, vec2 p)\n{\nreturn abs (dot (n0, p));\n}\n"
                         "float gradSmooth (float d)\n{\nfloat t = clamp (d, 0.0, 1.0);\n")
           + (smooth ? "return t * t * (3.0 - 2.0 * t);" : "return t;") + "\n}\n";
}

// Walks the stops in order and carries the colour found so far. A pixel between two stops blends
// them, one before the pair keeps the earlier colour, and one beyond it takes the later colour. A
// quarter of the way along a pair, v2 / d is about 0.75, so without smoothing three quarters of
// the earlier colour remain. The factor just above 1 keeps rounding from pushing pixels between
// the stops out of the first case.
juce::String Gradient::createMainCode()
{
    return R"(

    outputColour = vec4 (gradientColours[0], gradientColours[1], gradientColours[2], gradientColours[3]);

    for (int i = 1; i < gradientNumColours; ++i)
    {
        int ci = i * 4;
        vec4 currentColour = vec4 (gradientColours[ci], gradientColours[ci + 1], gradientColours[ci + 2], gradientColours[ci + 3]);

        int pi = i * 2;
        vec2 pos1 = vec2 (gradientPoints[pi - 2], gradientPoints[pi - 2 + 1]);
        vec2 pos2 = vec2 (gradientPoints[pi], gradientPoints[pi + 1]);

        float d = distance (pos2, pos1) * 1.00001;
        vec2 n0 = normalize (pos2 - pos1);

        float v1 = gradDist (n0, posNorm - pos1);
        float v2 = gradDist (n0, posNorm - pos2);

        outputColour = v1 + v2 <= d ? mix (currentColour, outputColour, gradSmooth (v2 / d))
                                    : v1 < v2 ? outputColour
                                              : currentColour;
    })";
}

std::vector<float> Gradient::getPointsData() const
{
    const auto direction = colourGradient.point2 - colourGradient.point1;
    // The step is a proportion of the line, so it grows as the line gets shorter: at length 0.5 it
    // is 0.0002, which is again a distance of 0.0001. The lower limit on the length avoids a
    // division by zero.
    const auto minimumStep = minimumStopDistance / std::max (direction.getDistanceFromOrigin(), minimumStopDistance);

    std::vector<float> data;
    // Starting one step below zero lets the first stop stay at 0.
    auto position = -minimumStep;

    for (int i = 0; i < getNumColoursInShader(); ++i)
    {
        // Stops at 0.5, 0.5 and 1 on a line of length 1 become 0.5, 0.5001 and 1, which still
        // looks like a hard edge.
        position = std::max ((float) colourGradient.getColourPosition (i), position + minimumStep);
        const auto point = colourGradient.point1 + direction * position;
        data.insert (data.end(), { point.x, point.y });
    }

    return data;
}

std::vector<float> Gradient::getColoursData() const
{
    std::vector<float> data;

    // Uses the same limit and order as getPointsData(), so colour i in the shader belongs to point
    // i.
    for (int i = 0; i < getNumColoursInShader(); ++i)
    {
        const auto c = getColour (i);
        data.insert (data.end(), { c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha() });
    }

    return data;
}
} // namespace tarn
