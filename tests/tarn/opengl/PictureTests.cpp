/*
 * Draws each kind of plot with OpenGL and in software, compares the two pictures and then probes
 * single pixels. A test puts components on a canvas, feeds them data in a function that runs on
 * each frame, and mostly lets drawBothWays take the pictures. That function leaves the canvas in
 * software mode, so anything meant for OpenGL has to come before it. expectAlike shows that both
 * ways agree, while the probes show that what they agree on is right. The probed places follow
 * from the data and the size of each component.
 */
#include "lumio/lumio.h"
#include "tarn/opengl/plots/BackgroundGradient.h"
#include "tarn/opengl/plots/DataPlot.h"
#include "tarn/opengl/plots/Grid.h"
#include "tarn/opengl/plots/MeterPlot.h"
#include "tarn/opengl/plots/TextureComponent.h"
#include "tests/support/Pictures.h"
#include "tests/tarn/opengl/Canvas.h"

namespace tarn
{
namespace
{
using namespace juce::gl;
using namespace juce::Colours;
using test::shows;
using FillType = DataPlot::FillType;
using Values = std::vector<float>;

// Puts -60 at the bottom and 0 at the top, whereas the values of a plain Axis() run downwards. At
// a height of 120, -15 lies at row 30 and -45 at row 90.
const Axis levelAxis ({ -60.0f, 0.0f }, Axis::Scale::linear, true);

juce::ColourGradient plain (juce::Colour colour)
{
    return juce::ColourGradient::vertical (colour, 0.0f, colour, 1.0f);
}

/** Whether each channel lies within what the other picture has around that place. That forgives an edge which only one
   of the two has smoothed, and nothing else. */
bool isExplainedBy (const juce::Image& other, juce::Colour colour, int x, int y)
{
    constexpr int tolerance = 12;

    // The channels are compared one by one, so a colour passes when each of its parts occurs
    // nearby, even if no single neighbour has them all.
    for (const auto channel : { &juce::Colour::getRed, &juce::Colour::getGreen, &juce::Colour::getBlue })
    {
        // Set the wrong way round, so that the first neighbour replaces both.
        int lowest = 255, highest = 0;

        for (int i = 0; i < 9; ++i)
        {
            // The index walks through the 3 by 3 square around the place: 0 is the top left, 4 the
            // place itself, 8 the bottom right. Beyond the border an image returns transparent
            // black, so there the range reaches down to 0.
            const int value = (other.getPixelAt (x - 1 + i % 3, y - 1 + i / 3).*channel)();
            lowest = std::min (lowest, value);
            highest = std::max (highest, value);
        }

        // Where the other picture is a flat 100, values from 88 to 112 pass. Across an edge from 0
        // to 255 anything does.
        if ((colour.*channel)() < lowest - tolerance || (colour.*channel)() > highest + tolerance)
            return false;
    }

    return true;
}

/** Takes the picture with OpenGL and then in software, and leaves both for a person to see. */
std::array<juce::Image, 2> drawBothWays (test::Canvas& canvas, const juce::String& name)
{
    // The picture has to come first: canvas.isOpenGLEnabled() then tells whether OpenGL really
    // drew it, or whether the renderer had fallen back to software.
    const auto withOpenGL = canvas.takePicture();
    EXPECT_TRUE (canvas.isOpenGLEnabled());
    canvas.setOpenGLEnabled (false);
    const auto inSoftware = canvas.takePicture();

    juce::Image both (juce::Image::ARGB, canvas.getWidth(), 2 * canvas.getHeight() + 4, true);
    {
        juce::Graphics g (both);
        g.drawImageAt (withOpenGL, 0, 0);
        g.drawImageAt (inSoftware, 0, canvas.getHeight() + 4);
    }
    test::savePicture (both, "opengl-" + name);

    return { withOpenGL, inSoftware };
}

// Looks both ways, because one way alone would miss things. If only the first picture has a thin
// line, the background of the second is still found beside that line, but the colour of the line
// is found nowhere in the second. A pixel that fails both ways counts once.
void expectAlike (const std::array<juce::Image, 2>& pictures, int strayPixelsAllowed = 0)
{
    const auto& [a, b] = pictures;
    int numStray = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            numStray +=
                ! isExplainedBy (a, b.getPixelAt (x, y), x, y) || ! isExplainedBy (b, a.getPixelAt (x, y), x, y);

    EXPECT_LE (numStray, strayPixelsAllowed);
}

TEST (Pictures, ASpectrumHasFullScaleAtTheTopAndMeetsItsGrid)
{
    test::Canvas canvas (300, 120);
    // The lines at 0 and 1 lie on the borders and must be moved inwards to keep their full width
    // of two pixels. The one at 0.25 covers columns 74 and 75.
    Grid grid (Axis(), levelAxis, Values { 0.0f, 0.25f, 1.0f }, Values { -15.0f }, blue, 2.0f);
    DataPlot plot ({ .lineThickness = 4.0f,
                     .lineColour = red,
                     .fillGradient = plain (green),
                     .fillType = FillType::toBottom,
                     .yAxis = levelAxis });
    // The grid goes in first, so the plot covers it where the two meet.
    canvas.add (grid, canvas.getLocalBounds());
    canvas.add (plot, canvas.getLocalBounds());

    lumio::Array<float, 93, 96> x, y;

    for (size_t i = 0; i < x.size(); ++i)
    {
        x[i] = (float) i / 92.0f;
        // Three parts: a low level at row 90, a high one at row 30 exactly on the grid line, and a
        // wave between -23 and -7.
        y[i] = i < 30 ? -45.0f : -15.0f - 8.0f * (i < 60 ? 0.0f : std::sin ((float) (i - 60) / 4.0f));
    }

    canvas.onEachFrame ([&] { plot.drawData (x, y); });
    const auto pictures = drawBothWays (canvas, "spectrum");
    expectAlike (pictures, 4);

    for (const auto& picture : pictures)
    {
        // Column 50 belongs to the low part, so the grid line at row 30 is bare there. At column
        // 150 the curve runs along that line and hides it.
        EXPECT_TRUE (shows (picture, 50, 30, blue));
        EXPECT_TRUE (shows (picture, 150, 30, red));
        EXPECT_TRUE (shows (picture, 50, 90, red));
        // At column 50 row 60 lies above the curve, and at column 150 below it, where the fill
        // reaches down to the bottom.
        EXPECT_TRUE (shows (picture, 50, 60, black));
        EXPECT_TRUE (shows (picture, 150, 60, green));

        for (const int column : { 0, 1, 74, 75, 298, 299 })
            EXPECT_TRUE (shows (picture, column, 2, blue));
    }
}

TEST (Pictures, EachFillTypeCoversItsSideOfTheCurve)
{
    // The curve falls from the top left to the bottom right, and the second curve crosses it in the middle.
    const Values x { 0.1f, 0.5f, 0.9f }, y { 0.1f, 0.5f, 0.9f }, second { 0.9f, 0.5f, 0.1f };
    // In order: above the crossing, below it, two places between the curves on the left, one
    // between them on the right, and one to the left of where the curve starts at column 10.
    const std::array<juce::Point<int>, 6> probes {
        { { 50, 20 }, { 50, 80 }, { 20, 40 }, { 20, 60 }, { 80, 40 }, { 5, 50 } }
    };

    // Each character belongs to the probe with the same index, and a hash means filled. For
    // toCentre only the third is: at column 20 the curve is at row 20 and the centre at row 50, so
    // row 40 lies between them and row 60 doesn't.
    const std::vector<std::pair<FillType, std::string>> cases {
        { FillType::none, "......" },
        { FillType::toTop, "#...#." },
        { FillType::toBottom, ".###.." },
        { FillType::toCentre, "..#..." },
        { FillType::toSecondCurve, "..###." },
        { FillType::toSecondCurveAbove, "....#." },
        { FillType::toSecondCurveBelow, "..##.." },
        { FillType::toLeft, ".###.#" },
        { FillType::toRight, "#...#." },
    };

    test::Canvas canvas (100 * (int) cases.size(), 100);
    juce::OwnedArray<DataPlot> plots;

    for (const auto& [type, covered] : cases)
    {
        auto* plot =
            plots.add (new DataPlot ({ .lineThickness = 0.0f, .fillGradient = plain (orange), .fillType = type }));
        // The plot is already in the array here, hence the minus one: the third plot starts at
        // column 200.
        canvas.add (*plot, { 100 * (plots.size() - 1), 0, 100, 100 });
    }

    canvas.onEachFrame (
        [&]
        {
            // All of them get the second curve, and the types that don't fill towards it must take
            // no notice.
            for (auto* plot : plots)
                plot->drawData (x, y, second);
        });
    const auto pictures = drawBothWays (canvas, "fills");
    expectAlike (pictures, 12);

    for (const auto& picture : pictures)
        for (size_t i = 0; i < cases.size(); ++i)
            for (size_t p = 0; p < probes.size(); ++p)
                EXPECT_TRUE (shows (picture, 100 * (int) i + probes[p].x, probes[p].y,
                                    cases[i].second[p] == '#' ? orange : black));
}

TEST (Pictures, LinesKeepTheirWidthThroughJointsAndSteps)
{
    test::Canvas canvas (800, 120);
    DataPlot mitred ({ .lineThickness = 10.0f });
    DataPlot bevelled ({ .lineThickness = 10.0f, .jointStyle = juce::PathStrokeType::beveled });
    DataPlot steps ({ .lineThickness = 10.0f, .drawAsSteps = true });
    DataPlot backwards ({ .lineThickness = 10.0f, .xAxis = Axis().withInverted (true) });
    const std::array plots { &mitred, &bevelled, &steps, &backwards };

    for (size_t i = 0; i < plots.size(); ++i)
        canvas.add (*plots[i], { 200 * (int) i, 0, 200, 120 });

    // The third point is the sharp one: it lands at (70, 90) in each plot of 200 by 120 that isn't
    // inverted, with both neighbours above it.
    const Values x { 0.05f, 0.2f, 0.35f, 0.5f, 0.65f, 0.8f, 0.95f }, y { 0.25f, 0.5f, 0.75f, 0.4f, 0.75f, 0.75f, 0.5f };
    canvas.onEachFrame (
        [&]
        {
            for (auto* plot : plots)
                plot->drawData (x, y);
        });

    const auto pictures = drawBothWays (canvas, "joints");
    expectAlike (pictures, 12);

    for (const auto& picture : pictures)
    {
        // The mitred corner reaches down to about row 97, while a bevel cuts it off at about row
        // 93. Row 94 therefore tells the two apart.
        EXPECT_TRUE (shows (picture, 70, 94, white));
        EXPECT_TRUE (shows (picture, 270, 94, black));
        // With steps the line is level at row 90 here and 10 pixels thick, so it covers rows 85 to
        // 94.
        EXPECT_TRUE (shows (picture, 473, 93, white));
        // Column 70 is mirrored to 199 - 70 = 129 of the last plot. The points now run from right
        // to left, and the corner must still be mitred on its outer side.
        EXPECT_TRUE (shows (picture, 729, 94, white));
    }
}

TEST (Pictures, EmptyAndBrokenDataDrawNothing)
{
    test::Canvas canvas (200, 60);
    DataPlot emptied (
        { .fillGradient = plain (red), .fillType = FillType::toTop, .jointStyle = juce::PathStrokeType::beveled });
    DataPlot silent (
        { .lineThickness = 0.0f, .fillGradient = plain (red), .fillType = FillType::toBottom, .yAxis = levelAxis });
    BackgroundGradient withoutStops { juce::ColourGradient() };
    // A size that no image can have, in both directions.
    TextureComponent withoutPixels (0, -1, GL_NEAREST, GL_REPEAT);
    BarPlot bar ({ .colour = red });

    for (auto* component :
         std::initializer_list<juce::Component*> { &emptied, &silent, &withoutStops, &withoutPixels, &bar })
        canvas.add (*component, canvas.getLocalBounds());

    // A value that is no number must not become a bar, and the index 3 in the next call lies just
    // outside a set of three.
    bar.setValue (NAN);
    bar.setValue (1.0f, red, 3, 3);

    canvas.onEachFrame (
        [&]
        {
            // This would draw a line and a fill. The calls after it, one with a value missing and
            // one with no data at all, must leave nothing of them.
            emptied.drawData (Values { 0.0f, 1.0f }, Values { 0.5f, 0.5f });
            emptied.drawData (Values { 0.0f, 1.0f }, Values { 0.5f });
            emptied.drawData (Values(), Values());
            // With the fill going to the bottom, each of these values has to end up at the bottom
            // too, which leaves the fill without any height.
            silent.drawData (Values { 0.0f, 0.5f, 1.0f }, Values { -INFINITY, NAN, -1.0e30f });
        });

    // The assertion stops at the first wrong pixel, where an expectation could print 12000
    // messages.
    for (const auto& picture : drawBothWays (canvas, "nothing"))
        for (int i = 0; i < 200 * 60; ++i)
            ASSERT_TRUE (shows (picture, i % 200, i / 200, black));
}

TEST (Pictures, GradientsRunUpwardsAndMayHaveHardEdges)
{
    test::Canvas canvas (300, 100);
    BackgroundGradient smooth (white, black), hardEdged (red, red);
    DataPlot linear ({ .lineThickness = 0.0f,
                       .fillGradient = Gradient::vertical (black, 0.0f, white, 1.0f, false),
                       .fillType = FillType::toBottom });
    canvas.add (smooth, { 0, 0, 100, 100 });
    canvas.add (hardEdged, { 100, 0, 100, 100 });
    canvas.add (linear, { 200, 0, 100, 100 });
    // Zero is the top of a plain axis, so the fill covers the whole plot and shows the gradient at
    // its full length.
    canvas.onEachFrame ([&] { linear.drawData (Values { 0.0f, 1.0f }, Values { 0.0f, 0.0f }); });
    // Lets the first gradients be drawn, so that the new one replaces stops already in use and
    // also changes their number from two to four.
    canvas.waitForFrames (3);

    auto stops = juce::ColourGradient::horizontal (red, 0.0f, blue, 1.0f);
    // Two stops at the same position make the edge. The order counts: red ends there and blue
    // begins.
    stops.addColour (0.5, red);
    stops.addColour (0.5, blue);
    hardEdged.setGradient (stops);

    const auto pictures = drawBothWays (canvas, "gradients");

    // Only the smooth gradient has a form of its own in software.
    const juce::Rectangle withoutSmoothing (100, 0, 200, 100);
    expectAlike ({ pictures[0].getClippedImage (withoutSmoothing), pictures[1].getClippedImage (withoutSmoothing) });

    for (const auto& picture : pictures)
    {
        EXPECT_TRUE (shows (picture, 50, 0, white));
        EXPECT_TRUE (shows (picture, 50, 99, black));
        // The edge lies at column 150, and the probes keep three pixels away from it on either
        // side.
        EXPECT_TRUE (shows (picture, 147, 50, red));
        EXPECT_TRUE (shows (picture, 153, 50, blue));
        // Row 75 is a quarter of the way up from black at the bottom, so a linear gradient gives a
        // grey of 0.25.
        EXPECT_TRUE (shows (picture, 250, 75, juce::Colour::greyLevel (0.25f)));
    }

    // The same quarter goes through the smoothstep curve of the shader, t * t * (3 - 2 * t), and
    // comes out as about 0.16.
    EXPECT_TRUE (shows (pictures[0], 50, 75, juce::Colour::greyLevel (0.25f * 0.25f * (3.0f - 2.0f * 0.25f))));
}

TEST (Pictures, BarsGrowFromTheirEdgeAndCarryTheirHead)
{
    using enum BarPlot::Orientation;
    test::Canvas canvas (700, 100);
    juce::OwnedArray<BarPlot> bars;

    for (const auto orientation : { upwards, downwards, leftwards, rightwards })
    {
        // The head is centred on the value. In the upward bar 0.25 lies at row 75, so a head of 10
        // pixels covers rows 70 to 79 and the body begins at row 80.
        auto* bar = bars.add (new BarPlot ({ .colour = green, .orientation = orientation, .headSize = 0.1f }));
        bar->setValue (0.25f);
        bar->setHeadColour (yellow);
        canvas.add (*bar, { 110 * (bars.size() - 1), 0, 100, 100 });
    }

    // Two gaps of 5 pixels leave 30 for each of three bars. In reverse order the bar with index 2
    // comes first, at columns 440 to 469, and index 0 starts at column 510.
    BarPlot several ({ .spacing = 0.05f, .reversed = true });
    canvas.add (several, { 440, 0, 100, 100 });
    several.setValue (0.9f, red, 0, 3);
    several.setValue (0.3f, blue, 2, 3);

    MeterPlot meter ({ .colour = red }, { .gradient = plain (grey) }, { .colour = white });
    canvas.add (meter, { 560, 0, 20, 100 });
    meter.setLevels (0.5f, 0.8f, 0.2f);
    // The changes below are thus made to a meter that has already been drawn.
    canvas.waitForFrames (3);
    meter.setGradientColour (0, 0, blue);
    meter.setGradientColour (0, 1, blue);
    meter.setGradientPosition (0, 1, 0.0); // Onto the other stop, which must survive it.
    meter.setGradientPosition (0, 0, 0.0);
    // The meter was given options for three bars, so 7 belongs to none of them.
    meter.setHeadColour (7, blue);

    const auto pictures = drawBothWays (canvas, "bars");
    expectAlike (pictures);

    // The last four look at the meter from top to bottom: nothing above 0.8, then the recoloured
    // bar, then red from 0.5 down, and white from 0.2 down. Where the bars overlap, the shorter
    // one shows.
    const std::vector<std::tuple<int, int, juce::Colour>> expected {
        { 50, 69, black },   { 50, 70, yellow }, { 50, 79, yellow },  { 50, 80, green },  { 160, 19, green },
        { 160, 29, yellow }, { 289, 50, black }, { 290, 50, yellow }, { 319, 50, green }, { 330, 50, green },
        { 359, 50, yellow }, { 469, 90, blue },  { 472, 90, black },  { 510, 15, red },   { 570, 10, black },
        { 570, 30, blue },   { 570, 60, red },   { 570, 90, white },
    };

    for (const auto& picture : pictures)
        for (const auto& [x, y, colour] : expected)
            EXPECT_TRUE (shows (picture, x, y, colour));
}

TEST (Pictures, ATextureIsUprightAndHalfTransparentWhiteIsHalfGrey)
{
    test::Canvas canvas (120, 90);
    TextureComponent texture (1, 1, GL_NEAREST, GL_CLAMP_TO_EDGE);
    canvas.add (texture, canvas.getLocalBounds());
    canvas.waitForFrames (3);

    // The image grows from one pixel to 4 by 3 after it has been drawn, so the texture has to
    // follow. Each pixel then covers 30 by 30 on the canvas, and the probes sit in the middle of
    // the two that were set.
    texture.getImage().setSize (4, 3);
    texture.getImage().setPixel (0, 0, red);
    // Separates the two changes: the second one alters a single pixel of a texture that is already
    // in use.
    canvas.waitForFrames (3);
    texture.getImage().setPixel (3, 2, white.withAlpha (0.5f));

    const auto pictures = drawBothWays (canvas, "texture");
    expectAlike (pictures);

    for (const auto& picture : pictures)
    {
        EXPECT_TRUE (shows (picture, 15, 15, red));
        EXPECT_TRUE (shows (picture, 105, 75, juce::Colour::greyLevel (0.5f)));
    }
}

TEST (Pictures, AnAlphaMaskIsReadFromARingBuffer)
{
    test::Canvas canvas (90, 90);
    BackgroundGradient masked (white, white);
    masked.setAlphaBlend (true);
    canvas.add (masked, canvas.getLocalBounds());

    const Values ring { 0.0f, 1.0f, 0.5f };
    // Reading starts at index 1 and wraps round, which gives 1, 0.5 and 0 for three bands of 30
    // pixels.
    masked.setVerticalAlphaBlendValues (ring, 1);
    const auto down = canvas.takePicture();
    // Has to replace the vertical mask and not add to it. At row 45 that mask has a level of 0.5,
    // so together they would halve the values expected below.
    masked.setHorizontalAlphaBlendValues (ring, 1);
    const auto across = canvas.takePicture();

    for (const auto& [position, level] : { std::pair { 15, 1.0f }, { 45, 0.5f }, { 75, 0.0f } })
    {
        EXPECT_TRUE (shows (down, 45, position, juce::Colour::greyLevel (level)));
        EXPECT_TRUE (shows (across, position, 45, juce::Colour::greyLevel (level)));
    }
}

TEST (Pictures, AGridFirstSizedAfterOpenGLStartedStillDraws)
{
    test::Canvas canvas (100, 50);
    Grid grid (Axis(), Axis(), Values { 0.25f }, {}, white, 2.0f);
    canvas.addAndMakeVisible (grid);
    canvas.waitForFrames (3);
    // The grid has no size yet, but must already be in the hands of OpenGL for the rest to mean
    // anything.
    ASSERT_TRUE (grid.isDrawnByOpenGL());

    grid.setBounds (canvas.getLocalBounds());
    EXPECT_TRUE (shows (canvas.takePicture(), 25, 25, white));

    // Moves the line from 0.25 to 0.75 of the width, without any change of size that could prompt
    // the grid to work it out afresh.
    grid.setXAxis (Axis().withInverted (true));
    EXPECT_TRUE (shows (canvas.takePicture(), 75, 25, white));
}
} // namespace
} // namespace tarn
