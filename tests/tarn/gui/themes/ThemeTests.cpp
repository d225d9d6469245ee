/*
 * Compares the three theme versions by asking them directly for colours, fonts and layouts, and by
 * drawing into an image or the window and reading pixels back. The accent colour is shared by all
 * themes, so building one or changing its accent affects what a later check sees. Tests that draw
 * in the window give it each version's look-and-feel in turn, and the fixture takes it away again
 * before the themes are destroyed.
 */
#include "tarn/gui/dialogs/Popup.h"
#include "tarn/gui/sliders/ClickToggleSlider.h"
#include "tarn/gui/themes/KorvalaLookAndFeel_V3.h"
#include "tests/tarn/gui/themes/ThemeFixture.h"

namespace tarn
{
namespace
{
using juce::Colour;
using juce::Font;
using juce::Slider;
using namespace juce::Colours;
using Bounds = juce::Rectangle<int>;

class Themes : public test::ThemeFixture
{
protected:
    KorvalaLookAndFeel_V2 second;
    KorvalaLookAndFeel_V3 third;

    // Runs before second and third are destroyed. The window belongs to the base class and
    // outlives them, so it must not go on using either.
    ~Themes() override { window.setLookAndFeel (nullptr); }
};

TEST_F (Themes, ShareOneAccentThatFewerColoursFollowInEachVersion)
{
    // The plain theme is built first and sets 0xff5caa7f, as "another" shows at the end of this
    // test; a version built after it has left this value.
    EXPECT_EQ (KorvalaLookAndFeel::getAccentColour(), Colour (0xff5daa80));
    EXPECT_NE (theme.findColour (Slider::backgroundColourId), Colour (0xff5caa7f));

    for (const auto& [version, followers] :
         { std::pair<KorvalaLookAndFeel*, int> { &theme, 3 }, { &second, 2 }, { &third, 1 } })
    {
        version->setAccentColour (red);

        // The ids are ordered so that the first ones follow the accent. For the second version,
        // indexes 0 and 1 are below 2 and must turn red, while index 2, the slider's background,
        // must not.
        for (int i = 0; const int id :
                        std::initializer_list<int> { Slider::rotarySliderFillColourId,
                                                     juce::TextButton::buttonOnColourId, Slider::backgroundColourId })
            EXPECT_EQ (version->findColour (id) == red, i++ < followers) << followers;
    }

    const KorvalaLookAndFeel another;
    EXPECT_EQ (KorvalaLookAndFeel::getAccentColour(), Colour (0xff5caa7f));
    // Building another theme resets the shared accent, but not the colours that this theme has
    // already taken from it.
    EXPECT_EQ (theme.findColour (Slider::rotarySliderFillColourId), red);
}

TEST_F (Themes, GiveFontsThatCarryTheEmbeddedTypefaces)
{
    const auto regular = theme.getTypefaceForFont (Font()), bold = theme.getTypefaceForFont (Font().boldened());
    EXPECT_EQ (bold->getStyle(), "Bold");

    // Case does not matter, and an unknown name gives the regular typeface. In the next loop the
    // name alone selects bold, although the flags ask for italic.
    for (const auto* name : { "KORVALA", "Arial", "no such font" })
        EXPECT_EQ (theme.getFont (name, 10.0f, Font::plain).getTypefacePtr(), regular) << name;

    for (const auto* name : { "korvala bold", "KorvalaFontBold" })
        EXPECT_EQ (theme.getFont (name, 10.0f, Font::italic).getTypefacePtr(), bold) << name;

    juce::Label label;
    label.getProperties().set (style::fontName, "no such font");
    EXPECT_FALSE (second.getLabelFont (label).isBold());

    label.getProperties().set (style::fontNameFallback, "korvala");
    label.getProperties().set (style::styleFlags, Font::bold);
    EXPECT_EQ (second.getLabelFont (label).getTypefacePtr(), second.getTypefaceForFont (Font().boldened()));
}

// A text editor, a text layout and a caption draw their font themselves, so no look-and-feel is asked for its typeface.
TEST_F (Themes, LendTheirTypefaceToTheTextThatWidgetsDrawThemselves)
{
    // The test needs a machine on which a plain font finds no typeface of its own. With Arial
    // installed it stops here, as the comparisons below would then tell less.
    ASSERT_TRUE (Font ("Arial", 10.0f, Font::plain).getTypefacePtr()->getName().isEmpty()) << "Arial is installed";

    test::WidgetLookAndFeel framework;

    for (auto* lookAndFeel : std::initializer_list<juce::LookAndFeel*> { &theme, &second, &third, &framework })
    {
        window.setLookAndFeel (lookAndFeel);
        Popup popup ("rename");
        window.add (popup, window.getLocalBounds());

        const auto typeface = lookAndFeel->getTypefaceForFont (Font());
        const LookAndFeel::ComponentMethods methods (window);
        EXPECT_EQ (methods.getFontForId (LookAndFeel::large).getTypefacePtr(), typeface);
        EXPECT_EQ (methods.withOwnTypeface (Font (20.0f)).getTypefacePtr(), typeface);
        EXPECT_EQ (methods.withOwnTypeface (Font (20.0f)).getHeight(), 20.0f);
        EXPECT_EQ (popup.getTextEditor().getFont().getTypefacePtr(), typeface);
        // A font that asks for another family by name keeps that name.
        EXPECT_EQ (methods.withOwnTypeface (Font ("Tinos", 20.0f, Font::plain)).getTypefaceName(), "Tinos");
    }
}

TEST_F (Themes, TitleAWindowInTheirBoldTypeface)
{
    juce::DocumentWindow document ("Developer parameters and resources", black, 0, false);
    document.setColour (juce::DocumentWindow::textColourId, white);
    constexpr int width = 500, height = 30;

    for (auto* version : std::initializer_list<KorvalaLookAndFeel*> { &theme, &second, &third })
    {
        juce::Image bar (juce::Image::RGB, width, height, true);
        juce::Graphics g (bar);
        // The title starts at x = 10. The scan leaves right just past the last bright column, so
        // right - 10 is the width of the drawn text, to be compared with bold text 0.65 * 30 =
        // 19.5 pixels high. If nothing were drawn, right would stay 0 and the check would fail.
        version->drawDocumentWindowTitleBar (document, g, width, height, 10, width - 20, nullptr, true);

        int right = 0;

        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
                if (bar.getPixelAt (x, y).getBrightness() > 0.5f)
                    right = x + 1;

        const auto bold = Font (version->getTypefaceForFont (Font().boldened())).withHeight (0.65f * height);
        EXPECT_NEAR (right - 10, bold.getStringWidthFloat (document.getName()), 2.0f);
    }
}

TEST_F (Themes, LightUpAKnobsArcUnderTheMouse)
{
    Slider knob (Slider::RotaryVerticalDrag, Slider::NoTextBox);
    knob.setRange (-1.0, 1.0);
    knob.setValue (1.0);
    knob.setColour (Slider::rotarySliderFillColourId, blue);
    style::setColour (knob, style::hoverColour, red);
    window.add (knob, { 0, 0, 200, 200 });

    // The points mirror each other about x = 100. Zero is in the middle of the range, so at 1.0
    // the arc covers the right side only; an arc that began at the minimum would colour the left
    // as well.
    const juce::Point onLeft (43, 105), onRight (157, 105);

    for (auto* version : std::initializer_list<juce::LookAndFeel*> { &second, &third })
    {
        window.setLookAndFeel (version);
        // The round before left the mouse on the knob, which would show the hover colour.
        window.moveTo ({ 300, 300 });
        EXPECT_EQ (window.getColourAt ({ knob, onRight }), blue);
        EXPECT_NE (window.getColourAt ({ knob, onLeft }), blue);

        window.moveTo (knob);
        EXPECT_EQ (window.getColourAt ({ knob, onRight }), red);
    }

    // The mouse is still on the knob, but a disabled one shows a darker blue instead of the hover
    // red.
    knob.setEnabled (false);
    EXPECT_EQ (window.getColourAt ({ knob, onRight }), Colour (0, 0, 182));
}

TEST_F (Themes, ThirdGivesATextBoxHalfItsHeight)
{
    // A box of 60 by 20 is asked for and comes out 10 high. Beside the knob it is centred at (100
    // - 10) / 2 = 45, or kept 2 pixels from the edge: y = 2 at the top, 100 - 10 - 2 = 88 at the
    // bottom.
    const std::tuple<Slider::TextEntryBoxPosition, int, Bounds, Bounds> cases[] {
        { Slider::TextBoxBelow, 0, { 20, 88, 60, 10 }, { 0, 0, 100, 90 } },
        { Slider::TextBoxAbove, 0, { 20, 0, 60, 10 }, { 0, 10, 100, 90 } },
        { Slider::TextBoxLeft, 0, { 0, 45, 60, 10 }, { 60, 0, 40, 100 } },
        { Slider::TextBoxLeft, style::textBoxAtTop, { 0, 2, 60, 10 }, { 60, 0, 40, 100 } },
        { Slider::TextBoxRight, style::textBoxAtBottom, { 40, 88, 60, 10 }, { 0, 0, 40, 100 } },
    };

    for (const auto& [position, alignment, textBox, knob] : cases)
    {
        Slider slider (Slider::Rotary, position);
        slider.setTextBoxStyle (position, false, 60, 20);
        slider.getProperties().set (style::textBoxAlignment, alignment);
        slider.setSize (100, 100);

        EXPECT_EQ (third.getSliderLayout (slider).textBoxBounds, textBox);
        EXPECT_EQ (third.getSliderLayout (slider).sliderBounds, knob);
    }

    TextBoxSlider plain ("plain");
    ClickToggleSlider derived ("derived", 1.0);
    plain.setSize (100, 50);
    derived.setSize (100, 50);
    EXPECT_EQ (third.getSliderLayout (plain).textBoxBounds, Bounds (80, 40));
    EXPECT_NE (third.getSliderLayout (derived).textBoxBounds, Bounds (80, 40));
}

TEST_F (Themes, ShowTheValueOfAWideSlider)
{
    Slider slider (Slider::LinearHorizontal, Slider::NoTextBox);
    // A JUCE slider runs from 0 to 10 unless told otherwise, so 5 lies at x = 100, half of the
    // width.
    slider.setValue (5.0);
    window.add (slider, { 0, 0, 200, 30 });

    EXPECT_TRUE (test::getInkBounds (slider).contains (100, 15));
}

TEST_F (Themes, GiveMenuItemsAHeightEvenIfNoneIsAskedFor)
{
    // A standard height of 0 or less asks for none, and the item still gets 17 pixels. The width
    // stays 80 however long the text is.
    for (const auto& [standardHeight, expected] : { std::pair (20, 28), { 0, 17 }, { -1, 17 } })
    {
        int width = 80, height = 0;
        theme.getIdealPopupMenuItemSize ("A text that is much too long", false, standardHeight, width, height);

        EXPECT_EQ (height, expected);
        EXPECT_EQ (width, 80);
    }
}

TEST_F (Themes, KeepAMenuItemsShortcutOffItsText)
{
    for (auto* version : std::initializer_list<juce::LookAndFeel*> { &theme, &second, &third })
    {
        juce::Image image (juce::Image::ARGB, 200, 20, true);
        juce::Graphics g (image);
        // The item's text is empty, so all the ink belongs to the shortcut and has to lie in the
        // right half of the 200 pixels.
        version->drawPopupMenuItem (g, image.getBounds(), false, true, false, false, false, {}, "ctrl + S", nullptr,
                                    nullptr);

        juce::ImageComponent item;
        item.setImage (image);
        item.setBounds (image.getBounds());
        EXPECT_GT (test::getInkBounds (item).getX(), 100);
    }
}
} // namespace
} // namespace tarn
