#pragma once

#include "tarn/opengl/OpenGL2DComponent.h"

#include <optional>
#include <vector>

namespace tarn
{
/** A colour gradient that a component's fragment shader can draw, and that also has a form for juce::Graphics.

    Its points are proportions of the component with y upwards: (0, 0) is the bottom left corner. OpenGL blends along
   the line between the points even if the gradient is radial. Once it is attached, it may be changed while it is drawn.
*/
class Gradient
{
public:
    static constexpr size_t defaultMaxColours = 32;

    /** Transparent white. */
    Gradient();

    /** `smooth` blends between stops along an S-curve, with OpenGL only. Stops beyond `maxColours` are not drawn by it.
     */
    Gradient (juce::ColourGradient gradient, bool smooth = true, size_t maxColours = defaultMaxColours);

    Gradient (juce::Colour colour1,
              juce::Point<float> point1,
              juce::Colour colour2,
              juce::Point<float> point2,
              bool isRadial,
              bool smooth = true,
              size_t maxColours = defaultMaxColours);

    Gradient (juce::Colour colour1,
              float x1,
              float y1,
              juce::Colour colour2,
              float x2,
              float y2,
              bool isRadial,
              bool smooth = true,
              size_t maxColours = defaultMaxColours);

    static Gradient horizontal (juce::Colour colour1,
                                float x1,
                                juce::Colour colour2,
                                float x2,
                                bool smooth = true,
                                size_t maxColours = defaultMaxColours);

    static Gradient vertical (juce::Colour colour1,
                              float y1,
                              juce::Colour colour2,
                              float y2,
                              bool smooth = true,
                              size_t maxColours = defaultMaxColours);

    Gradient (const Gradient&) = default;
    Gradient (Gradient&&) = default;

    /** Assignment takes only the points and the stops, since the rest may already be built into a shader. */
    Gradient& operator= (const Gradient& other) { return *this = other.colourGradient; }
    Gradient& operator= (const juce::ColourGradient& other);

    struct Stop
    {
        double position;
        juce::Colour colour;
    };

    int getNumColours() const noexcept { return colourGradient.getNumColours(); }
    juce::Colour getColour (int index) const noexcept { return colourGradient.getColour (index); }
    std::optional<Stop> getStop (int index) const;
    bool isInvisible() const noexcept { return colourGradient.isInvisible(); }
    bool hasNormalisedPoints() const noexcept;

    void setColour (int index, juce::Colour colour);
    void multiplyOpacity (float multiplier);
    int addColour (double proportion, juce::Colour colour);
    void removeColour (int index);
    void clearColours();

    /** Makes the gradient the component's colour. Do it once, before that is first shown, and don't move the gradient.
     */
    void attachTo (OpenGL2DComponent& newComponent);

    void createShaderCode (OpenGL2DComponent& target) const;
    void createUniformsFor (OpenGL2DComponent& target) const;

    void markUniformsDirty();
    OpenGL2DComponent::UniformEntry* markUniformDirty (const juce::String& name);

    /** Message thread. The gradient in the pixels of a component, or of the one that it is attached to. */
    juce::ColourGradient createColourGradient (const juce::Component& target) const;
    juce::ColourGradient createColourGradient() const;

    /** Like juce::Graphics::setGradientFill(), but also for a gradient with one stop or none. */
    static void setFill (juce::Graphics& g, const juce::ColourGradient& gradient);

    juce::String createUniformDeclarations() const;
    juce::String createHelperFunctions() const;
    static juce::String createMainCode();

    /** For each stop: x and y, or red, green, blue and alpha. */
    std::vector<float> getPointsData() const;
    std::vector<float> getColoursData() const;

private:
    template <typename Change>
    void change (Change&& applyChange);

    int getNumColoursInShader() const noexcept { return std::min (getNumColours(), (int) maxColours); }

    bool smooth;
    size_t maxColours;
    OpenGL2DComponent* component = nullptr;
    juce::ColourGradient colourGradient;
};
} // namespace tarn
