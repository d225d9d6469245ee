/*
 * Checks the parts of the OpenGL code that need no window or context: the text of shaders, the
 * values of grid lines, the pixels of a texture image and the detection of the frame rate. Each
 * test passes plain values in and compares the result exactly. Nothing is drawn, and time is made
 * up where it matters.
 */
#include "tarn/opengl/FPSDetector.h"
#include "tarn/opengl/plots/Grid.h"

#include <gmock/gmock.h>

namespace tarn
{
namespace
{
using testing::ElementsAre;
using testing::IsEmpty;

TEST (ShaderCode, TakesOnlyTheMajorAndMinorVersionFromTheDriver)
{
    // Drivers may put text of their own before or after the number. The header joins major and
    // minor and drops the rest, so 1.50 gives 150 and 3.30.9 gives 330.
    for (const auto& [text, header] : { std::pair { "1.50 - Build 9.17.10", "#version 150\n" },
                                        { "4.60 NVIDIA", "#version 460\n" },
                                        { "4.1", "#version 410\n" },
                                        { "3.30.9", "#version 330\n" },
                                        { "OpenGL ES GLSL ES 3.20", "#version 320\n" } })
        EXPECT_EQ (gl::createVersionHeader (gl::parseLanguageVersion (text)), header) << text;
}

TEST (ShaderCode, IsTranslatedOnlyForNewerDrivers)
{
    OpenGL2DComponent component (juce::gl::GL_TRIANGLES);
    component.setAlphaBlend (true);

    const auto old = gl::parseLanguageVersion ("1.20");
    EXPECT_TRUE (
        component.createVertexShaderCode ("", old).contains ("varying vec2 posNorm;\nattribute vec2 position;"));
    EXPECT_TRUE (component.createFragmentShaderCode ("", old).contains ("texture2D (alphaBlendUni, posNorm).a;"));

    // From GLSL 1.30 on, in and out take the place of attribute and varying. A version line has to
    // come before all other code, so the declaration of fragColor must follow the header that is
    // passed in.
    EXPECT_TRUE (component.createVertexShaderCode ("", 1.3).contains ("out vec2 posNorm;\nin vec2 position;"));
    EXPECT_TRUE (
        component.createFragmentShaderCode ("#version 130\n", 1.3).startsWith ("#version 130\nout  vec4 fragColor;\n"));
}

TEST (ShaderCode, WritesNumbersAndColourStops)
{
    // Channels are divided by 255: 0x33 is 51, which gives 0.2, and the alpha 0x80 is 128, which
    // gives 0.5020.
    EXPECT_EQ (gl::colourToVec4 (juce::Colour (0x80ff0033)), "vec4(1.0000,0.0000,0.2000,0.5020)");
    EXPECT_EQ (gl::createConstantDeclaration ("radius", 0.48f), "const float radius = 0.48;\n");

    const auto code = gl::createColourStopCode (juce::ColourGradient::vertical ({}, 0.0f, {}, 1.0f), "y");
    EXPECT_EQ (code[0], "vec4 inputColour;\nuniform vec4 colour_0;\nuniform vec4 colour_1;\n");
    EXPECT_EQ (code[1], "    inputColour = colour_0;\n"
                        "    inputColour = mix (inputColour, colour_1, smoothstep (0.0000, 1.0000, y));\n");
}

TEST (Grid, ListsValuesUpToTheEndOfARange)
{
    // The list goes on until a value reaches the end: 0.75 is still short of 0.9, so 1.0 is added
    // too.
    EXPECT_THAT (Grid::createLinearValues ({ 0.0f, 0.9f }, 0.25f), ElementsAre (0.0f, 0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_THAT (Grid::createEvenlySpacedValues (Axis().withInverted (true), 3), ElementsAre (1.0f, 0.5f, 0.0f));

    // The step grows with the decade: tens up to 100, then hundreds, then thousands. The start of
    // 76 is no multiple of ten, so the first value is 80.
    EXPECT_THAT (Grid::createLogarithmicValues ({ 76.0f, 20000.0f }, 10.0f),
                 ElementsAre (80, 90, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 2000, 3000, 4000, 5000, 6000,
                              7000, 8000, 9000, 10000, 20000));
}

TEST (Grid, ListsNothingForStepsThatNeverArrive)
{
    // The step of 1.0e-9 is positive, but too small to change 1.0f when it is added, so counting
    // up with it would never reach the end.
    for (const auto step : { 0.0f, -1.0f, 1.0e-9f, NAN })
        EXPECT_THAT (Grid::createLinearValues ({ 1.0f, 2.0f }, step), IsEmpty()) << step;

    // A start of zero or below can't be multiplied up to the end, and a base of 1 or 0 never gets
    // any larger.
    for (const auto& [start, base] : { std::pair { 0.0f, 10.0f }, { -20.0f, 10.0f }, { 20.0f, 1.0f }, { 20.0f, 0.0f } })
        EXPECT_THAT (Grid::createLogarithmicValues ({ start, 100.0f }, base), IsEmpty()) << start << ", " << base;
}

TEST (TextureImage, ScrollsWithoutFading)
{
    TextureImage image;
    // Three columns of two rows, with the one opaque pixel at (1, 1). Shifting left and then up
    // brings that pixel to (0, 0), while the coloured one wraps round to (2, 1).
    image.setAlphaData ({ { 0.0f, 0.0f }, { 0.0f, 1.0f }, { 0.0f, 0.0f } });
    image.setPixel (0, 0, juce::Colour (0x40c08040));
    const auto colour = image.getPixel (0, 0);

    EXPECT_EQ (image.shiftColumnsLeft(), 2);
    EXPECT_EQ (image.shiftRowsUp(), 1);
    EXPECT_EQ (image.getPixel (2, 1), colour);
    EXPECT_EQ (image.getPixel (0, 0), juce::Colours::black);

    image.shiftColumnsRight();
    image.shiftRowsDown();
    EXPECT_EQ (image.getPixel (0, 0), colour);
    EXPECT_EQ (image.getPixel (-1, 0), juce::Colours::transparentBlack);
}

TEST (FPSDetector, ReportsTheNearestCommonRateAfterTenSteadyFrames)
{
    struct Reports : FPSDetector::Listener
    {
        void frameRateChanged (float rate) override { rates.push_back (rate); }
        std::vector<float> rates;
    } reports;

    FPSDetector detector;
    // The test moves this time on by itself, so it neither sleeps nor depends on the speed of the
    // machine.
    FPSDetector::Clock::time_point now;
    detector.reset (now);
    detector.addListener (&reports);

    const auto run = [&] (int repeats, std::initializer_list<int> frameTimesInMicroseconds)
    {
        for (int i = 0; i < repeats; ++i)
            for (const auto time : frameTimesInMicroseconds)
                detector.update (now += std::chrono::microseconds (time));

        return std::exchange (reports.rates, {});
    };

    EXPECT_THAT (run (20, { 20'000 }), IsEmpty());
    // These frames alternate between about 60 and 58 per second, which doesn't count as steady.
    EXPECT_THAT (run (20, { 16'600, 17'200 }), IsEmpty());
    // 6.94 ms makes 144.1 frames per second. Nine such frames are one too few, and the tenth
    // brings the report.
    EXPECT_THAT (run (9, { 6'940 }), IsEmpty());
    EXPECT_THAT (run (1, { 6'940 }), ElementsAre (144.0f));
    // 9.1 ms makes 109.9 frames per second, reported as 100, and once only although twenty frames
    // pass.
    EXPECT_THAT (run (20, { 9'100 }), ElementsAre (100.0f));
    // Times beyond any real display still end in a common rate: no time at all gives 240, and a
    // whole second gives 50.
    EXPECT_THAT (run (10, { 0 }), ElementsAre (240.0f));
    EXPECT_THAT (run (10, { 1'000'000 }), ElementsAre (50.0f));
}
} // namespace
} // namespace tarn
