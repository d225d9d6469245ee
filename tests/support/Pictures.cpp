/*
 * Saves an image as a PNG in PICTURE_FOLDER and fails the running test if the file can't be
 * written.
 */
#include "tests/support/Pictures.h"

#include <gtest/gtest.h>

namespace test
{
void savePicture (const juce::Image& image, const juce::String& name)
{
    const auto file = juce::File (PICTURE_FOLDER).getChildFile (name + ".png");
    // JUCE's file stream appends, so an older picture has to go first.
    file.deleteFile();
    file.create();

    juce::FileOutputStream stream (file);
    EXPECT_TRUE (stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream)) << name;
}
} // namespace test
