#include "tarn/gui/menus/ContextMenu.h"

#include "tarn/core/async/AsyncInvoker.h"
#include "tarn/gui/Callbacks.h"

#include <algorithm>

namespace tarn
{
constexpr float cornerSize = 2.5f;
constexpr juce::uint8 backgroundAlpha = 242;

ContextMenu::Item::Item (ContextMenu& owner, const juce::String& text) : owner (owner), text (text)
{
    AsyncInvoker::prepareTarget (this);
}

ContextMenu& ContextMenu::Item::setSubMenu (std::unique_ptr<ContextMenu> menu)
{
    hideSubMenu();
    subMenu = owner.subMenus.emplace_back (std::move (menu)).get();
    return *subMenu;
}

void ContextMenu::Item::hideSubMenu()
{
    if (subMenu != nullptr)
        subMenu->hideWithSubMenus();
}

void ContextMenu::Item::toggleSubMenuAfterDelay (bool show, int delayMs)
{
    AsyncInvoker::callAfterDelay (this, delayMs, [this, show] { updateHoverState (show); });
}

void ContextMenu::Item::updateHoverState (bool show)
{
    auto* parent = owner.getParentComponent();

    if (subMenu == nullptr || parent == nullptr)
        return;

    const auto over = isMouseOver (true);

    if (show && over)
        showSubMenu (*parent);
    else if (! show && ! over && ! subMenu->isMouseOver (true))
        hideSubMenu();
}

void ContextMenu::Item::showSubMenu (juce::Component& parent)
{
    const auto row = parent.getLocalArea (this, getLocalBounds());
    const auto fullHeight = subMenu->getNumItems() * row.getHeight();
    juce::Rectangle bounds (row.getRight() - 1, row.getY(), getIdealWidth(), fullHeight);

    // Without room below, it opens upwards, and scrolls if there is too little there as well.
    if (bounds.getBottom() > parent.getHeight() - row.getHeight())
    {
        bounds.setY (row.getBottom() - fullHeight);
        bounds.setTop (juce::jmax (0, bounds.getY()));
    }

    parent.addChildComponent (subMenu);
    subMenu->setBoundsAndContentHeight (bounds, fullHeight);
    subMenu->show();
}

void ContextMenu::Item::paint (juce::Graphics& g)
{
    juce::Label label ("tarn::ContextMenu::Item_" + text, text);
    label.setBounds (getLocalBounds());
    label.setColour (juce::Label::textColourId, isMouseOver (true) ? juce::Colours::white : juce::Colours::grey);
    getLookAndFeel().drawLabel (g, label);
}

bool ContextMenu::Item::isOwnEvent (const juce::MouseEvent& event) const
{
    return event.eventComponent == this || isParentOf (event.eventComponent);
}

void ContextMenu::Item::mouseEnter (const juce::MouseEvent& event)
{
    if (isOwnEvent (event))
        repaintItem (true);
}

void ContextMenu::Item::mouseExit (const juce::MouseEvent& event)
{
    if (isOwnEvent (event))
        repaintItem (false);
}

void ContextMenu::Item::mouseUp (const juce::MouseEvent&)
{
    if (isMouseOver (true))
        callIfSet (onClick);
}

//==============================================================================
ContextMenu::ContextMenu (ContextMenu* parentMenu) : parentMenu (parentMenu)
{
    viewport.setViewedComponent (&content, false);
    addAndMakeVisible (viewport);
    content.addMouseListener (this, true);
}

ContextMenu::~ContextMenu() = default;

void ContextMenu::removeItem (juce::Component* item)
{
    const auto found = std::ranges::find (rows, item, &std::unique_ptr<Item>::get);

    if (found == rows.end())
        return;

    (*found)->hideSubMenu();
    rows.erase (found);
}

void ContextMenu::clearItems()
{
    while (! rows.empty())
        removeItem (rows.back().get());

    content.removeAllChildren();
}

ContextMenu::Item* ContextMenu::getItem (int index) const
{
    return index < getNumItems() && juce::isPositiveAndBelow (index, rows.size()) ? rows[(std::size_t) index].get()
                                                                                  : nullptr;
}

juce::String ContextMenu::getSelectedText() const
{
    const auto* item = getSelectedItem();
    return item != nullptr ? item->getText() : "<unknown>";
}

void ContextMenu::show()
{
    layoutViewport();

    if (isVisible())
        return;

    resized();
    aboutToShow();
    toFront (false);
    setVisible (true);
}

void ContextMenu::hideWithSubMenus()
{
    if (! isVisible())
        return;

    const BailOutChecker checker (this);
    aboutToHide();
    toBack();
    setVisible (false);

    for (std::size_t i = 0; ! checker.shouldBailOut() && i < rows.size(); ++i)
        rows[i]->hideSubMenu();
}

void ContextMenu::toggleVisibility()
{
    if (isVisible())
        hideWithSubMenus();
    else
        show();
}

void ContextMenu::dismissAll()
{
    const SafePointer parent (parentMenu);
    hideWithSubMenus();

    if (parent != nullptr)
        parent.getComponent()->dismissAll();
}

bool ContextMenu::containsComponent (const juce::Component* component) const
{
    return component == this || component == &viewport || viewport.isParentOf (component)
           || std::ranges::any_of (subMenus,
                                   [component] (const auto& menu) { return menu->containsComponent (component); });
}

void ContextMenu::setBoundsAndContentHeight (juce::Rectangle<int> bounds, int contentHeight)
{
    const auto sameSize = bounds.withZeroOrigin() == getLocalBounds();
    content.setSize (bounds.getWidth(), contentHeight);
    setBounds (bounds);

    if (sameSize)
        resized();
}

void ContextMenu::layoutViewport()
{
    viewport.setBounds (getLocalBounds());
    viewport.setScrollBarsShown (showsVerticalScrollBar(), showsHorizontalScrollBar());
    viewport.setScrollBarThickness (proportionOfWidth (scrollBarProportion));
}

void ContextMenu::resized()
{
    const auto rowHeight = juce::jmax (getHeight(), content.getHeight()) / juce::jmax (1, getNumItems());
    auto y = 0;

    for (const auto& row : rows)
    {
        row->setBounds (0, y, getWidth(), rowHeight);
        y += rowHeight;
    }

    layoutViewport();
}

void ContextMenu::visibilityChanged()
{
    callIfSet (onVisibilityChange, isVisible());
}

void ContextMenu::mouseUp (const juce::MouseEvent& event)
{
    const auto found = std::ranges::find (rows, event.eventComponent, &std::unique_ptr<Item>::get);
    const auto index = (int) (found - rows.begin());

    if (getItem (index) == nullptr)
        return;

    // A press that was dragged off the row has not run its action, so it selects nothing either.
    if ((*found)->getLocalBounds().contains (event.getPosition()))
        selectedIndex = index;

    hideWithSubMenus();
}

void ContextMenu::paint (juce::Graphics& g)
{
    g.setColour (findColour (backgroundColourId).withAlpha (backgroundAlpha));
    g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (0.5f), cornerSize);
}

void ContextMenu::paintOverChildren (juce::Graphics& g)
{
    g.setColour (findColour (outlineColourId));
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (0.5f), cornerSize, 1.0f);
}
} // namespace tarn
