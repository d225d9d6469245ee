#pragma once

#include <juce_core/juce_core.h>

// Where Windows keeps a product's files. These only build paths: they create nothing.
namespace tarn
{
/** A folder below %APPDATA%, or below the common files when that variable is not set. */
juce::File getApplicationDataFolder (const juce::String& relativePath);

/** A folder below "Common Files" in the global applications folder. */
juce::File getCommonFilesFolder (const juce::String& relativePath);

/** Documents/parentFolderName/name/Presets, with the spaces taken out of the name. */
juce::File getPresetsFolder (const juce::String& name, const juce::String& parentFolderName);
} // namespace tarn
