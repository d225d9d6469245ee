/*
 * Draws a field with the selected text and an arrow, and keeps a menu placed under it. The global
 * mouse handlers only toggle or hide the menu; its change of visibility then comes back through
 * the component listener, which places the menu and repaints the field. One listener serves both
 * the owner and the menu, so those callbacks first check which of the two has changed.
 */
#include "tarn/gui/menus/DropdownMenu.h"

#include "tarn/gui/lookandfeel/LookAndFeel.h"

namespace tarn
{
// Fractions of the field's width, but for the arrow's size, which is one of its height.
constexpr float defaultTextStart = 0.075f, textEnd = 0.84f;
constexpr float arrowX = 0.9f, arrowSize = 0.4f;

DropdownMenu::DropdownMenu (juce::Component& ownerComponent, std::unique_ptr<ContextMenu> menuToOwn)
    : owner (&ownerComponent),
      menu (std::move (menuToOwn))
{
    owner->addComponentListener (this);
    owner->addChildComponent (*menu);
    menu->addComponentListener (this);
    setInterceptsMouseClicks (true, false);
}

DropdownMenu::~DropdownMenu()
{
    // The menu is destroyed after this body has run, and would otherwise call a listener that is
    // already partly gone.
    menu->removeComponentListener (this);

    if (owner != nullptr)
        owner->removeComponentListener (this);
}

void DropdownMenu::setTextStart (float proportion)
{
    textStart = proportion;
    repaint();
}

juce::Rectangle<float> DropdownMenu::getTextArea() const
{
    // In a field 200 wide, the default text area runs from 15 to 168. A start beyond textEnd gives
    // a width of zero, not a negative one.
    const auto start = textStart > 0.0f ? textStart : defaultTextStart;
    return getLocalBounds().toFloat().getProportion<float> ({ start, 0.0f, juce::jmax (0.0f, textEnd - start), 1.0f });
}

void DropdownMenu::paint (juce::Graphics& g)
{
    paintBackground (g);
    paintText (g, getTextArea());
    paintArrow (g, getTextArea());
}

void DropdownMenu::paintBackground (juce::Graphics& g)
{
    g.setColour (menu->findColour (ContextMenu::outlineColourId));

    if (menu->isVisible())
        g.strokePath (frame.path, juce::PathStrokeType (frame.thickness));
    else if (isMouseOver (true))
        g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (0.5f), frame.cornerSize, frame.thickness);
}

void DropdownMenu::paintText (juce::Graphics& g, juce::Rectangle<float> textArea)
{
    g.setFont (LookAndFeel::ComponentMethods (*this).withOwnTypeface (g.getCurrentFont()));
    g.setColour (findColour (juce::Label::textColourId));
    g.drawText (menu->getSelectedText(), textArea, juce::Justification::centred, true);
}

void DropdownMenu::paintArrow (juce::Graphics& g, juce::Rectangle<float>)
{
    g.fillPath (
        getArrowPath (getLocalBounds().toFloat().getRelativePoint (arrowX, 0.5f), arrowSize * (float) getHeight()));
}

juce::Path DropdownMenu::getArrowPath (juce::Point<float> centre, float size) const
{
    const auto half = size / 2.0f;
    const auto toTip = menu->isVisible() ? -half : half;

    juce::Path arrow;
    arrow.addTriangle (centre.translated (-half, -toTip), centre.translated (0.0f, toTip),
                       centre.translated (half, -toTip));
    return arrow.createPathWithRoundedCorners (size / 4.0f);
}

void DropdownMenu::placeMenu()
{
    if (owner == nullptr)
        return;

    const auto field = owner->getLocalArea (this, getLocalBounds());
    const auto fullHeight = juce::jmax (0, getMenuHeight());
    // Keeps one field height free at the owner's bottom. With a field from 30 to 50, five rows and
    // an owner 120 high, the menu ends at 100 instead of 150 and shows 50 of its 100 pixels. A
    // field below that limit gets a menu of height zero.
    const auto bottom = juce::jmin (field.getBottom() + fullHeight, owner->getHeight() - getHeight());
    const auto top = juce::jmin (field.getBottom(), bottom);

    menu->setBoundsAndContentHeight ({ field.getX(), top, field.getWidth(), bottom - top }, fullHeight);
    frame.createItemPath (field.withZeroOrigin());
}

void DropdownMenu::componentMovedOrResized (juce::Component& component, bool, bool)
{
    // The menu's own moves arrive here too. Answering them would run placeMenu() again from within
    // itself.
    if (&component == owner)
        placeMenu();
}

void DropdownMenu::componentVisibilityChanged (juce::Component& component)
{
    if (&component != menu.get())
        return;

    // Rows added, or a move of the field, since the last placement are taken into account here.
    placeMenu();
    repaint();
}

void DropdownMenu::globalMouseDown (const juce::MouseEvent& event)
{
    // A press on the field is left to the release. Closing the menu here would make the toggle
    // there open it again.
    if (! getLocalBounds().contains (event.getEventRelativeTo (this).getPosition())
        && ! menu->containsComponent (event.eventComponent))
        menu->hideWithSubMenus();
}

void DropdownMenu::globalMouseUp (const juce::MouseEvent& event)
{
    // A release on a disabled field falls through to the second branch, so it can close the menu
    // but not open it.
    if (event.eventComponent == this && isEnabled())
        menu->toggleVisibility();
    else if (! menu->containsComponent (event.eventComponent))
        menu->hideWithSubMenus();
}
} // namespace tarn
