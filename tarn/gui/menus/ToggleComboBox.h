#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn
{
/** A combo box without a menu: a click on its left half steps to the previous enabled item, and one on its right half
    to the next, round and round. The items must have the ids 1, 2, 3 and so on. */
class ToggleComboBox : public juce::ComboBox
{
public:
    ToggleComboBox();

    /** Without arrows, every click steps forwards. */
    void setUseArrows (bool shouldUseArrows) { useArrows = shouldUseArrows; }
    bool usesArrows() const { return useArrows; }

    /** The text's height, as a fraction of the box's. */
    void setFontHeightFactor (float factor);
    float getFontHeightFactor() const { return fontHeightFactor; }

    /** An arrow's width, as a fraction of the box's. */
    void setArrowSizeFactor (float factor) { arrowSizeFactor = factor; }
    float getArrowSizeFactor() const { return arrowSizeFactor; }

    /** The gap beside an arrow, as a fraction of the arrow's width. */
    void setArrowMarginFactor (float factor) { arrowMarginFactor = factor; }
    float getArrowMarginFactor() const { return arrowMarginFactor; }

    void setBackgroundColour (juce::Colour colour);

    void mouseDown (const juce::MouseEvent&) override;
    void resized() override;

    // These keep juce::ComboBox from opening its menu.
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void showPopup() override { hidePopup(); }

private:
    void step (bool forwards);

    float fontHeightFactor = 0.7f;
    bool useArrows = true;
    float arrowSizeFactor = 0.09f, arrowMarginFactor = 0.5f;
    juce::ImageButton leftButton { "left button" }, rightButton { "right button" }; ///< Invisible.

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleComboBox)
};
} // namespace tarn
