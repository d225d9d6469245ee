#pragma once

#include <juce_graphics/juce_graphics.h>

namespace test
{
/** Writes pictures/<name>.png in the build folder, for a person to look at. */
void savePicture (const juce::Image& image, const juce::String& name);
} // namespace test
