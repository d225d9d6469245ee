/*
 * Declares the callbacks that give JUCE widgets and the library's own components their look,
 * together with the fonts and colours behind them. A widget hands over a graphics context, its
 * size and itself, and the method paints from the colours and style keys it finds. Derived themes
 * override single steps, such as a font or a background, and build the rest from the shared shape
 * methods and the protected helpers. Two pieces of state tie this together: an accent shared by
 * the process, and a set of colour ids that says what follows it in one instance. JUCE does not
 * own an instance, so it must stay alive while components use it.
 */
#pragma once

#include "tarn/gui/buttons/ToggleSwitch.h"
#include "tarn/gui/dialogs/Popup.h"
#include "tarn/gui/layout/ExpandableContainer.h"
#include "tarn/gui/layout/OutlineComponent.h"
#include "tarn/gui/menus/Dropdown.h"
#include "tarn/gui/tables/DataTable.h"
#include "tarn/gui/themes/ThemeProperties.h"

namespace tarn
{
/** A flat, dark theme with one accent colour, for JUCE's widgets and ours. Message thread only.

    It sets no colours for a ToggleSwitch. The keys in ThemeProperties.h restyle single components.
*/
class KorvalaLookAndFeel : public juce::LookAndFeel_V3,
                           public ExpandableContainer::LookAndFeelMethods,
                           public DataTable::LookAndFeelMethods,
                           public OutlineComponent::LookAndFeelMethods,
                           public Dropdown::LookAndFeelMethods,
                           public ToggleSwitch::LookAndFeelMethods,
                           public Popup::LookAndFeelMethods
{
public:
    // Runs before the constructor of a derived theme. KorvalaLookAndFeel_V2 then writes its own
    // colours over some of those set here and refills accentColourIds, so the order of the class
    // hierarchy decides which colour wins.
    KorvalaLookAndFeel();

    /** The accent is shared by the whole process, and each new instance resets it. The colour ids that follow it change
        in this instance only. */
    void setAccentColour (juce::Colour newAccent);
    // Static, so the answer reflects the last change made through any instance.
    // KorvalaLookAndFeel_V2::drawButtonText() compares a button's fill with it to pick a readable
    // text colour.
    static juce::Colour getAccentColour();

    /** A font that carries its typeface, so it works though this is not the process's default look-and-feel. The names
        "korvala", "korvala bold" and "Arial", and JUCE's default, stand for the embedded typefaces. */
    juce::Font getFont (const juce::String& typefaceName, float height, int styleFlags);

    // JUCE asks the default look-and-feel for the typeface of a font that carries none. Fonts from
    // getFont() bring their own and do not depend on this lookup.
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    //==============================================================================
    virtual float getCornerSize (const juce::Rectangle<int>& area);

    /** The middle of a stroke that stays inside the given margins, with square corners on connected edges. */
    virtual juce::Path createButtonShape (
        juce::Button&, float top, float right, float bottom, float left, float cornerSize, float lineThickness);
    // The thickness must be the one given to createButtonShape(). The path is the middle of the
    // stroke, so half of the thickness falls on either side of it, and a thicker stroke would
    // cross the margins.
    virtual void strokeButtonShape (juce::Graphics&, const juce::Colour&, const juce::Path&, float lineThickness);
    // Called with the same path before strokeButtonShape(), so that the stroke covers the edge of
    // the fill.
    virtual void fillButtonShape (juce::Graphics&, const juce::Colour&, const juce::Path&);

    // KorvalaLookAndFeel_V2 overrides this as a whole but still goes through the three virtual
    // shape methods above, so a change to one of those reaches its buttons too.
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override;
    // Overrides derive the size from buttonHeight and not from the button's current bounds, so the
    // font can be asked for at a height that the button does not have yet.
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    // KorvalaLookAndFeel_V2 takes the font for this from getLabelFont(), so overriding that method
    // alone changes the drawn text.
    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    //==============================================================================
    void drawPopupMenuItem (juce::Graphics&,
                            const juce::Rectangle<int>& area,
                            bool isSeparator,
                            bool isActive,
                            bool isHighlighted,
                            bool isTicked,
                            bool hasSubMenu,
                            const juce::String& text,
                            const juce::String& shortcut,
                            const juce::Drawable* icon,
                            const juce::Colour* itemColour) override;
    juce::Font getPopupMenuFont() override;
    // The results go back through the two reference parameters. The menu gives the item its height
    // from them, and a theme that scales its item font, as KorvalaLookAndFeel_V3 does, gets a
    // larger text from a larger height.
    void getIdealPopupMenuItemSize (
        const juce::String& text, bool isSeparator, int standardItemHeight, int& idealWidth, int& idealHeight) override;
    // Zero leaves no space above the first item or below the last one.
    int getPopupMenuBorderSize() override { return 0; }

    void drawComboBox (juce::Graphics&, int width, int height, bool, int, int, int, int, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    // The label is a child of the box, so its bounds are relative to the box's top left corner.
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    //==============================================================================
    void drawLinearSlider (juce::Graphics&,
                           int x,
                           int y,
                           int width,
                           int height,
                           float position,
                           float minPosition,
                           float maxPosition,
                           juce::Slider::SliderStyle,
                           juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&,
                                     int x,
                                     int y,
                                     int width,
                                     int height,
                                     float position,
                                     float minPosition,
                                     float maxPosition,
                                     juce::Slider::SliderStyle,
                                     juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&,
                                int x,
                                int y,
                                int width,
                                int height,
                                float position,
                                float minPosition,
                                float maxPosition,
                                juce::Slider::SliderStyle,
                                juce::Slider&) override;
    void drawLinearSliderKnob (juce::Graphics&, float x, float y, float diameter);
    void drawRotarySlider (juce::Graphics&,
                           int x,
                           int y,
                           int width,
                           int height,
                           float position,
                           float startAngle,
                           float endAngle,
                           juce::Slider&) override;
    // The slider that asks for the label takes ownership of it. KorvalaLookAndFeel_V3 calls this
    // version first and then restyles the label it gets.
    juce::Label* createSliderTextBox (juce::Slider&) override;
    // JUCE sets the returned effect on the slider whenever the look-and-feel changes. Handing back
    // the slider's present effect leaves it in place, where a null pointer would remove it.
    juce::ImageEffectFilter* getSliderEffect (juce::Slider& slider) override { return slider.getComponentEffect(); }

    //==============================================================================
    void drawCornerResizer (juce::Graphics&, int width, int height, bool isMouseOver, bool isMouseDragging) override;

    /** Diagonal lines, each starting a further step (a fraction of the size) towards the corner. */
    void drawResizerLines (juce::Graphics&,
                           int width,
                           int height,
                           bool isMouseOver,
                           bool isMouseDragging,
                           juce::Colour,
                           float step,
                           float lineThickness);

    /** JUCE's classic title bar, with the title in the embedded bold typeface. */
    void drawDocumentWindowTitleBar (juce::DocumentWindow&,
                                     juce::Graphics&,
                                     int width,
                                     int height,
                                     int titleSpaceX,
                                     int titleSpaceWidth,
                                     const juce::Image* icon,
                                     bool drawTitleTextOnLeft) override;
    // The caller takes ownership of the returned button.
    juce::Button* createDocumentWindowButton (int buttonType) override;

    // Not virtual. A derived theme that wants another tooltip font has to override
    // getTooltipBounds() and drawTooltip() together, as KorvalaLookAndFeel_V3 does, or the
    // measured box and the drawn text no longer agree.
    juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour);
    juce::Rectangle<int>
    getTooltipBounds (const juce::String& text, juce::Point<int> mouse, juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    //==============================================================================
    void drawTableHeaderBackground (juce::Graphics&, juce::TableHeaderComponent&) override;
    void drawTableHeaderColumn (juce::Graphics&,
                                juce::TableHeaderComponent&,
                                const juce::String& columnName,
                                int columnId,
                                int width,
                                int height,
                                bool isMouseOver,
                                bool isMouseDown,
                                int columnFlags) override;
    void drawTableRowBackground (juce::Graphics&, int row, bool selected, int lineWidth, DataTable&) override;
    void
    drawTableCell (juce::Graphics&, int row, int columnId, int width, int height, bool selected, DataTable&) override;

    void drawExpandableContainer (juce::Graphics&,
                                  int width,
                                  int height,
                                  bool expanded,
                                  juce::Component& toggleButton,
                                  bool buttonHovered,
                                  ExpandableContainer&) override;
    void drawOutline (juce::Graphics&, float thickness, OutlineComponent&) override;
    void drawDropdown (juce::Graphics&, int width, int height, Dropdown&) override;
    void drawToggleSwitch (juce::Graphics&, ToggleSwitch&, juce::Rectangle<int> thumbBounds) override;
    void drawPopupBackground (juce::Graphics&, int width, int height, Popup&) override;

protected:
    /** Whether the name is one of those that stand for the embedded typefaces, JUCE's default aside. */
    bool isEmbeddedFontName (const juce::String& name) const;

    // Takes the colour from the caller, so that an override of drawButtonText() can choose a
    // colour and leave the placing of the text to this.
    void drawFittedButtonText (juce::Graphics&, juce::TextButton&, juce::Colour);

    /** Draws an item's arrow and texts in the current colour, into what the icon has left of it. */
    void drawMenuItemContent (juce::Graphics&,
                              juce::Rectangle<int> item,
                              int indent,
                              bool hasSubMenu,
                              const juce::String& text,
                              const juce::String& shortcut);

    // Takes no mouse state, so a caller that wants a hover effect has to express it in the colour.
    // KorvalaLookAndFeel_V2 passes one fixed grey.
    void drawResizer (juce::Graphics&, int width, int height, juce::Colour);

    /** Leaves the colour of the box's outline set. */
    static void drawVeilAndBox (juce::Graphics&, const Popup&);

    /** The ids that follow setAccentColour(). */
    juce::SortedSet<int> accentColourIds;

private:
    // Private, so derived themes reach the typefaces through getFont(). The pointers are reference
    // counted: a font that holds one keeps the typeface alive by itself.
    const juce::Typeface::Ptr regularTypeface, boldTypeface;

    // Components refer to a look-and-feel by address, so a copy would not be the one they use. In
    // debug builds the detector reports instances still alive at shutdown.
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaLookAndFeel)
};
} // namespace tarn
