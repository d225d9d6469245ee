#include "tarn/core/utilities/Folders.h"

namespace tarn
{
juce::File getApplicationDataFolder (const juce::String& relativePath)
{
    const auto applicationData = juce::SystemStats::getEnvironmentVariable ("APPDATA", {});

    if (applicationData.isEmpty())
        return getCommonFilesFolder (relativePath);

    return juce::File (applicationData).getChildFile (relativePath);
}

juce::File getCommonFilesFolder (const juce::String& relativePath)
{
    return juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory)
        .getChildFile ("Common Files")
        .getChildFile (relativePath);
}

juce::File getPresetsFolder (const juce::String& name, const juce::String& parentFolderName)
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile (parentFolderName)
        .getChildFile (name.removeCharacters (" "))
        .getChildFile ("Presets");
}
} // namespace tarn
