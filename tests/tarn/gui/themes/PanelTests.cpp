/*
 * Drives popups, a data table, an expandable container and a slide show with simulated clicks and
 * keys in a test window, then checks their bounds, names and callbacks. The fixtures let callbacks
 * append words to the shared log, and takeLog() empties it, so a later check sees just what came
 * after. Whatever a widget posts or animates has to be delivered or waited for before its outcome
 * is read. Objects that a widget merely points to, such as the table's XML, have to outlive it.
 */
#include "tarn/gui/layout/SlideShow.h"
#include "tests/tarn/gui/themes/ThemeFixture.h"

namespace tarn
{
namespace
{
using juce::KeyPress;
using test::findChild;
using test::TestWindow;
using Bounds = juce::Rectangle<int>;

// The popup's parent is offset in the window, so the positions clicked below are given relative to
// the popup. The popup is declared after its parent and destroyed before it; the window, a member
// of the base class, outlives both.
class Popups : public test::ThemeFixture, public juce::ActionListener
{
protected:
    Popups()
    {
        window.add (parent, { 50, 40, 400, 300 });
        parent.addChildComponent (*popup);

        popup->onAccept = note ("accept");
        popup->onCancel = note ("cancel");
        popup->onExtra = note ("extra");
        popup->onClose = note ("close");
        popup->addActionListener (this);
        popup->show();
    }

    void actionListenerCallback (const juce::String& message) override { log += message.toStdString(); }

    juce::Component parent;
    std::unique_ptr<Popup> popup = std::make_unique<Popup> ("rename");
};

TEST_F (Popups, CoverTheirParentAndEndByButtonKeyOrAClickOutside)
{
    EXPECT_EQ (popup->getBounds(), Bounds (400, 300));
    // The content spans x from 120 up to, but not including, 120 + 160 = 280, and y from 96 to
    // 202. So (279, 200) is still inside and does nothing, while (280, 200) is the first pixel
    // outside and cancels.
    EXPECT_EQ (popup->getContentArea(), Bounds (120, 96, 160, 106).toFloat());
    popup->setExtraButtonVisible (true);

    window.click ({ *popup, { 279, 200 } });
    window.pressKey (KeyPress (KeyPress::returnKey, TestWindow::shift, 0));
    EXPECT_EQ (log, "");

    const std::tuple<std::function<void()>, std::string, Popup::Result> endings[] {
        { [&] { window.click (popup->getAcceptButton()); }, "accept", Popup::accepted },
        { [&] { window.click (popup->getCancelButton()); }, "cancel", Popup::cancelled },
        { [&] { window.click (popup->getExtraButton()); }, "extra", Popup::extraChosen },
        { [&] { window.pressKey (KeyPress::escapeKey); }, "cancel", Popup::cancelled },
        { [&] { window.pressKey (KeyPress::returnKey); }, "accept", Popup::accepted },
        { [&] {
             window.click ({ *popup, { 280, 200 } });
         },
          "cancel", Popup::cancelled },
    };

    for (const auto& [act, callback, result] : endings)
    {
        popup->show();
        act();
        // The action message "renameClosed" ends the expected log, and it could be missed if the
        // log were read with messages still pending.
        test::deliverPendingMessages();

        EXPECT_EQ (takeLog(), callback + " close renameClosed");
        EXPECT_EQ (popup->getResult(), result);
        EXPECT_FALSE (popup->isVisible());
    }
}

TEST_F (Popups, TakeATextAndMayBeDeletedOnAccepting)
{
    popup->setTextEditorVisible (true);
    popup->setTextEditorText ("old");
    // Replaces the fixture's note. The popup owns this callback, so reset() has to come last: it
    // may destroy the lambda while it runs, and the text can no longer be read.
    popup->onAccept = [this]
    {
        log += popup->getTextEditorText().toStdString();
        popup.reset();
    };

    window.type ("new");
    window.pressKey (KeyPress::returnKey);
    EXPECT_EQ (log, "new");
}

//==============================================================================
class DataTables : public test::ThemeFixture, public DataTable::Listener
{
protected:
    static constexpr int headerHeight = 32, rowHeight = 30;

    DataTables()
    {
        window.add (table, { 0, 0, 400, 200 });
        table.addColumn ({ .columnId = 1, .attributeName = "name", .title = "Name", .relativeWidth = 0.5f });
        table.addColumn ({ .columnId = 2, .attributeName = "kind", .title = "Sort of", .relativeWidth = 0.25f });
        table.setData (data.get());
        table.addListener (this);
        test::deliverPendingMessages();
    }

    void dataTableSelectionChanged (DataTable*) override
    {
        note (table.getSelectedRowValues ("name").joinIntoString ("+").toStdString())();
    }

    // Clicks the middle of a row: for row 1 that is y = 32 + 30 + 15 = 77.
    void clickRow (int row, int keys = 0)
    {
        window.click ({ 50, headerHeight + row * rowHeight + rowHeight / 2 }, TestWindow::leftButton | keys);
    }

    juce::String getNames()
    {
        juce::StringArray names;

        for (int row = 0; row < table.getNumRows(); ++row)
            names.add (table.getRowValue (row, 1));

        return names.joinIntoString (" ");
    }

    // The table gets a plain pointer to this, so it is declared before the table and destroyed
    // after it.
    const std::unique_ptr<juce::XmlElement> data = juce::parseXML (R"(<rows>
        <row ID="1" name="a10" kind="x"/> <row ID="10" name="A2" kind="x"/>
        <row ID="3" name="b"/>            <row ID="2" name="a1" kind="x"/> </rows>)");
    DataTable table;
};

TEST_F (DataTables, SortNaturallyByTheClickedColumnAndThenById)
{
    // Case is ignored and digits compare as numbers, 1, 2, 10; a plain character comparison would
    // start with "A2".
    EXPECT_EQ (getNames(), "a1 A2 a10 b");

    // The columns take 0.5 and 0.25 of 400 pixels, so x = 250 is in the header of "kind". There b
    // has no value and comes first; the others tie on "x" and follow by ID as numbers: 1, 2, 10. A
    // second click reverses the whole order, tie-break included.
    window.click ({ 250, headerHeight / 2 });
    EXPECT_EQ (getNames(), "b a10 a1 A2");

    window.click ({ 250, headerHeight / 2 });
    EXPECT_EQ (getNames(), "A2 a1 a10 b");

    table.resetSortOrder();
    test::deliverPendingMessages();
    EXPECT_EQ (getNames(), "a1 A2 a10 b");
}

TEST_F (DataTables, ReportTheSelectionAndDropRowsThatAreGone)
{
    clickRow (3);
    clickRow (1, TestWindow::ctrl);
    // Names come in row order, not in click order, and the getter for a single value takes the
    // first selected row, A2.
    EXPECT_EQ (takeLog(), "b A2+b ");
    EXPECT_EQ (table.getSelectedRowValue ("ID"), "10");
    EXPECT_EQ (window.getColourAt ({ 150, headerHeight + 45 }), KorvalaLookAndFeel::getAccentColour());

    // Child 3 is b only because the table sorts the caller's XML in place: as written above, b is
    // child 2 and a1 is child 3. With b gone, A2 alone stays selected.
    data->removeChildElement (data->getChildElement (3), true);
    table.setData (data.get());
    EXPECT_EQ (takeLog(), "A2 ");

    table.setData (nullptr);
    EXPECT_EQ (table.getNumSelectedRows(), 0);
    EXPECT_EQ (table.getSelectedRowValue ("ID"), "");
}

TEST_F (DataTables, WriteToTheAttributeThatTheCellShows)
{
    // setCellValue() takes the column before the row, getRowValue() the row before the column.
    // Rows run from 0 to 3 here, so rows 4 and -1 and the unknown column 7 must leave the XML as
    // it was.
    const auto before = data->toString();
    table.setCellValue (2, 4, "y");
    table.setCellValue (2, -1, "y");
    table.setCellValue (7, 0, "y");
    table.setRowSelectState (4, 1);
    EXPECT_EQ (data->toString(), before);

    // Row 3 is b, which has no "kind" attribute yet, so the write has to create it.
    table.setCellValue (2, 3, "y");
    table.setRowSelectState (3, 5);
    EXPECT_EQ (table.getRowValue (3, 2), "y");
    EXPECT_EQ (table.getRowSelectState (3), 5);
}

TEST_F (DataTables, KeepCustomCellsUpToDate)
{
    struct Cell : DataTable::CustomComponent
    {
        std::unique_ptr<CustomComponent> createInstance() override { return std::make_unique<Cell>(); }
        void update() override { setName (owner->getRowValue (row, columnId) + (isRowSelected ? "*" : "")); }
    };

    table.addColumn (
        { .columnId = 3, .attributeName = "ID", .relativeWidth = 0.2f, .prototype = std::make_unique<Cell>() });
    test::deliverPendingMessages();

    // The third column starts at about x = 300 and is 0.2 * 400 = 80 wide, so x = 340 is in its
    // middle. The cell is looked up on each call, as the table may have put another component
    // there.
    const auto getFirstCell = [&] { return table.getComponentAt (340, headerHeight + 10)->getName(); };
    EXPECT_EQ (getFirstCell(), "2");

    clickRow (0);
    EXPECT_EQ (getFirstCell(), "2*");

    // Sorting brings b with ID 3 to the top. The star remains because the selection stays on row 0
    // and does not move with a1.
    window.click ({ 250, headerHeight / 2 });
    EXPECT_EQ (getFirstCell(), "3*");
}

//==============================================================================
class ExpandableContainers : public test::ThemeFixture
{
protected:
    ExpandableContainers()
    {
        window.addAndMakeVisible (container);
        container.setContents (&summary, &details);
        container.setBoundsForStates (small, large);
        container.onExpandedChanged = note ("switched");
    }

    void pressArrowAndWait()
    {
        window.snapshot(); // The look-and-feel places the button as it draws.
        window.click (arrow);

        ASSERT_TRUE (test::waitUntil ([] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));
        test::deliverPendingMessages();
    }

    const Bounds small { 20, 120, 100, 30 }, large { 20, 30, 150, 120 };
    // The container gets plain pointers to both contents, so they are declared before it. The
    // arrow comes last, since it is looked up among the children of the finished container.
    juce::Component summary, details;
    ExpandableContainer container;
    juce::Component& arrow = findChild (container, "expandable container toggle button");
};

TEST_F (ExpandableContainers, SlideOneContentOutAndTheOtherIn)
{
    // The points are where each content is parked while hidden. Upwards, the summary, 30 high,
    // leaves to y = -30 and the details wait at y = 120; downwards, the summary leaves to y = 120
    // and the details, 120 high, wait at y = -120.
    const std::tuple<int, int, juce::Point<int>, juce::Point<int>> cases[] {
        { ExpandableContainer::upwards, 240, { 0, -30 }, { 0, 120 } },
        { ExpandableContainer::rightwards, 300, { 150, 0 }, { -150, 0 } },
        { ExpandableContainer::downwards, 240, { 0, 120 }, { 0, -120 } },
        { ExpandableContainer::leftwards, 300, { -100, 0 }, { 100, 0 } },
    };

    for (const auto& [direction, duration, hiddenSummary, hiddenDetails] : cases)
    {
        SCOPED_TRACE (direction);
        container.setDirection (direction);
        EXPECT_EQ (container.getAnimationDuration(), duration);

        pressArrowAndWait();
        // Already expanded, so this must do nothing: the log below has one "switched" for each
        // press and none for this call.
        container.expand();
        EXPECT_EQ (container.getBounds(), large);
        EXPECT_EQ (summary.getBounds(), small.withPosition (hiddenSummary));
        EXPECT_EQ (details.getBounds(), large.withZeroOrigin());
        EXPECT_EQ (summary.getAlpha(), 0.0f);

        pressArrowAndWait();
        EXPECT_EQ (container.getBounds(), small);
        EXPECT_EQ (details.getBounds(), large.withPosition (hiddenDetails));
        EXPECT_EQ (summary.getAlpha(), 1.0f);
        EXPECT_EQ (takeLog(), "switched switched ");
    }
}

TEST_F (ExpandableContainers, TakeNewBoundsInTheMiddleOfASwitch)
{
    const auto larger = large.expanded (10);
    container.expand();
    // The switch is still heading for the old bounds and has to end at the new ones, 10 more on
    // each side: { 10, 20, 170, 140 }.
    container.setBoundsForStates (small, larger);

    ASSERT_TRUE (test::waitUntil ([] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));
    EXPECT_EQ (container.getBounds(), larger);
    EXPECT_EQ (details.getBounds(), larger.withZeroOrigin());
    EXPECT_EQ (summary.getAlpha(), 0.0f);
}

TEST_F (ExpandableContainers, LeaveNoFadedContentInTheWayOfTheMouse)
{
    container.setDirection (ExpandableContainer::fadeOnly);

    // The first press shows the details, the second the summary. JUCE still finds a component
    // whose alpha is 0, so fading alone would not let both rounds pass.
    for (const auto* expected : { &details, &summary })
    {
        pressArrowAndWait();
        EXPECT_EQ (container.getComponentAt (5, 5), expected);
    }
}

TEST_F (ExpandableContainers, SwitchWithoutContentsButNotWhileDisabled)
{
    container.setContents (nullptr, nullptr);
    pressArrowAndWait();
    EXPECT_EQ (container.getBounds(), large);

    container.setEnabled (false);
    pressArrowAndWait();
    EXPECT_TRUE (container.isExpanded());
}

TEST_F (ExpandableContainers, CountTheirChildrenAsInside)
{
    container.onMouseEnter = note ("enter");
    container.onMouseLeave = note ("leave");
    window.snapshot();

    window.moveTo (summary);
    window.moveTo (arrow);
    window.moveTo ({ 300, 300 });
    EXPECT_EQ (log, "enter leave ");
}

//==============================================================================
using SlideShows = test::ThemeFixture;

TEST_F (SlideShows, PageThroughTheirSlides)
{
    SlideShow show;
    window.add (show, window.getLocalBounds());
    auto &previous = findChild (show, "previous"), &next = findChild (show, "next"), &close = findChild (show, "close");

    const auto describe = [&]
    {
        const auto* slide = show.getCurrentSlide();
        return (previous.isVisible() ? "<" : "") + (slide != nullptr ? slide->getName() : "none")
               + (next.isVisible() ? ">" : "");
    };

    window.click (next);
    window.click (close);
    EXPECT_TRUE (show.isVisible());
    EXPECT_EQ (show.addSlide ("no image", 8), nullptr);

    auto* first = show.addSlide (new juce::Component ("a"));
    show.addSlide (test::squareSvg.data(), test::squareSvg.size())->setName ("b");
    show.addSlide (new juce::Component ("c"));

    show.show (0);
    EXPECT_EQ (describe(), "a>");
    window.click (next);
    EXPECT_EQ (describe(), "<b>");
    EXPECT_EQ (window.getColourAt ({ 100, 395 }), juce::Colours::black);
    window.click (next);
    EXPECT_EQ (describe(), "<c");
    // showNext() at the last slide and showPrevious() cancel out, so the click starts from c and
    // leads to b. If showNext() stayed at c, the click would end at a.
    show.showNext();
    show.showPrevious();
    window.click (previous);
    EXPECT_EQ (describe(), "<b>");

    // The current slide stays b although its index drops from 1 to 0, which is why the previous
    // button disappears.
    show.removeSlide (first);
    EXPECT_EQ (describe(), "b>");
    show.hideButtons();
    EXPECT_EQ (describe(), "b");
    show.showButtonsAgain();
    window.click (close);
    EXPECT_FALSE (show.isVisible());

    show.showSlide (5);
    EXPECT_EQ (describe(), "none>");
}
} // namespace
} // namespace tarn
