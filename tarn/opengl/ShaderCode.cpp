/*
 * Builds GLSL source as text and finds out which language version the driver speaks. One of the
 * assemble functions sets a component's pieces into a complete shader in the old syntax, and the
 * matching translate function adapts it. The version header has to be put in front after that,
 * since #version must precede other code and the fragment translation adds a line at the start.
 * The remaining helpers write snippets for the pieces or set the OpenGL state that the shaders
 * need.
 */
#include "tarn/opengl/ShaderCode.h"

namespace tarn::gl
{
using namespace juce::gl;

namespace
{
constexpr double lastVersionWithOldSyntax = 1.2;

// The fixed decimals keep a decimal point in whole numbers: 1 becomes 1.0000, which GLSL reads as
// a float and not as an int.
juce::String withFourDecimals (double value)
{
    return { value, 4 };
}

juce::String customInitialisation (const juce::String& prelude, const juce::String& init)
{
    return prelude + "// user custom initialization start\n" + init + "// user custom initialization end\n\n";
}

juce::String customCode (const juce::String& main)
{
    return "    // user custom shader code start\n" + main + "    // user custom shader code end\n\n";
}
} // namespace

// Skips what comes before the first digit, then takes the digits up to the point and at most two
// after it: "OpenGL ES GLSL ES 3.20" gives 3.2. Text without a digit gives 0, which the translate
// functions treat as old syntax.
double parseLanguageVersion (const juce::String& text)
{
    const auto number = text.substring (std::max (0, text.indexOfAnyOf ("0123456789")));
    const auto major = number.initialSectionContainingOnly ("0123456789");
    const auto minor = number.substring (major.length() + 1).initialSectionContainingOnly ("0123456789");
    return (major + "." + minor.substring (0, 2)).getDoubleValue();
}

// Needs a current context on the calling thread, and so do the translate functions when their
// version argument is left out.
double getLanguageVersion()
{
    const auto* text = reinterpret_cast<const char*> (glGetString (GL_SHADING_LANGUAGE_VERSION));
    return parseLanguageVersion (juce::String::fromUTF8 (text));
}

juce::String createVersionHeader (double languageVersion)
{
    // Rounded and not cut off, because a product such as 100 * 4.6 can land just below 460.
    return "#version " + juce::String (juce::roundToInt (100.0 * languageVersion)) + "\n";
}

juce::String assembleVertexShader (const juce::String& prelude, const juce::String& init, const juce::String& main)
{
    // Positions from -1 to 1 become posNorm from 0 to 1, so 0 maps to 0.5. The custom code runs
    // between the setting of outputPosition and its use, so it can move the vertex by changing
    // that variable.
    return customInitialisation (prelude, init)
           + "varying vec2 posNorm;\n"
             "attribute vec2 position;\n"
             "\n"
             "void main()\n"
             "{\n"
             "    posNorm.x = (position.x + 1.0) * 0.5;\n"
             "    posNorm.y = (position.y + 1.0) * 0.5;\n"
             "    vec2 outputPosition = position;\n"
           + customCode (main) + "    gl_Position = vec4(outputPosition, 0.0, 1.0);\n}";
}

juce::String assembleFragmentShader (const juce::String& prelude,
                                     const juce::String& init,
                                     const juce::String& main,
                                     bool withAlphaMask)
{
    // The pieces have to declare and set outputColour, as nothing here does. Its alpha is then
    // scaled twice: 0.8 with a mask of 0.5 and a componentAlpha of 0.5 ends as 0.2. Without a mask
    // the first factor is 1.
    const auto* sampler = withAlphaMask ? "uniform sampler2D alphaBlendUni;\n\n" : "";
    const auto* blendAlpha = withAlphaMask ? "texture2D (alphaBlendUni, posNorm).a;\n\n" : "1.0;\n\n";

    return customInitialisation (prelude, init) + "varying vec2 posNorm;\nuniform float componentAlpha;\n" + sampler
           + "void main()\n"
             "{\n"
             "    float y = posNorm.y;\n"
             "    float x = posNorm.x;\n"
             "    float blendAlpha = "
           + blendAlpha + customCode (main)
           + "    gl_FragColor = vec4(outputColour.rgb, outputColour.a * blendAlpha * componentAlpha);\n}";
}

juce::String translateVertexShaderToGLSL3 (const juce::String& code, double languageVersion)
{
    if (languageVersion <= lastVersionWithOldSyntax)
        return code;

    // What the vertex shader sends out the fragment shader takes in, so varying becomes "out" here
    // and "in" there.
    return code.replace ("attribute", "in").replace ("varying", "out");
}

juce::String translateFragmentShaderToGLSL3 (const juce::String& code, double languageVersion)
{
    if (languageVersion <= lastVersionWithOldSyntax)
        return code;

    return "out  vec4 fragColor;\n"
           + code.replace ("varying", "in").replace ("texture2D", "texture").replace ("gl_FragColor", "fragColor");
}

juce::StringArray createColourStopCode (const juce::ColourGradient& gradient, const juce::String& positionExpression)
{
    juce::String declarations ("vec4 inputColour;\n"), main;

    for (int i = 0; i < gradient.getNumColours(); ++i)
    {
        const auto name = "colour_" + juce::String (i);
        declarations << "uniform vec4 " << name << ";\n";

        // Each mix builds on the one before. With stops at 0, 0.5 and 1, position 0.75 gives a
        // smoothstep of 1 for the first pair, hence colour_1, and of 0.5 for the second, hence
        // half colour_1 and half colour_2. Neighbouring stops must differ within four decimals,
        // since GLSL leaves smoothstep undefined for equal edges.
        if (i == 0)
            main << "    inputColour = " << name << ";\n";
        else
            main << "    inputColour = mix (inputColour, " << name << ", smoothstep ("
                 << withFourDecimals (gradient.getColourPosition (i - 1)) << ", "
                 << withFourDecimals (gradient.getColourPosition (i)) << ", " << positionExpression << "));\n";
    }

    return { declarations, main };
}

juce::String createConstantDeclaration (const juce::String& name, float value)
{
    return "const float " + name + " = " + juce::String ((double) value) + ";\n";
}

juce::String colourToVec4 (juce::Colour colour)
{
    return "vec4(" + withFourDecimals (colour.getFloatRed()) + "," + withFourDecimals (colour.getFloatGreen()) + ","
           + withFourDecimals (colour.getFloatBlue()) + "," + withFourDecimals (colour.getFloatAlpha()) + ")";
}

void setUniform (const juce::OpenGLShaderProgram::Uniform& uniform, juce::Colour colour)
{
    uniform.set (colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), colour.getFloatAlpha());
}

void enableAlphaBlending()
{
    // A colour of 1 with alpha 0.25 over 0 gives 1 * 0.25 + 0 * 0.75 = 0.25. A premultiplied
    // colour would be scaled by its alpha twice.
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable (GL_BLEND);
}
} // namespace tarn::gl
