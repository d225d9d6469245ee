#pragma once

#include "tarn/gui/buttons/SinglePathButton.h"
#include "tarn/gui/buttons/ToggleSwitch.h"
#include "tarn/gui/layout/OutlineComponent.h"
#include "tarn/gui/lookandfeel/StyleProperties.h"
#include "tarn/gui/tooltips/TooltipWindow.h"

#include <map>
#include <memory>

namespace tarn
{
/** The base of a product's look-and-feel. Message thread only.

    Fonts are chosen by id, and their heights follow the height of one reference component. The keys in
    StyleProperties.h restyle single components.

    A widget that is drawn by its look-and-feel declares a nested LookAndFeelMethods and looks for it with a
    dynamic_cast when it paints, so any look-and-feel can draw it by inheriting that interface. The colour ids of such
    widgets have the form 0x20WW0NN, for widget WW and colour NN. This class sets none of them; its subclasses do.
*/
class LookAndFeel : public juce::LookAndFeel_V4,
                    public OutlineComponent::LookAndFeelMethods,
                    public SinglePathButton::LookAndFeelMethods,
                    public ToggleSwitch::LookAndFeelMethods,
                    public TooltipWindow::LookAndFeelMethods
{
public:
    enum FontIds
    {
        normal = 0x1000000, ///< Labels and buttons that have not asked for another.
        large = 0x1000001,
        small = 0x1000002, ///< Tooltips.
        huge = 0x1000003
    };

    class FontTable
    {
    public:
        void set (int fontId, const juce::Font& font) { entries.insert_or_assign (fontId, font); }
        bool contains (int fontId) const { return entries.contains (fontId); }

        /** JUCE's default font if the id is absent. */
        juce::Font get (int fontId) const { return contains (fontId) ? entries.at (fontId) : juce::Font(); }

    private:
        std::map<int, juce::Font> entries;
    };

    class ComponentMethods;

    /** Owns its font table and fills it. Without a typeface it uses the embedded one. */
    explicit LookAndFeel (juce::Typeface::Ptr typeface = nullptr);

    /** Shares a table that must outlive it, and leaves the table as it is. */
    LookAndFeel (FontTable& fonts, juce::Typeface::Ptr typeface);

    //==============================================================================
    juce::Font getFontForId (int fontId) const { return fonts.get (fontId); }

    /** Sets the component whose height the fonts follow, and updates them. */
    void setFontReferenceComponent (juce::Component* component);

    /** Gives every font id the typeface at JUCE's default height. */
    virtual void resetFonts();

    /** Call this whenever the height of the reference component has changed. */
    virtual void updateFontHeights();

    /** The same font in our typeface, if it asked for none in particular. JUCE consults getTypefaceForFont() only on
        the process-wide default look-and-feel, which a plug-in must leave alone. */
    juce::Font withOwnTypeface (const juce::Font& font) const;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    //==============================================================================
    virtual juce::Colour getButtonTextColour (juce::Button&, bool highlighted, bool down);
    virtual juce::Colour getButtonBackgroundColour (juce::Button&, bool highlighted, bool down);
    virtual juce::Colour getButtonOutlineColour (juce::Button&, bool highlighted, bool down);

    /** Amounts for juce::Colour::brighter() and darker(). */
    virtual float getButtonTextHoverAmount() { return 0.3f; }
    virtual float getButtonBackgroundHoverAmount() { return 0.4f; }

    virtual void drawButtonTextLayout (juce::Graphics&, juce::TextButton&, juce::Colour textColour);

    void
    drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    void drawPathButton (juce::Graphics&, juce::Path&, juce::Button&, bool highlighted, bool down) override;
    void drawToggleSwitch (juce::Graphics&, ToggleSwitch&, juce::Rectangle<int> thumbBounds) override;

    //==============================================================================
    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawRotarySlider (juce::Graphics&,
                           int x,
                           int y,
                           int width,
                           int height,
                           float position,
                           float startAngle,
                           float endAngle,
                           juce::Slider&) override;

    void drawScrollbar (juce::Graphics&,
                        juce::ScrollBar&,
                        int x,
                        int y,
                        int width,
                        int height,
                        bool vertical,
                        int thumbStart,
                        int thumbSize,
                        bool mouseOver,
                        bool mouseDown) override;
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int, int, int, bool, bool, bool) override {}

    void drawCornerResizer (juce::Graphics&, int width, int height, bool mouseOver, bool dragging) override;
    void drawOutline (juce::Graphics&, float thickness, OutlineComponent&) override;

    //==============================================================================
    /** The fraction of its parent's width at which a tooltip wraps. */
    virtual float getTooltipWidthProportion() { return 0.42f; }
    virtual int getTooltipFontId() { return small; }
    virtual juce::Justification getTooltipJustification() { return juce::Justification::centredLeft; }

    juce::Rectangle<int>
    getTooltipBounds (const juce::String& text, juce::Point<int> mouse, juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
    juce::TextLayout createTooltipLayout (const juce::String& text, float maxWidth, float maxHeight) override;
    void parentBoundsChanged (juce::Rectangle<float> parentBounds) override;

protected:
    /** Each font's height as a fraction of the reference component's. */
    std::map<int, float> fontProportions { { normal, 0.028f }, { large, 0.04f }, { small, 0.02f }, { huge, 0.089f } };

private:
    LookAndFeel (std::unique_ptr<FontTable> table, juce::Typeface::Ptr typeface);

    void drawLabelText (juce::Graphics&, juce::Label&);

    FontTable& fonts;
    juce::Component::SafePointer<juce::Component> fontReferenceComponent;
    juce::Typeface::Ptr typeface;
    juce::String typefaceName;
    std::unique_ptr<FontTable> ownedFonts;
    juce::Font defaultLabelFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};

/** A component's way to the tarn::LookAndFeel that it is drawn with at the moment. Inherit it, or make one in passing.
 */
class LookAndFeel::ComponentMethods
{
public:
    explicit ComponentMethods (const juce::Component& component) : styledComponent (component) {}

    /** Null under any other kind of look-and-feel. */
    LookAndFeel* getFrameworkLookAndFeel() const;

    /** Under any other kind of look-and-feel, JUCE's default font in the typeface that that look-and-feel chooses. */
    juce::Font getFontForId (int fontId) const;

    /** See LookAndFeel::withOwnTypeface(). Any other look-and-feel lends the typeface that it chooses for the font. */
    juce::Font withOwnTypeface (const juce::Font& font) const;

private:
    const juce::Component& styledComponent;
};
} // namespace tarn
