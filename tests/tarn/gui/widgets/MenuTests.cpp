/*
 * Drives dropdown menus, nested context menus and hover listeners with simulated mouse input. The
 * Menus fixture puts a field with three rows into a window and collects the names of clicked rows
 * in one string, so a test can check both what was selected and in which order things happened.
 * Expected bounds follow from rows 20 pixels high and from the position of the field or parent
 * row. Several cases destroy rows, menus or watched components in the middle of an interaction.
 */
#include "tarn/gui/menus/DropdownMenu.h"
#include "tarn/gui/mouse/MouseHoverListener.h"
#include "tests/tarn/gui/widgets/WidgetFixture.h"

#include <thread>

namespace tarn
{
namespace
{
class Menus : public test::WidgetFixture
{
protected:
    Menus()
    {
        window.add (field, { 50, 100, 120, 20 });

        for (const auto* name : { "Speech", "Vocals", "Guitar" })
            field.addItem (name).onClick = [this, name] { clicks += name; };
    }

    // The rows are added before the menu opens, so that its first bounds already fit them. The
    // mouse is moved onto the row first, and a delay of 0 opens the sub-menu before this returns,
    // which lets callers check bounds at once.
    static ContextMenu& openSubMenu (test::TestWindow& window, ContextMenu::Item& row, int numRows)
    {
        auto& subMenu = row.setSubMenu (std::make_unique<ContextMenu> (&row.getOwner()));

        for (int i = 0; i < numRows; ++i)
            subMenu.addItem (juce::String (i));

        window.moveTo (row);
        row.toggleSubMenuAfterDelay (true, 0);
        return subMenu;
    }

    DropdownMenu field { window, std::make_unique<ContextMenu>() };
    // Refers to a menu owned by the field, so it has to be declared after it.
    ContextMenu& menu = field.getMenu();
    std::string clicks;
};

TEST_F (Menus, OpensBelowTheFieldAndSelectsTheClickedRow)
{
    window.click (field);
    ASSERT_TRUE (menu.isVisible());
    // Three rows of 20 pixels make 60, directly under the field's bottom edge at 120.
    EXPECT_EQ (menu.getBounds(), juce::Rectangle (50, 120, 120, 60));

    menu.onVisibilityChange = [this] (bool visible) { clicks += visible ? " shown" : " hidden"; };
    // Set after opening, the callback hears only the closing. The click is 50 pixels down the menu
    // and hits the third row, whose onClick runs before the menu hides.
    window.click ({ 100, 170 });
    EXPECT_EQ (clicks, "Guitar hidden");
    EXPECT_EQ (menu.getSelectedText(), "Guitar");

    // The selected row is still in the menu, yet removing another one leaves no selection, and the
    // text falls back to a placeholder.
    menu.removeItem (menu.getItem (0));
    EXPECT_EQ (menu.getSelectedItem(), nullptr);
    EXPECT_EQ (menu.getSelectedText(), "<unknown>");
}

TEST_F (Menus, ClosesWithoutSelectingOnAnyOtherClick)
{
    window.click (field);
    // With the menu open, a press on the field changes nothing until the release, while a press
    // elsewhere closes the menu immediately.
    window.press (field);
    EXPECT_TRUE (menu.isVisible());
    window.release();
    EXPECT_FALSE (menu.isVisible());

    window.click (field);
    window.press ({ 300, 300 });
    EXPECT_FALSE (menu.isVisible());
    window.release();

    window.click (field);
    // The drag starts on a row but ends 200 pixels to the side, outside the 120 pixel menu, so the
    // release selects nothing and the first row stays selected.
    window.drag (*menu.getItem (1), 200, 0);
    EXPECT_FALSE (menu.isVisible());
    EXPECT_EQ (menu.getSelectedIndex(), 0);
    EXPECT_EQ (clicks, "");

    field.setEnabled (false);
    window.click (field);
    EXPECT_FALSE (menu.isVisible());
}

TEST_F (Menus, ScrollsRowsOfFullHeightWhereThereIsTooLittleRoom)
{
    for (int i = 0; i < 30; ++i)
        field.addItem (juce::String (i));

    window.click (field);
    // The 33 rows need 660 pixels but only 360 remain between the field and y = 480. The menu is
    // cut there and scrolls instead of squeezing its rows.
    EXPECT_EQ (menu.getBottom(), 480);
    EXPECT_EQ (menu.getItem (0)->getHeight(), 20);

    window.turnWheel (menu, -10.0f);
    window.click ({ 100, 470 });
    EXPECT_EQ (menu.getSelectedText(), "29");
}

TEST_F (Menus, ARowMayEmptyItsOwnMenu)
{
    menu.getItem (1)->onClick = [this]
    {
        // This deletes the row whose callback is running. The next line still uses the captured
        // pointer, so the callable must outlive its row until it returns.
        menu.clearItems();
        clicks = "cleared";
    };
    window.click (field);
    window.click (*menu.getItem (1));

    EXPECT_EQ (clicks, "cleared");
    EXPECT_EQ (field.getMenuHeight(), 0);
}

TEST_F (Menus, SubMenusOpenBesideTheirRowAndCloseWithTheChain)
{
    window.click (field);
    auto& second = openSubMenu (window, *menu.getItem (1), 2);
    // The sub-menu starts level with its row, at 120 + 20 = 140, and overlaps its parent by one
    // pixel: 50 + 120 - 1 = 169.
    EXPECT_EQ (second.getBounds(), juce::Rectangle (169, 140, 120, 40));

    auto& third = openSubMenu (window, *second.getItem (1), 30);
    // Thirty rows need 600 pixels. The menu ends at the bottom of its parent row, 180, and is cut
    // at the window's top edge.
    EXPECT_EQ (third.getBounds(), juce::Rectangle (288, 0, 120, 180));

    // Losing the hover on the parent row must not close the chain while the mouse is pressed
    // inside the last sub-menu.
    second.getItem (1)->updateHoverState (false);
    window.press ({ 300, 10 });
    EXPECT_TRUE (menu.isVisible() && second.isVisible() && third.isVisible());

    third.getItem (0)->onClick = [&] { third.dismissAll(); };
    window.release();
    EXPECT_FALSE (menu.isVisible() || second.isVisible() || third.isVisible());
}

TEST_F (Menus, AHoverUpdateFromAnotherThreadReachesOnlyLivingRows)
{
    struct Row : ContextMenu::Item
    {
        Row (ContextMenu& menu, const char* name, std::string& log) : Item (menu, name), log (log) {}
        // Replaces the real hover handling with a log entry, so the log shows which rows an update
        // reached.
        void updateHoverState (bool) override { log += getText().toStdString(); }

        std::string& log;
    };

    auto& deleted = menu.addItem (std::make_unique<Row> (menu, "deleted", clicks));
    auto& living = menu.addItem (std::make_unique<Row> (menu, "living", clicks));

    std::thread (
        [&]
        {
            deleted.toggleSubMenuAfterDelay (true, 0);
            // The longer delay makes this update arrive last, so by then one for the deleted row
            // would already have been logged.
            living.toggleSubMenuAfterDelay (true, 5);
        })
        .join();
    // The requests were made before the join, but the row goes before this thread handles its
    // messages, so the pending update has to find out that its row is gone.
    menu.removeItem (&deleted);

    ASSERT_TRUE (test::waitUntil ([this] { return ! clicks.empty(); }));
    EXPECT_EQ (clicks, "living");
}

TEST (OpenSideOutline, LeavesOutJustTheOpenSide)
{
    // One point on each edge of a 40 x 20 area, in the order left, top, right, bottom, each 0.6
    // from the border and thus inside a stroke one pixel wide.
    const juce::Point<float> middles[] { { 0.6f, 10.0f }, { 20.0f, 0.6f }, { 39.4f, 10.0f }, { 20.0f, 19.4f } };

    // The value 4 matches no side, so that round expects a closed outline.
    for (int open = 0; open <= 4; ++open)
    {
        const OpenSideOutline outline ((OpenSideOutline::Side) open, { 40, 20 }, 1.0f, 2.5f);
        juce::Path stroke;
        juce::PathStrokeType (1.0f).createStrokedPath (stroke, outline.path);

        EXPECT_TRUE (juce::Rectangle (40.0f, 20.0f).expanded (0.1f).contains (stroke.getBounds()));

        for (int side = 0; side < 4; ++side)
            EXPECT_EQ (stroke.contains (middles[side]), side != open) << open << " " << side;
    }
}

//==============================================================================
using Hovering = test::WidgetFixture;

TEST_F (Hovering, ReportsEachChangeOnceAndADragOnlyAtItsEnd)
{
    struct Watcher : MultiMouseHoverListener
    {
        void hoverChanged (juce::Component* c, bool hovered) override { log += (hovered ? "+" : "-") + c->getName(); }

        juce::String log;
    } watcher;

    juce::Component a ("a"), child;
    auto b = std::make_unique<juce::Component> ("b");
    window.add (a, { 0, 0, 100, 100 });
    window.add (*b, { 100, 0, 100, 100 });
    a.addAndMakeVisible (child);
    child.setBounds (0, 0, 20, 20);
    watcher.addComponent (a);
    watcher.addComponent (*b);

    window.moveTo (a);
    window.click (child);
    window.press (*b);
    // Clicking the child counts as staying on its parent, so nothing was logged for it. Here the
    // held mouse leaves b, which still counts as hovered until the release.
    window.moveBy (0, 200);
    EXPECT_EQ (watcher.log, "+a-a+b");
    EXPECT_TRUE (watcher.isAnyComponentHovered());

    window.release();
    EXPECT_FALSE (watcher.isAnyComponentHovered());

    // The component is destroyed while still registered, and the watcher has to survive the mouse
    // events that follow.
    b.reset();
    window.click ({ 300, 300 });
    watcher.removeAllComponents();
    window.moveTo (a);
    EXPECT_EQ (watcher.log, "+a-a+b-b");
}
} // namespace
} // namespace tarn
