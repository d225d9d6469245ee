#include "tarn/gui/meters/MeterLevel.h"
#include "tarn/gui/meters/MeterLevelDragImage.h"
#include "tarn/gui/meters/MeterLevelSmall.h"
#include "tests/tarn/gui/widgets/WidgetFixture.h"

#include <limits>

namespace
{
namespace Colours = juce::Colours;
using Marker = tarn::MeterLevelDragImage;
using MeterTest = test::WidgetFixture;

constexpr auto infinity = std::numeric_limits<float>::infinity();
constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();

/** The rows of one column that are not black. */
juce::Range<int> getLitRows (juce::Component& meter, int x)
{
    const auto image = meter.createComponentSnapshot (meter.getLocalBounds());
    juce::Rectangle<int> lit;

    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt (x, y).getBrightness() > 0.45f)
            lit = lit.getUnion ({ x, y, 1, 1 });

    return lit.getVerticalRange();
}

TEST_F (MeterTest, ABarRisesWithItsOwnLevel)
{
    tarn::MeterBar bars (2, Colours::black, Colours::lime, Colours::yellow, Colours::red, 0.2f, 0.95f);
    window.add (bars, { 50, 200 });

    for (const auto& [level, height] : { std::pair { -30.0f, 100 },
                                         { -infinity, 0 },
                                         { -15.0f, 150 },
                                         { notANumber, 0 },
                                         { -1.0f, 197 },
                                         { -60.0f, 0 },
                                         { 2.0f, 200 },
                                         { infinity, 200 } })
    {
        bars.setLevel (1, level, 60, true);
        EXPECT_EQ (getLitRows (bars, 30).getLength(), height) << level;
        EXPECT_TRUE (getLitRows (bars, 29).isEmpty() && getLitRows (bars, 10).isEmpty());
    }
}

TEST_F (MeterTest, AClipStripStaysLitUntilItIsClicked)
{
    tarn::MeterLevel meter (1, 10, 6, Colours::black, Colours::lime, Colours::yellow, Colours::red, {}, 0.05f, 0.1f,
                            0.0f, 0.05f);
    window.add (meter, { 60, 200 });

    meter.setLevel (0, -0.5f, false);
    meter.setLevel (0, -60.0f, true);
    EXPECT_EQ (getLitRows (meter, 5), juce::Range (0, 10));
    EXPECT_EQ (window.getColourAt ({ meter, { 5, 5 } }), Colours::red);

    window.click ({ meter, { 5, 100 } });
    meter.setLevel (0, -30.0f, true);
    EXPECT_EQ (getLitRows (meter, 5), juce::Range (100, 200));

    const auto labelWidth = juce::Font (10.0f).getStringWidth ("-54");
    meter.setLabelPosition (tarn::MeterLevel::LabelPosition::left);
    EXPECT_EQ (meter.getChildComponent (0)->getBounds(), meter.getLocalBounds().withTrimmedLeft (labelWidth + 6));
    EXPECT_FLOAT_EQ (meter.getMeterX(), (float) labelWidth + 6.0f);
}

TEST_F (MeterTest, TheSmallMeterDrawsUpOrDownFromItsCentreWhileActive)
{
    tarn::MeterLevelSmall meter;
    meter.setBackgroundColour (Colours::black);
    window.add (meter, { 10, 50 });

    meter.setLevel (2.0f);
    EXPECT_TRUE (getLitRows (meter, 5).isEmpty());

    meter.setActive (true);

    for (const auto& [level, rows] : { std::pair { 2.0f, juce::Range (15, 25) },
                                       { -1.0f, { 25, 30 } },
                                       { -infinity, { 25, 50 } },
                                       { notANumber, {} } })
    {
        meter.setLevel (level);
        EXPECT_EQ (getLitRows (meter, 5), rows) << level;
    }
}

TEST_F (MeterTest, TheMarkerAndItsValueFollowEachOther)
{
    juce::Component track;
    Marker marker (60.0f, Colours::teal, Marker::HandleSide::right);
    window.add (track, { 0, 100, 40, 200 });
    track.addAndMakeVisible (marker);
    marker.setSize (40, 20);

    window.drag (marker, 15, 300);
    EXPECT_EQ (marker.getValueObject(), -60.0);
    EXPECT_EQ (marker.getPosition(), juce::Point (0, 180));

    window.drag ({ marker, { 35, 10 } }, 0, -177);
    EXPECT_EQ (marker.getValueObject(), -1.0);

    for (const auto& [level, y] : { std::pair { -30.0f, 90 }, { -infinity, 180 }, { 0.0f, 0 }, { notANumber, 180 } })
    {
        marker.getValueObject() = level;
        test::deliverPendingMessages();
        EXPECT_EQ (marker.getY(), y) << level;
    }

    marker.setValueDb (-20.0f);
    track.setSize (40, 20);
    marker.setTopLeftPosition (0, 0);
    window.drag (marker, 0, 10);
    EXPECT_EQ (marker.getValueObject(), -20.0);

    // The mouse has been here, so it is drawn at full brightness.
    EXPECT_EQ (window.getColourAt ({ marker, { 34, 10 } }), Colours::cyan);
}
} // namespace
