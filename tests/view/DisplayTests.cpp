/*
 * Checks the display side piece by piece: the smoothing of plot data, the drawing of the meter and
 * the knob, the button colours and the embedded images. Plot frames are pushed through the
 * processor's stream and read back after a counted number of ticks made by hand, so the rise, hold
 * and fall have exact values. Drawing is checked by rendering a component and reading the opacity
 * of single pixels along an arc.
 */
#include "Common/dial/Dial.h"
#include "tests/view/EditorFixture.h"
#include "view/EditorResources.h"
#include "view/LookAndFeel_VellMirel.h"

namespace
{
using shared::StreamData;

/** A plot controller whose ticks the test makes itself. */
class PlotController : public testing::Test
{
protected:
    PlotController()
    {
        // Stopped so that time passes only in tick(). The stream is given its packet size before
        // the link is made.
        plots.stopTimer();
        processor.views.getStreamProducer().prepare (streamId, sizeof (StreamData::Packet));
        root.connectToProcessor (processor.entity);
    }

    void send (const StreamData& frame, std::size_t numValues = StreamData::numValues)
    {
        // The pushed bytes are a view of this local array, so it has to live until the push
        // returns. A smaller count sends only the beginning of the packet.
        const auto packet = frame.toPacket();
        processor.views.getStreamProducer().push (streamId, std::as_bytes (std::span (packet).first (numValues)));
    }

    view::PlotController::DisplayData tick (int numTicks = 1)
    {
        for (int i = 0; i < numTicks; ++i)
            plots.timerCallback();

        return plots.getDisplayData();
    }

    static constexpr auto streamId = vexa::auto_generated::streams::plotStream.id;
    test::TestProcessor processor;
    vexa::TopLevelViewComponent root { processor.makeViewEntity() };
    view::PlotController plots { root };
};

TEST_F (PlotController, RisesQuicklyHoldsForTenTicksAndFallsSlowly)
{
    StreamData frame { .outputLevel = -20.0f, .gainReduction = 10.0f };
    frame.inputBands[7] = -10.0f;
    frame.outputBands[7] = -20.0f;
    send (frame);

    const auto first = tick();
    // A rise covers 85 percent of the way in one tick: from -60 towards -20 gives -60 + 0.85 * 40
    // = -26. Likewise 0.85 * 10 = 8.5 and -60 + 0.85 * 50 = -17.5.
    EXPECT_FLOAT_EQ (first.outputLevel, -26.0f);
    EXPECT_FLOAT_EQ (first.gainReduction, 8.5f);
    EXPECT_FLOAT_EQ (first.inputBands[7], -17.5f);
    EXPECT_FLOAT_EQ (first.sidechainBands[7], -60.0f);

    // The band's reduction is its input less its output, -10 - (-20) = 10. Ten ticks without a new
    // frame still hold it.
    EXPECT_NEAR (tick (10).reductionBands[7], 10.0f, 1e-3f);

    // On the eleventh tick the fall begins: 0.3 for the overall reduction and twice that for the
    // band.
    const auto falling = tick();
    EXPECT_NEAR (falling.gainReduction, 9.7f, 1e-3f);
    EXPECT_NEAR (falling.reductionBands[7], 9.4f, 1e-3f);

    // Compared exactly, because the value has to land on zero and not merely come near it.
    EXPECT_EQ (tick (400).gainReduction, 0.0f) << "A display that never rests is repainted for ever";
}

TEST_F (PlotController, TakesWhatIsNotFiniteForSilence)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN(), infinity = std::numeric_limits<float>::infinity();

    StreamData frame { .outputLevel = nan, .gainReduction = infinity };
    frame.inputBands.fill (-10.0f);
    frame.sidechainBands.fill (infinity);
    frame.outputBands.fill (nan);
    send (frame);

    // Levels that are not finite count as -60 and the overall reduction as 0. The finite input
    // less a silent output would be a reduction of 50, but the band shows none.
    const auto shown = tick (10);
    EXPECT_FLOAT_EQ (shown.outputLevel, -60.0f);
    EXPECT_EQ (shown.gainReduction, 0.0f);
    EXPECT_FLOAT_EQ (shown.sidechainBands[3], -60.0f);
    EXPECT_FLOAT_EQ (shown.outputBands[3], -60.0f);
    EXPECT_NEAR (shown.reductionBands[3], 0.0f, 1e-3f);
}

TEST_F (PlotController, APacketOfAnotherSizeIsAnEmptyRead)
{
    send ({ .gainReduction = 10.0f });
    tick();

    constexpr std::size_t numValues = 100;
    // Prepares the stream for 100 values, so the next packet is complete for the stream but has
    // the wrong size for the plot.
    processor.views.getStreamProducer().prepare (streamId, numValues * sizeof (float));
    send ({ .gainReduction = 20.0f }, numValues);

    // The 20 is never shown, and the hold of the first frame runs out on time, as if nothing had
    // arrived.
    EXPECT_NEAR (tick (10).gainReduction, 10.0f, 1e-3f);
    EXPECT_NEAR (tick().gainReduction, 9.7f, 1e-3f);
}

//==============================================================================
/** How opaque a square component is at a proportion of the dial's travel, some pixels from its centre. */
float alphaAt (juce::Component& component, float proportion, float radius)
{
    // The same conversion from turns to JUCE's angle as for the knob's ring in the editor tests.
    const auto angle = juce::MathConstants<float>::twoPi * (Common::dial::toTurns (proportion) + 0.5f);
    const auto point =
        component.getLocalBounds().getCentre().toFloat().getPointOnCircumference (radius, angle).roundToInt();
    return component.createComponentSnapshot (component.getLocalBounds()).getPixelAt (point.x, point.y).getFloatAlpha();
}

TEST (CircularMeter, FillsItsArcInItsDirectionWithItsOpacity)
{
    using Direction = Common::CircularMeter::Direction;

    for (const auto direction : { Direction::clockwise, Direction::counterClockwise })
    {
        Common::CircularMeter meter (tarn::Axis (juce::Range (0.0f, 24.0f)), juce::Colours::white, direction);
        // Opacity equals position, so the alpha read from a pixel also tells which position was
        // drawn there.
        meter.setAlphaFunction ([] (float position) { return position; });
        meter.setSize (400, 400);

        // The counter-clockwise meter starts at the other end of the dial, so its positions are
        // mirrored before looking.
        const auto alphaAlongArc = [&] (float position)
        { return alphaAt (meter, direction == Direction::clockwise ? position : 1.0f - position, 189.0f); };

        // 12 on an axis of 0 to 24 fills half: just before 0.5 is drawn and just after it is
        // clear.
        meter.draw (12.0f);
        EXPECT_NEAR (alphaAlongArc (0.2f), 0.2f, 0.02f);
        EXPECT_NEAR (alphaAlongArc (0.49f), 0.49f, 0.02f);
        EXPECT_EQ (alphaAlongArc (0.51f), 0.0f);

        // Values beyond the axis fill the whole arc but do not run past its end; values below it
        // draw nothing.
        meter.draw (100.0f);
        EXPECT_NEAR (alphaAlongArc (0.99f), 0.99f, 0.02f);
        EXPECT_EQ (alphaAlongArc (1.01f), 0.0f);

        meter.draw (-1.0f);
        EXPECT_EQ (alphaAlongArc (0.1f), 0.0f);
    }
}

TEST (HugeKnob, MovesInTwoFramesAndGrowsItsProgressFromZero)
{
    Common::HugeKnob knob ("knob", juce::Colours::grey);
    knob.setRange (0.0, 1.0);
    knob.setValue (0.2, juce::sendNotificationSync);
    knob.setRingGradient (juce::ColourGradient::horizontal (juce::Colours::red, 0.0f, juce::Colours::blue, 100.0f));

    const auto nextFrame = [&]
    {
        knob.updateAnimation();
        return knob.getDisplayedProportion();
    };

    knob.setValue (0.6, juce::sendNotificationSync);
    // The first frame goes half of the way, (0.2 + 0.6) / 2 = 0.4, and the second arrives.
    EXPECT_FLOAT_EQ (nextFrame(), 0.4f);
    EXPECT_FLOAT_EQ (nextFrame(), 0.6f);

    knob.setSize (200, 200);
    // The ring is opaque at radius 95 and has ended by 88. The handle lies further in and is at
    // the current value.
    EXPECT_EQ (alphaAt (knob, 0.3f, 95.0f), 1.0f);
    EXPECT_EQ (alphaAt (knob, 0.3f, 88.0f), 0.0f);
    EXPECT_GT (alphaAt (knob, 0.6f, 80.0f), 0.5f) << "The handle";

    knob.setProgress (0.3f);
    knob.setShowingProgress (true);
    // Progress starts from zero and not from the shown 0.6, so half of the way to 0.3 is 0.15. The
    // handle disappears meanwhile.
    EXPECT_FLOAT_EQ (nextFrame(), 0.15f);
    EXPECT_FLOAT_EQ (nextFrame(), 0.3f);
    EXPECT_EQ (alphaAt (knob, 0.6f, 80.0f), 0.0f);
}

TEST (ProductLookAndFeel, ShadesPressedTextAndHoveredBackgrounds)
{
    view::LookAndFeel_VellMirel lookAndFeel;
    juce::TextButton button;
    // The look and feel is declared before the button that uses it, and so outlives it.
    button.setLookAndFeel (&lookAndFeel);

    EXPECT_EQ (lookAndFeel.getButtonTextColour (button, true, true).toString(), "ffc4c4c4");
    EXPECT_EQ (lookAndFeel.getButtonBackgroundColour (button, true, false).toString(), "ff2a2a2a");

    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (lookAndFeel.getButtonTextColour (button, true, true).toString(), "ff3a3a3a");
}

TEST (EditorResources, AreFoundByNameAndAreImages)
{
    using namespace view::EditorResources;
    int size = -1;

    for (const juce::String name : { "settings", "vMirel_logo", "korvala_logo", "info", "headphones" })
    {
        const auto* data = getNamedResource ((name + "_svg").toRawUTF8(), size);
        ASSERT_NE (data, nullptr) << name;
        // A zero byte follows the data and is not counted in the size.
        EXPECT_EQ (data[size], 0);
        EXPECT_FALSE (juce::Drawable::createFromImageData (data, (size_t) size)->getOutlineAsPath().isEmpty());
        EXPECT_EQ (getNamedResourceOriginalFilename ((name + "_svg").toRawUTF8()), name + ".svg");
    }

    EXPECT_EQ (getNamedResource (nullptr, size), nullptr);
    // An unknown name also resets the size, which still held that of the last image.
    EXPECT_EQ (size, 0);
    EXPECT_EQ (getNamedResourceOriginalFilename ("other_svg"), nullptr);
}
} // namespace
