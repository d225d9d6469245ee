/*
 * Tests the two developer windows that show and edit a processor's parameters and display its
 * resources. The fixture opens both for a test processor, finds their controls and rows by the
 * names of labels, and compares the texts with what was set on the processor. Resource updates
 * reach the windows with a delay and are polled, while a newly opened window already shows the
 * current values.
 */
#include "tests/support/MessageLoop.h"
#include "tests/support/Pictures.h"
#include "tests/support/TestWindow.h"
#include "tests/support/links/ParameterRecorder.h"
#include "tests/support/links/TestProcessor.h"
#include "vexa/view/developer/DeveloperViewComponent.h"
#include "vexa/view/developer/DeveloperViewWindow.h"

#include <gmock/gmock.h>

namespace
{
namespace resources = vexa::auto_generated::resources;
using testing::ElementsAre;
using Window = std::unique_ptr<juce::DocumentWindow>;

juce::Label* findLabel (const juce::Component& root, const juce::String& name)
{
    // The search goes depth first. A child with the right name that isn't a label is passed over
    // without a look at its own children, and the search goes on with the next child.
    for (auto* child : root.getChildren())
        if (auto* label = child->getName() == name ? dynamic_cast<juce::Label*> (child) : findLabel (*child, name))
            return label;

    return nullptr;
}

class DeveloperViewTest : public testing::Test
{
protected:
    DeveloperViewTest() { open(); }

    void open()
    {
        vexa::DeveloperViewWindow::createDeveloperViewWindows (parameterWindow, resourceWindow, *editorEntity,
                                                               processor->entity);
    }

    static vexa::DeveloperViewComponent& getView (const Window& window)
    {
        return dynamic_cast<vexa::DeveloperViewComponent&> (*window->getContentComponent());
    }

    template <typename Control>
    Control& getControl (const juce::String& parameterId) const
    {
        // The label is attached to the control it describes, so finding the label leads to the
        // control. The id has to exist in the window, as the result of the search isn't checked.
        return dynamic_cast<Control&> (*findLabel (*parameterWindow, parameterId)->getAttachedComponent());
    }

    /** The value, and the number of updates in brackets. */
    std::string readRow (const juce::String& id) const
    {
        // Each resource has two labels, named after its id: "is_derivingDisplay" with "true" and
        // "is_derivingCounter" with "1" are read as "true (1)".
        return (findLabel (*resourceWindow, id + "Display")->getText() + " ("
                + findLabel (*resourceWindow, id + "Counter")->getText() + ")")
            .toStdString();
    }

    [[nodiscard]] bool rowBecomes (const juce::String& id, const std::string& text) const
    {
        return test::waitUntil ([&] { return readRow (id) == text; });
    }

    std::unique_ptr<test::TestProcessor> processor = std::make_unique<test::TestProcessor>();
    const std::unique_ptr<vexa::Entity> editorEntity = processor->makeViewEntity().build();
    // Declared last, so the windows are destroyed before the editor's entity and the processor
    // they were opened for.
    Window parameterWindow, resourceWindow;
};

TEST_F (DeveloperViewTest, EachWindowIsAViewOfItsOwnAndNamedAfterTheProcessor)
{
    const auto& first = getView (parameterWindow).getEntity();
    const auto& second = getView (resourceWindow).getEntity();

    EXPECT_NE (first.uuid, second.uuid);
    EXPECT_NE (first.uuid, editorEntity->uuid);
    EXPECT_EQ (first.kind, vexa::EntityKind::guiApplicationProcessor);
    EXPECT_THAT (second.getFirstEndpoint()->id, testing::MatchesRegex ("developer_view_resources[0-9]+"));

    EXPECT_EQ (parameterWindow->getName().toStdString(), processor->node.getName() + " Parameters");
    EXPECT_EQ (resourceWindow->getName().toStdString(), processor->node.getName() + " Resources");
}

TEST_F (DeveloperViewTest, ShowsAndEditsTheParameters)
{
    test::savePicture (parameterWindow->createComponentSnapshot (parameterWindow->getLocalBounds()),
                       "developer_parameters");

    test::TestWindow desk (900, 400);
    desk.add (*parameterWindow, parameterWindow->getLocalBounds());

    processor->parameterLink.setValue ("ducking", 25.0f);
    EXPECT_TRUE (test::waitUntil ([&] { return getControl<juce::Slider> ("ducking").getValue() == 25.0; }));

    // The recorder starts after the change of ducking, so it hears just the two clicks. It has to
    // be removed before it goes out of scope.
    test::ParameterRecorder recorder;
    const std::string_view ids[] { "general_bypass", "resolution" };
    processor->parameterLink.addListener (ids, &recorder);

    desk.click (getControl<juce::Button> ("general_bypass"));
    desk.click ({ getControl<juce::Slider> ("resolution"), { 165, 15 } });

    processor->parameterLink.removeListener (ids, &recorder);
    // Each click makes a complete gesture, with the new value between its begin and its end. The
    // click on the slider's right part sets resolution to 0.
    EXPECT_THAT (recorder.events, ElementsAre ("begin general_bypass", "general_bypass 1", "end general_bypass",
                                               "begin resolution", "resolution 0", "end resolution"));
}

TEST_F (DeveloperViewTest, ShowsTheResourcesAndCountsTheirUpdates)
{
    // The value that a row starts with doesn't count as an update, hence the 0.
    EXPECT_EQ (readRow ("plugin::wrapper_type"), "Unknown Wrapper Type (0)");
    EXPECT_EQ (readRow ("derived_parameters"), "{} (0)");

    processor->resources.setValue (resources::derivedParameters, { 1.0f, 2.5f });
    processor->resources.setValue (resources::learningProgress, 0.25f);
    processor->resources.setValue (resources::isDeriving, true);
    // Waiting for "true" before setting "false" lets both updates be seen one by one.
    EXPECT_TRUE (rowBecomes ("is_deriving", "true (1)"));
    processor->resources.setValue (resources::isDeriving, false);
    EXPECT_TRUE (rowBecomes ("is_deriving", "false (2)"));

    // These rows are read without waiting, since their values were set before the one that has
    // already arrived.
    EXPECT_EQ (readRow ("derived_parameters"), "{1.000000, 2.500000} (1)");
    EXPECT_EQ (readRow ("learning_progress"), "0.250000 (1)");
    test::savePicture (resourceWindow->createComponentSnapshot (resourceWindow->getLocalBounds()),
                       "developer_resources");

    // A new link fills the same rows.
    ASSERT_TRUE (getView (resourceWindow).connectToProcessor (processor->entity));
    // The count goes on from 2 to 3: connecting again neither resets it nor adds to it.
    processor->resources.setValue (resources::isDeriving, true);
    EXPECT_TRUE (rowBecomes ("is_deriving", "true (3)"));
}

TEST_F (DeveloperViewTest, ClosesAndOpensAgain)
{
    processor->resources.setValue (resources::isDeriving, true);
    ASSERT_TRUE (rowBecomes ("is_deriving", "true (1)"));

    // Closing a window by hand clears the pointer that the fixture holds, and the other window
    // stays open.
    parameterWindow->getPeer()->handleUserClosingWindow();
    EXPECT_EQ (parameterWindow, nullptr);
    ASSERT_NE (resourceWindow, nullptr);

    // The value changes while no parameter window exists, so the new window has to fetch it when
    // it opens.
    processor->parameterLink.setValue ("general_bypass", true);
    open();
    EXPECT_TRUE (getControl<juce::Button> ("general_bypass").getToggleState());
    // Opening again also replaces the resource window that was still open: its row has the current
    // value but counts from 0.
    EXPECT_EQ (readRow ("is_deriving"), "true (0)");

    processor->resources.setValue (resources::isDeriving, false);
    EXPECT_TRUE (rowBecomes ("is_deriving", "false (1)"));
}

TEST_F (DeveloperViewTest, OutlivesItsProcessorAndStaysEmptyWithoutOne)
{
    // The description is copied because the entity disappears with its processor on the next line.
    const vexa::EntityDescription gone = processor->entity;
    processor.reset();

    // Moving a control without a processor must do no harm.
    getControl<juce::Slider> ("ducking").setValue (10.0, juce::sendNotificationSync);
    EXPECT_FALSE (getView (parameterWindow).isConnected());

    vexa::DeveloperViewWindow::createDeveloperViewWindows (parameterWindow, resourceWindow, *editorEntity, gone);
    // Without a processor there is no name to borrow, so the window gets a general title, and the
    // parameter window has no rows.
    EXPECT_EQ (resourceWindow->getName(), "Developer parameter view for resources");
    EXPECT_EQ (findLabel (*parameterWindow, "ducking"), nullptr);
}
} // namespace
