#pragma once

#include <juce_opengl/juce_opengl.h>

/** Writing GLSL. Pieces are written in the syntax of version 1.20, and translated for drivers that are newer. */
namespace tarn::gl
{
/** The major and minor version at the start of a driver's text, as in 4.6 for "4.60 - Build 26.20". */
double parseLanguageVersion (const juce::String& text);

/** The GLSL version of the current context. */
double getLanguageVersion();

juce::String createVersionHeader (double languageVersion);

/** Puts a component's pieces into the frame that all programs share. */
juce::String assembleVertexShader (const juce::String& prelude, const juce::String& init, const juce::String& main);
juce::String assembleFragmentShader (const juce::String& prelude,
                                     const juce::String& init,
                                     const juce::String& main,
                                     bool withAlphaMask);

/** These replace plain text, inside longer names too. */
juce::String translateVertexShaderToGLSL3 (const juce::String& code, double languageVersion = getLanguageVersion());
juce::String translateFragmentShaderToGLSL3 (const juce::String& code, double languageVersion = getLanguageVersion());

/** The declarations and the main code that set `inputColour` to a gradient's colour at a position from 0 to 1. The
   stops' positions are built in; their colours are the uniforms colour_0, colour_1 and so on. */
juce::StringArray createColourStopCode (const juce::ColourGradient& gradient, const juce::String& positionExpression);

juce::String createConstantDeclaration (const juce::String& name, float value);
juce::String colourToVec4 (juce::Colour colour);

/** Sets a vec4 to red, green, blue and alpha. */
void setUniform (const juce::OpenGLShaderProgram::Uniform& uniform, juce::Colour colour);

/** The blending that the fragment shaders are written for: their colours are not premultiplied. */
void enableAlphaBlending();
} // namespace tarn::gl
