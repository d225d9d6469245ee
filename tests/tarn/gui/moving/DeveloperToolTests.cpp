#include "tarn/gui/developer/DraftOverlay.h"
#include "tarn/gui/developer/LiveGroupConstrainer.h"
#include "tests/tarn/gui/widgets/WidgetFixture.h"

namespace
{
using test::TestWindow;
using Bounds = juce::Rectangle<int>;

constexpr auto left = TestWindow::leftButton;
constexpr auto allKeys = TestWindow::shift | TestWindow::ctrl | TestWindow::alt;

class LiveConstrainerTest : public test::WidgetFixture
{
protected:
    LiveConstrainerTest() { window.add (*button, { 100, 100, 100, 50 }); }

    /** A constrainer's box of figures. */
    juce::Component* findFloatingWindow() const
    {
        for (int i = 0; auto* component = juce::Desktop::getInstance().getComponent (i); ++i)
            if (component != &window && component->isVisible())
                return component;

        return nullptr;
    }

    std::unique_ptr<juce::Button> button = std::make_unique<juce::TextButton> ("wrapped");
    tarn::LiveGroupConstrainer group;
};

TEST_F (LiveConstrainerTest, AClickWithAllModifiersWrapsAndUnwraps)
{
    const juce::Colour highlight (0xff40e0d0), outline (0xffff55ff);
    const TestWindow::Place edge (*button, { 1, 20 });

    window.moveTo (*button);
    EXPECT_NE (window.getColourAt (edge), highlight);

    window.moveTo ({ 5, 5 });
    window.holdKeys (allKeys);
    window.moveTo (*button);
    EXPECT_EQ (window.getColourAt (edge), highlight);

    button->onClick = [] { ADD_FAILURE() << "The click that wraps a button must not trigger it"; };
    window.click (*button, left | allKeys);
    ASSERT_NE (group.getConstrainerFor (*button), nullptr);
    EXPECT_TRUE (button->isEnabled());

    window.drag (*button, 20, 30);
    EXPECT_EQ (window.getColourAt (edge), outline);
    ASSERT_NE (findFloatingWindow(), nullptr);
    EXPECT_EQ (findFloatingWindow()->getBounds().getBottomRight(), button->getScreenPosition());
    test::savePicture (findFloatingWindow()->createComponentSnapshot ({ 120, 75 }, true, 2.0f),
                       "live_constrainer_info");

    window.click (*button, left | allKeys);
    EXPECT_EQ (group.getConstrainerFor (*button), nullptr);
    EXPECT_EQ (button->getBounds(), Bounds (120, 130, 100, 50));

    window.click ({ 5, 5 }, left | allKeys);
    EXPECT_EQ (group.getConstrainerFor (window), nullptr);
}

TEST_F (LiveConstrainerTest, WrapsOnlyOnceAndUnwrapsFromItsBorderToo)
{
    window.setEnabled (false);
    group.addConstrainer (*button);
    window.setEnabled (true);
    group.addConstrainer (*button);
    EXPECT_TRUE (button->isEnabled());

    window.click ({ *button, { 2, 20 } }, left | allKeys);
    EXPECT_EQ (group.getConstrainerFor (*button), nullptr);
}

TEST_F (LiveConstrainerTest, MovesResizesAndRestoresItsComponent)
{
    group.addConstrainer (*button);
    const auto rightEdge = [this] {
        return TestWindow::Place (*button, { button->getWidth() - 2, button->getHeight() / 2 });
    };

    window.drag (*button, 20, 30, left | TestWindow::shift);
    window.drag (*button, 10, 40, left | TestWindow::alt);
    EXPECT_EQ (button->getPosition(), juce::Point (110, 130));

    window.drag (rightEdge(), 60, 0, left | TestWindow::shift);
    EXPECT_EQ (button->getBounds().withZeroOrigin(), Bounds (160, 80));

    window.drag (rightEdge(), -200, 0);
    EXPECT_EQ (button->getBounds().withZeroOrigin(), Bounds (10, 80));

    const auto position = button->getPosition();
    window.doubleClick (*button);
    EXPECT_EQ (button->getBounds(), Bounds (100, 50) + position);

    window.click (*button, TestWindow::rightButton);
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(),
               "Rectangle<int>(110, " + juce::String (position.y) + ", 100, 50);");

    window.click (*button, left | TestWindow::alt);
    window.pressAgain (left | TestWindow::alt);
    window.release();
    window.click (*button, TestWindow::rightButton | TestWindow::ctrl);
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "Rectangle<float>(0.250f, 0.200f, 0.250f, 0.100f);");
}

TEST_F (LiveConstrainerTest, OutlivesItsComponent)
{
    group.addConstrainer (*button);
    auto* constrainer = group.getConstrainerFor (*button);

    window.press (*button);
    button.reset();
    window.moveBy (10, 10);
    window.release();

    EXPECT_EQ (constrainer->getTarget(), nullptr);
    EXPECT_FALSE (constrainer->isVisible());
    EXPECT_EQ (findFloatingWindow(), nullptr);
}

using DraftOverlayTest = test::WidgetFixture;

TEST_F (DraftOverlayTest, StretchesAMockUpOverTheEditorAndLetsClicksThrough)
{
    juce::Image mockUp (juce::Image::RGB, 4, 4, false);
    mockUp.clear (mockUp.getBounds(), juce::Colours::red);

    const juce::TemporaryFile file (".png");
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (mockUp, *file.getFile().createOutputStream()));

    tarn::DraftOverlay overlay;
    window.background = juce::Colours::black;
    window.add (overlay, window.getLocalBounds());
    auto& toggle = *overlay.getChildComponent (1);
    auto& slider = *overlay.getChildComponent (2);

    overlay.loadOverlayImage (file.getFile().getParentDirectory());
    EXPECT_FALSE (toggle.isVisible());

    overlay.loadOverlayImage (file.getFile());
    EXPECT_EQ (window.getColourAt ({ 380, 480 }), juce::Colours::red);
    EXPECT_EQ (window.getComponentAt (380, 480), &window);

    window.click (slider);
    EXPECT_NEAR (window.getColourAt ({ 380, 480 }).getRed(), 128, 8);

    window.click (toggle);
    EXPECT_EQ (window.getColourAt ({ 380, 480 }), juce::Colours::black);
}
} // namespace
