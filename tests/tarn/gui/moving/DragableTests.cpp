#include "tarn/gui/dragging/APVTSDraggableAttachment.h"
#include "tests/tarn/gui/widgets/WidgetFixture.h"

#include <string>
#include <thread>
#include <vector>

namespace
{
using tarn::Dragable;
using test::TestWindow;
using testing::ElementsAre;
using testing::IsEmpty;
using Point = juce::Point<int>;
using Constraint = Dragable::Constraint;

class DragableTest : public test::WidgetFixture
{
protected:
    DragableTest()
    {
        place (*handle, { 0.5f, 0.5f });
        handle->onDragStart = [this] (auto&) { events.push_back ("start"); };
        handle->onDragEnd = [this] (auto&) { events.push_back ("end"); };
    }

    void place (Dragable& dragable, juce::Point<float> position)
    {
        window.add (dragable, { 20, 20 });
        dragable.setArea (area, false);
        dragable.setNormalisedPosition (position, false);
    }

    std::vector<std::string> takeEvents() { return std::exchange (events, {}); }

    const juce::Rectangle<int> area { 100, 100, 200, 200 };
    std::unique_ptr<Dragable> handle = std::make_unique<Dragable>();
    std::vector<std::string> events;
};

TEST (DragableConstraint, MovesAPointToTheNearestThatItAllows)
{
    const Constraint square (juce::Rectangle (0, 0, 100, 100));
    auto custom = square;
    custom.customConstrain = [] (Point p) { return p.withY (7); };

    const tarn::Axis decades ({ 10.0f, 1000.0f }, tarn::Axis::Scale::logarithmic);
    const Constraint values ({ 100.0f, 1000.0f }, { 0.0f, 0.25f }, { 10, 0, 200, 100 }, decades,
                             tarn::Axis().withInverted (true));

    EXPECT_EQ (square.constrain ({ 30, 10 }), Point (30, 10));
    EXPECT_EQ (square.constrain ({ 130, -5 }), Point (100, 0));
    EXPECT_EQ (Constraint (square.outline, true).constrain ({ 30, 10 }), Point (30, 0));
    EXPECT_EQ (Constraint ({ 0.0f, 50.0f, 100.0f, 50.0f }, false, 4.0f).constrain ({ 30, 90 }), Point (30, 52));
    EXPECT_EQ (custom.constrain ({ 500, 500 }), Point (500, 7));
    EXPECT_EQ (custom.scaled (0.5f, 2.0f).constrain ({ 500, 500 }), Point (75, 150));
    EXPECT_EQ (values.getBounds().toNearestIntEdges(), juce::Rectangle (110, 75, 100, 25));
    EXPECT_TRUE (custom == square);
    EXPECT_FALSE (Constraint (square.outline, true) == square);
}

TEST_F (DragableTest, PutsEachKindOfAnchorOnItsPosition)
{
    using enum Dragable::AnchorMode;
    handle->setSize (23, 10);
    handle->setNormalisedPosition ({ 0.5f, 0.5f }, false);

    for (const auto& [mode, anchor] : { std::pair { topLeft, Point (0, 0) },
                                        { topCentre, { 12, 0 } },
                                        { topRight, { 23, 0 } },
                                        { rightCentre, { 23, 5 } },
                                        { bottomRight, { 23, 10 } },
                                        { bottomCentre, { 12, 10 } },
                                        { bottomLeft, { 0, 10 } },
                                        { leftCentre, { 0, 5 } },
                                        { centre, { 11, 5 } } })
    {
        handle->setAnchorMode (mode, false);
        EXPECT_EQ (handle->getPosition(), area.getCentre() - anchor) << (int) mode;
    }

    handle->setArea ({ 101, 101 }, false);
    EXPECT_EQ (handle->getAnchorPointIn (window), Point (50, 50));
    EXPECT_FLOAT_EQ (handle->getNormalisedPosition().x, 50.0f / 101.0f);
}

TEST_F (DragableTest, FollowsTheMouseAsFarAsItsConstraintAllows)
{
    juce::Point<float> reported;
    handle->onPositionChanged = [&] (auto position, auto) { reported = position; };

    window.drag ({ *handle, { 2, 3 } }, -50, 20);
    EXPECT_EQ (handle->getAnchorPosition(), Point (150, 220));
    EXPECT_EQ (reported, juce::Point (0.25f, 0.6f));
    EXPECT_THAT (takeEvents(), ElementsAre ("start", "end"));

    window.drag (*handle, 200, -200);
    EXPECT_EQ (reported, juce::Point (1.0f, 0.0f));

    handle->setAreaInsetByAnchor (area, false);
    EXPECT_EQ (handle->getBounds(), juce::Rectangle (280, 100, 20, 20));
}

TEST_F (DragableTest, StaysForTheRightButtonASkippedDragAndWhileDisabled)
{
    window.drag (*handle, 30, 30, TestWindow::rightButton);

    handle->onDrag = [] (auto*, auto& event, bool& skip)
    {
        skip = true;
        return event.getPosition();
    };
    window.drag (*handle, 30, 30);
    EXPECT_EQ (handle->getLastDragPosition(), Point (40, 40));

    handle->onDrag = nullptr;
    handle->setEnabled (false);
    window.drag (*handle, 30, 30);
    EXPECT_EQ (handle->getAnchorPosition(), area.getCentre());

    handle->setImage (juce::Drawable::createFromImageData (test::squareSvg.data(), test::squareSvg.size()).get());
    EXPECT_NEAR (handle->createComponentSnapshot (handle->getLocalBounds()).getPixelAt (10, 10).getFloatAlpha(), 0.3f,
                 0.01f);
}

TEST_F (DragableTest, EndsExactlyTheDragsThatItStarted)
{
    handle->onAltClick = [this] (auto&) { events.push_back ("alt"); };
    window.drag (*handle, 6, 6, TestWindow::leftButton | TestWindow::alt);
    EXPECT_THAT (takeEvents(), ElementsAre ("alt"));
    EXPECT_EQ (handle->getAnchorPosition(), area.getCentre());

    window.press (*handle, TestWindow::leftButton | TestWindow::alt);
    window.holdKeys (0);
    window.release();
    EXPECT_THAT (takeEvents(), IsEmpty());

    window.press (*handle);
    window.holdKeys (TestWindow::alt);
    window.release();
    EXPECT_THAT (takeEvents(), ElementsAre ("start", "end", "alt"));

    window.press (*handle);
    handle->setEnabled (false);
    window.release();
    EXPECT_THAT (takeEvents(), ElementsAre ("start", "end"));
}

TEST_F (DragableTest, ReportsTheWheelAndDoubleClicks)
{
    std::vector<float> deltas;
    handle->onMouseWheel = [&] (auto&, float delta) { deltas.push_back (delta); };
    handle->onDoubleClick = [this] (auto&) { events.push_back ("double"); };

    window.turnWheel (*handle, 0.25f);
    window.turnWheel (*handle, 0.0f);

    for (int delivery = 0; delivery < 2; ++delivery)
        window.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, area.getCentre().toFloat(),
                                            1, { 0.5f, 0.1f, false, false, false });

    window.doubleClick (*handle);

    EXPECT_THAT (deltas, ElementsAre (0.25f, -0.5f));
    EXPECT_THAT (events, testing::Contains ("double"));
}

TEST_F (DragableTest, GetsItsConstraintBackAfterATemporaryDrag)
{
    struct Owner : juce::MouseListener
    {
        explicit Owner (Dragable& d) : dragable (d) {}

        void mouseDown (const juce::MouseEvent& e) override
        {
            dragable.beginTemporaryDrag (e.getEventRelativeTo (&dragable), juce::Rectangle (190, 190, 20, 20));
        }
        void mouseDrag (const juce::MouseEvent& e) override { dragable.mouseDrag (e.getEventRelativeTo (&dragable)); }
        void mouseUp (const juce::MouseEvent& e) override { dragable.endTemporaryDrag (e); }

        Dragable& dragable;
    } owner (*handle);

    Constraint functionOnly;
    functionOnly.customConstrain = [] (Point p) { return p; };
    handle->setConstraint (functionOnly);

    window.addMouseListener (&owner, false);
    window.drag ({ 20, 20 }, 50, 4);
    window.removeMouseListener (&owner);

    EXPECT_EQ (handle->getAnchorPosition(), Point (210, 204));
    EXPECT_THAT (events, ElementsAre ("start", "end"));

    window.drag (*handle, 50, 0);
    EXPECT_EQ (handle->getAnchorPosition(), Point (260, 204));
}

TEST_F (DragableTest, CanBeDeletedByAListener)
{
    struct Deleter : Dragable::Listener
    {
        void dragStarted (Dragable*) override { owner->reset(); }
        std::unique_ptr<Dragable>* owner = nullptr;
    } first, second;

    second.owner = &handle; // The first has none, and would crash.
    handle->addListener (&first);
    handle->addListener (&second);
    window.drag (*handle, 10, 10);

    EXPECT_EQ (handle, nullptr);
    EXPECT_THAT (events, IsEmpty());
}

TEST_F (DragableTest, MovesWithItsGroupUntilAnyMemberIsStopped)
{
    Dragable other;
    place (other, { 0.75f, 0.25f });

    {
        tarn::ComponentGroup group;

        for (auto* member : { handle.get(), &other, &other })
        {
            group.addMember (*member);
            group.addListener (member);
        }

        window.drag (*handle, -40, 30);
        EXPECT_EQ (handle->getAnchorPosition(), Point (160, 230));
        EXPECT_EQ (other.getAnchorPosition(), Point (210, 180));
        EXPECT_THAT (events, ElementsAre ("start", "end"));

        window.drag (*handle, 130, 0);
        EXPECT_EQ (handle->getAnchorPosition(), Point (250, 230));
        EXPECT_EQ (other.getAnchorPosition(), Point (300, 180));
    }

    window.drag (*handle, -10, 0);
    EXPECT_EQ (handle->getAnchorPosition(), Point (240, 230));
    EXPECT_EQ (other.getAnchorPosition(), Point (300, 180));
}

TEST (ThreadAwareListenerList, DeliversOnTheMessageThreadUnlessTheOwnerIsGone)
{
    struct Owner : juce::Component
    {
        tarn::ThreadAwareListenerList<std::vector<std::thread::id>> listeners;
    };

    std::vector<std::thread::id> calls;

    for (const auto survives : { true, false })
    {
        auto owner = std::make_unique<Owner>();
        owner->listeners.add (&calls);
        owner->listeners.add (nullptr);

        const juce::Component::SafePointer<juce::Component> safeOwner (owner.get());
        std::jthread (
            [&] {
                owner->listeners.callChecked (safeOwner,
                                              [] (auto& ids) { ids.push_back (std::this_thread::get_id()); });
            })
            .join();

        if (! survives)
            owner.reset();

        test::deliverPendingMessages();
        EXPECT_THAT (calls, ElementsAre (std::this_thread::get_id()));
    }
}

//==============================================================================
class DraggableAttachmentTest : public DragableTest, private juce::AudioProcessorListener
{
protected:
    DraggableAttachmentTest()
    {
        handle->onDragStart = handle->onDragEnd = nullptr;
        processor.addListener (this);
    }

    ~DraggableAttachmentTest() override { processor.removeListener (this); }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int i) override { record ("begin", i); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int i) override { record ("end", i); }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int i, float) override { record ("set", i); }
    void record (const std::string& what, int index) { events.push_back (what + (index == 0 ? " x" : " y")); }

    juce::AudioProcessorGraph processor; // Any processor without parameters of its own would do.
    juce::AudioProcessorValueTreeState state { processor,
                                               nullptr,
                                               "state",
                                               { std::make_unique<juce::AudioParameterFloat> (
                                                     "x", "x", -10.0f, 10.0f, -5.0f),
                                                 std::make_unique<juce::AudioParameterInt> ("y", "y", 0, 4, 1) } };
};

TEST_F (DraggableAttachmentTest, WritesWhatADragChangesInsideOneGesture)
{
    const tarn::APVTSDraggableAttachment attachment (state, "x", "y", *handle);
    EXPECT_EQ (handle->getAnchorPosition(), Point (150, 150));
    EXPECT_THAT (events, IsEmpty());

    window.press (*handle);
    window.moveBy (50, 10);
    window.moveBy (150, 80);
    window.release();

    EXPECT_THAT (events, ElementsAre ("begin x", "begin y", "set x", "set x", "set y", "end x", "end y"));
    EXPECT_EQ (*state.getRawParameterValue ("x"), 10.0f);
    EXPECT_EQ (*state.getRawParameterValue ("y"), 3.0f);
    EXPECT_EQ (handle->getAnchorPosition(), Point (300, 250));
}

TEST_F (DraggableAttachmentTest, FollowsTheHostFromAnyThreadWithoutAnswering)
{
    const tarn::APVTSDraggableAttachment attachment (state, "x", "y", *handle);

    state.getParameter ("x")->setValueNotifyingHost (1.0f);
    EXPECT_EQ (handle->getAnchorPosition(), Point (300, 150));

    std::jthread ([this] { state.getParameter ("y")->setValueNotifyingHost (0.5f); }).join();
    EXPECT_EQ (handle->getAnchorPosition(), Point (300, 150));

    test::deliverPendingMessages();
    EXPECT_EQ (handle->getAnchorPosition(), Point (300, 200));
    EXPECT_THAT (events, ElementsAre ("set x", "set y"));
}

TEST_F (DraggableAttachmentTest, BalancesItsGesturesWhenItComesOrGoesDuringADrag)
{
    window.press (*handle);
    auto attachment = std::make_unique<tarn::APVTSDraggableAttachment> (state, "x", "missing", *handle);
    window.release();
    EXPECT_THAT (events, IsEmpty());

    window.press (*handle);
    attachment.reset();
    window.release();
    EXPECT_THAT (events, ElementsAre ("begin x", "end x"));
}
} // namespace
