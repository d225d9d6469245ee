#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <concepts>
#include <functional>
#include <memory>
#include <vector>

namespace tarn
{
/** A list of rows that pops up inside a window, rather than in one of its own. It starts hidden, remembers the row that
    was clicked, and closes together with its sub-menus. Message thread only. */
class ContextMenu : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x7381001,
        outlineColourId = 0x7381002 ///< Also the frame of a DropdownMenu.
    };

    class Item : public juce::Component
    {
    public:
        Item (ContextMenu& owner, const juce::String& text);

        /** Runs when the mouse is released over the row, before the menu records the selection and closes. */
        std::function<void()> onClick;

        const juce::String& getText() const { return text; }
        ContextMenu& getOwner() const { return owner; }

        /** Hands a sub-menu to this row's menu to own. It opens through updateHoverState(), when a subclass or the
            owner of the row decides that it should. */
        ContextMenu& setSubMenu (std::unique_ptr<ContextMenu> menu);
        ContextMenu* getSubMenu() const { return subMenu; }
        void hideSubMenu();

        /** Any thread. Calls updateHoverState() on the message thread, unless the row is gone by then. */
        void toggleSubMenuAfterDelay (bool show, int delayMs);

        /** Opens the sub-menu if the mouse is over the row, or closes it if the mouse is over neither. */
        virtual void updateHoverState (bool show);

        /** The width of the sub-menu. */
        virtual int getIdealWidth() { return getWidth(); }

        virtual void repaintItem (bool /*isHovered*/) { repaint(); }

        void paint (juce::Graphics&) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

    private:
        void showSubMenu (juce::Component& parent);
        bool isOwnEvent (const juce::MouseEvent&) const;

        ContextMenu& owner;
        ContextMenu* subMenu = nullptr;
        juce::String text;
    };

    explicit ContextMenu (ContextMenu* parentMenu = nullptr);
    ~ContextMenu() override;

    /** Called with the new visibility. */
    std::function<void (bool)> onVisibilityChange;

    //==============================================================================
    template <std::derived_from<Item> ItemType>
    ItemType& addItem (std::unique_ptr<ItemType> item)
    {
        auto& added = *item;
        content.addAndMakeVisible (added);
        rows.push_back (std::move (item));
        return added;
    }

    Item& addItem (const juce::String& text) { return addItem (std::make_unique<Item> (*this, text)); }

    /** These delete the rows. */
    void removeItem (juce::Component* item);
    void clearItems();

    virtual int getNumItems() const { return (int) rows.size(); }

    /** Null if there is no such row. */
    Item* getItem (int index) const;

    /** The row that was clicked last; until then, the first. */
    int getSelectedIndex() const { return selectedIndex; }
    Item* getSelectedItem() const { return getItem (selectedIndex); }
    juce::String getSelectedText() const;

    //==============================================================================
    void show();
    void hideWithSubMenus();
    void toggleVisibility();

    /** Hides this menu and all those that it was opened from. */
    void dismissAll();

    ContextMenu* getParentMenu() const { return parentMenu; }

    /** Whether a component belongs to this menu or to one of its sub-menus. */
    bool containsComponent (const juce::Component* component) const;

    //==============================================================================
    /** Sets the area that the rows share. The menu scrolls if it is lower than that. */
    void setContentBounds (juce::Rectangle<int> bounds) { content.setBounds (bounds); }

    /** Sets the menu's bounds, and gives the content the same width and a height of its own. */
    void setBoundsAndContentHeight (juce::Rectangle<int> bounds, int contentHeight);

    /** The scroll bar's thickness as a fraction of the width. Zero stands for the look-and-feel's default. */
    void setScrollBarProportion (float proportion) { scrollBarProportion = proportion; }

    void layoutViewport();

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;

    /** Hears the releases on every row. */
    void mouseUp (const juce::MouseEvent&) override;

protected:
    virtual void aboutToShow() {}
    virtual void aboutToHide() {}
    virtual bool showsVerticalScrollBar() const { return content.getHeight() > viewport.getHeight(); }
    virtual bool showsHorizontalScrollBar() const { return false; }

private:
    std::vector<std::unique_ptr<Item>> rows;
    juce::Component content;
    juce::Viewport viewport;
    float scrollBarProportion = 0.1f;
    int selectedIndex = 0;
    std::vector<std::unique_ptr<ContextMenu>> subMenus;
    ContextMenu* const parentMenu;
};
} // namespace tarn
