#pragma once

#include "tarn/gui/menus/ContextMenu.h"
#include "tarn/gui/menus/OpenSideOutline.h"
#include "tarn/gui/mouse/GlobalMouseListener.h"

#include <memory>

namespace tarn
{
/** A field that shows the selected row of its menu. A click opens or closes the menu below it, and a press or release
    anywhere else closes it. Message thread only. */
class DropdownMenu : public juce::Component, public GlobalMouseListener, private juce::ComponentListener
{
public:
    /** The menu becomes a child of the owner, so that it can cover the field's neighbours. */
    DropdownMenu (juce::Component& owner, std::unique_ptr<ContextMenu> menu);
    ~DropdownMenu() override;

    ContextMenu& getMenu() const { return *menu; }
    ContextMenu::Item& addItem (const juce::String& text) { return menu->addItem (text); }

    /** Where the text area begins, as a fraction of the width. Zero or less restores the default. */
    void setTextStart (float proportion);
    juce::Rectangle<float> getTextArea() const;

    /** The height that the rows need. The menu is lower, and scrolls, where the owner has too little room. */
    virtual int getMenuHeight() const { return getHeight() * menu->getNumItems(); }

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void globalMouseDown (const juce::MouseEvent&) override;
    void globalMouseUp (const juce::MouseEvent&) override;

protected:
    /** Called in this order. The arrow is drawn in the colour that paintText() leaves. */
    virtual void paintBackground (juce::Graphics&);
    virtual void paintText (juce::Graphics&, juce::Rectangle<float> textArea);
    virtual void paintArrow (juce::Graphics&, juce::Rectangle<float> textArea);

    /** A triangle that points down, or up while the menu is open. */
    juce::Path getArrowPath (juce::Point<float> centre, float size) const;

    OpenSideOutline frame { OpenSideOutline::Side::bottom, 1.0f, 2.5f };

    /** For a subclass that draws a text of its own. */
    juce::String label;

private:
    void componentMovedOrResized (juce::Component&, bool, bool) override;
    void componentVisibilityChanged (juce::Component&) override;
    void placeMenu();

    float textStart = -1.0f;
    SafePointer<juce::Component> owner;
    std::unique_ptr<ContextMenu> menu;
};
} // namespace tarn
