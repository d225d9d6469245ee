/*
 * Tests the shared animator by recording its listener calls as short strings and comparing the
 * whole sequence. The fixture registers itself as listener, and the tests start animations on its
 * component, then either wait until the timer stops or call the timer callback themselves.
 * Deleting the animator after each test keeps tasks and listeners from reaching the next one.
 */
#include "tarn/gui/animation/Animator.h"
#include "tests/tarn/gui/widgets/WidgetFixture.h"

#include <string>
#include <vector>

namespace
{
using tarn::Animator;
using testing::ElementsAre;
using Bounds = juce::Rectangle<int>;

float linear (float progress)
{
    return progress;
}

class AnimatorTest : public testing::Test, private Animator::Listener
{
protected:
    AnimatorTest()
    {
        component->setBounds (0, 0, 100, 50);
        component->setVisible (true);
        Animator::getInstance()->addListener (this);
    }

    // This runs before the members are destroyed, so cancellations reported during the deletion
    // can still be added to the events.
    ~AnimatorTest() override { delete Animator::getInstance(); }

    void animationStarted (juce::Component*) override { events.push_back ("started"); }
    void animationCancelled (juce::Component*) override { events.push_back ("cancelled"); }
    void animationProgress (juce::Component*, float progress) override
    {
        events.push_back (std::to_string (juce::roundToInt (progress * 100)));
    }

    void animationFinished (juce::Component* finished) override
    {
        events.push_back (finished != nullptr ? "finished" : "gone");

        // The callback is taken out before it is called. If it starts another animation, the end
        // of that one finds nothing here and the chain stops.
        if (const auto callback = std::exchange (afterwards, nullptr))
            callback();
    }

    static bool runToTheEnd()
    {
        return test::waitUntil ([] { return ! Animator::getInstance()->isTimerRunning(); });
    }

    std::unique_ptr<juce::Component> component = std::make_unique<juce::Component>();
    std::vector<std::string> events;
    std::function<void()> afterwards;
};

TEST_F (AnimatorTest, FadesOutInStepsOf20MsAndHides)
{
    Animator::fadeOut (*component, 100, linear);
    ASSERT_TRUE (runToTheEnd());

    // 100 ms in steps of 20 ms make five steps, each adding 20 percent.
    EXPECT_THAT (events, ElementsAre ("started", "20", "40", "60", "80", "100", "finished"));
    EXPECT_EQ (component->getAlpha(), 0.0f);
    EXPECT_FALSE (component->isVisible());
}

TEST_F (AnimatorTest, ClampsAnEasingThatOvershoots)
{
    // The four steps give -0.5, 0.5, 1.5 and 2.5, which are clamped to 0, 0.5, 1 and 1.
    Animator::moveTo (*component, { 10, 10, 20, 20 }, 80, [] (float p) { return 4.0f * p - 1.5f; });
    ASSERT_TRUE (runToTheEnd());

    EXPECT_THAT (events, ElementsAre ("started", "0", "50", "100", "100", "finished"));
    EXPECT_EQ (component->getBounds(), Bounds (10, 10, 20, 20));
}

TEST_F (AnimatorTest, StartsASecondAnimationWhereTheFirstWasCancelled)
{
    auto& animator = *Animator::getInstance();

    Animator::moveTo (*component, { 100, 0, 100, 50 }, 40, linear);
    // Calling the timer by hand advances one step without waiting: 20 of 40 ms, so x reaches 50.
    animator.timerCallback();
    Animator::animate (*component, { 50, 40, 100, 50 }, 0.0f, 40, linear, Animator::Mode::boundsAndAlpha);
    animator.timerCallback();

    EXPECT_THAT (events, ElementsAre ("started", "50", "cancelled", "started", "50"));
    // The second move starts at 50, 0, so x stays at 50 and y is halfway to 40. Starting from the
    // original position would give x = 25.
    EXPECT_EQ (component->getBounds(), Bounds (50, 20, 100, 50));
    EXPECT_NEAR (component->getAlpha(), 0.5f, 0.01f);
    EXPECT_EQ (animator.getComponentDestination (*component), Bounds (50, 40, 100, 50));

    delete &animator;
    EXPECT_EQ (events.back(), "cancelled");
    EXPECT_EQ (Animator::getInstance()->getTaskFor (*component), nullptr);
}

TEST_F (AnimatorTest, JumpsSilentlyWithoutADuration)
{
    Animator::fadeOut (*component, 0, linear);

    EXPECT_EQ (component->getAlpha(), 0.0f);
    // Unlike a timed fade, a fade without duration leaves the component visible.
    EXPECT_TRUE (component->isVisible());
    EXPECT_THAT (events, testing::IsEmpty());
}

TEST_F (AnimatorTest, SurvivesChainedAnimationsAndADeletedComponent)
{
    afterwards = [this] { Animator::fadeIn (*component, 40, {}); };
    Animator::fadeOut (*component, 20, linear);
    ASSERT_TRUE (runToTheEnd());
    EXPECT_TRUE (component->isVisible());
    EXPECT_EQ (component->getAlpha(), 1.0f);

    events.clear();
    Animator::fadeOut (*component, 1000, linear);
    component.reset();
    ASSERT_TRUE (runToTheEnd());
    // There is no "started", as the start is reported with the first step and the component is
    // gone by then. The task ends at once instead of using its 1000 ms.
    EXPECT_THAT (events, ElementsAre ("100", "gone"));
}

TEST (Animator, InterpolatesEdgesTowardsZeroAndKeepsSizesPositive)
{
    // Edges are interpolated and cut towards zero: the left gives 1.5, so 1, and the right 11.5,
    // so 11.
    EXPECT_EQ (Animator::interpolate ({ 0, 7, 10, 3 }, { 3, 7, 10, 3 }, 0.5f), Bounds (1, 7, 10, 3));
    EXPECT_EQ (Animator::interpolate ({ -3, 0, 10, 3 }, { 0, 0, 10, 3 }, 0.5f), Bounds (-1, 0, 9, 3));
    // At progress 2 the right edge passes the left and reaches -10, so the two swap and the width
    // stays 10.
    EXPECT_EQ (Animator::interpolate ({ 0, 0, 10, 3 }, { 0, 0, 0, 3 }, 2.0f), Bounds (-10, 0, 10, 3));
}
} // namespace
