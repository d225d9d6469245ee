/*
 * Adds a caption to a text-box slider type, and places caption and value by fractions, so that the
 * layout scales with the slider. resized() turns the value's share of the layout into the font,
 * border and baseline of the value box, while paint() reads the caption's share each time it
 * draws. The setters therefore ask for a repaint, and a new layout needs resized() as well.
 */
#pragma once

#include "tarn/gui/lookandfeel/LookAndFeel.h"
#include "tarn/gui/sliders/TextBoxSlider.h"

#include <concepts>
#include <utility>

namespace tarn
{
/** Where a slider's value and caption go. Positions are fractions of the slider's width and height. */
struct CaptionedSliderLayout
{
    int valueBoxFontId = LookAndFeel::normal;
    float valueBoxBaseline = 0.4f;
    // The edges of the value's area, both measured from the left.
    float valueBoxLeft = 0.0f, valueBoxRight = 1.0f;

    int captionFontId = LookAndFeel::normal;
    float captionBaseline = 0.8f;
    float captionX = 0.5f;
    juce::Justification captionJustification = juce::Justification::horizontallyCentred;
};

/** A text-box slider with a caption, which lights up under the mouse. */
template <std::derived_from<TextBoxSlider> SliderType>
class TextBoxSliderWithLabelOfType : public SliderType
{
public:
    enum CaptionColourIds
    {
        // Borrowed ids: a slider without colours of its own gets those that the look-and-feel has
        // for text buttons.
        captionColourId = juce::TextButton::textColourOnId,

        /** The look-and-feel also draws the disabled value in this colour. */
        disabledCaptionColourId = juce::TextButton::textColourOffId
    };

    /** The arguments after the caption are those of the slider. */
    template <typename... Arguments>
    explicit TextBoxSliderWithLabelOfType (const juce::String& caption, Arguments&&... arguments)
        : SliderType (std::forward<Arguments> (arguments)...),
          caption (caption)
    {}

    void setCaption (const juce::String& newCaption)
    {
        caption = newCaption;
        this->repaint();
    }

    void setLayout (const CaptionedSliderLayout& newLayout)
    {
        layout = newLayout;
        // Called directly, because the size stays the same and no resize would bring the new
        // layout to the value box.
        resized();
        this->repaint();
    }

    void setCaptionHighlightColour (juce::Colour colour)
    {
        highlightColour = colour;
        this->repaint();
    }

    /** Lights the caption up though the mouse is elsewhere. */
    void setCaptionHighlighted (bool shouldBeHighlighted)
    {
        highlighted = shouldBeHighlighted;
        this->repaint();
    }

    const juce::String& getCaption() const { return caption; }
    const CaptionedSliderLayout& getLayout() const { return layout; }

    void resized() override
    {
        // Gives the value box its height, which setTextBaseline() reads below.
        SliderType::resized();

        auto& box = this->getValueBox();
        auto border = box.getBorderSize();
        border.setLeft (this->proportionOfWidth (layout.valueBoxLeft));
        // The layout holds a position, the border a width: in a slider 200 pixels wide, a right
        // edge of 0.75 leaves a border of 50.
        border.setRight (this->proportionOfWidth (1.0f - layout.valueBoxRight));

        // Font and border have to be set before the baseline. setTextBaseline() measures the font,
        // and replaces the top and bottom that this border still has from before.
        box.setFont (getFont (layout.valueBoxFontId));
        box.setBorderSize (border);
        box.setTextBaseline (this->proportionOfHeight (layout.valueBoxBaseline));
    }

    // Draws the caption alone. The value is painted by the value box, and SliderType::paint() is
    // not called.
    void paint (juce::Graphics& g) override
    {
        g.setFont (getFont (layout.captionFontId));
        g.setColour (getCaptionColour());
        // At 200 by 50 pixels, the default layout centres the caption on x = 100 with its baseline
        // at y = 40.
        g.drawSingleLineText (caption, this->proportionOfWidth (layout.captionX),
                              this->proportionOfHeight (layout.captionBaseline),
                              layout.captionJustification.getOnlyHorizontalFlags());
    }

    void mouseEnter (const juce::MouseEvent& event) override
    {
        SliderType::mouseEnter (event);
        // The caption's colour depends on the mouse at the time of painting, so entering and
        // leaving both have to cause a paint.
        this->repaint();
    }

    void mouseExit (const juce::MouseEvent& event) override
    {
        SliderType::mouseExit (event);
        this->repaint();
    }

private:
    juce::Font getFont (int fontId) const { return LookAndFeel::ComponentMethods (*this).getFontForId (fontId); }

    juce::Colour getCaptionColour() const
    {
        // Comes first, so that a disabled slider does not light up, even when it is highlighted.
        if (! this->isEnabled())
            return this->findColour (disabledCaptionColourId);

        // Dragging counts too, and keeps the caption lit while the mouse is outside the slider.
        return highlighted || this->isMouseOverOrDragging() ? highlightColour : this->findColour (captionColourId);
    }

    juce::String caption;
    CaptionedSliderLayout layout;
    juce::Colour highlightColour = juce::Colours::white;
    bool highlighted = false;
};
} // namespace tarn
