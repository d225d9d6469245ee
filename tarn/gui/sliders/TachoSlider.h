#pragma once

#include "tarn/gui/sliders/TextBoxSlider.h"

#include <functional>
#include <memory>

namespace tarn
{
/** A rotary slider drawn as a half-circle dial, with an editable value over it. */
class TachoSlider : public RangeAwareSlider, private juce::Slider::Listener
{
public:
    /** The text-box slider that lies over the dial, and takes the mouse for it. */
    class ValueBox : public TextBoxSlider
    {
    public:
        ValueBox (const juce::String& name, TachoSlider& owner) : TextBoxSlider (name), owner (owner) {}

        juce::String getTextFromValue (double value) override { return owner.getTextFromValue (value); }
        double proportionOfLengthToValue (double proportion) override
        {
            return owner.proportionOfLengthToValue (proportion);
        }
        double valueToProportionOfLength (double value) override { return owner.valueToProportionOfLength (value); }

        bool isPressed() const { return pressed; }

        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;

    private:
        TachoSlider& owner;
        bool pressed = false;
    };

    explicit TachoSlider (const juce::String& name);
    ~TachoSlider() override;

    /** Builds a new value box in place of the current one. */
    ValueBox& createValueBox();
    ValueBox& getValueBox() { return *valueBox; }

    /** @param arc         fills the dial from its end rather than its start
        @param proportion  reverses the direction in which dragging changes the value
    */
    void setInverted (bool arc, bool proportion);

    /** Places the value box. By default it covers the slider. */
    std::function<void (TextBoxSlider&)> valueBoxLayout;

    /** In pixels. */
    virtual float getTrackWidth() { return (float) proportionOfWidth (0.05f); }
    virtual float getIndicatorWidth() { return getTrackWidth() / 3.0f; }
    virtual float getIndicatorLength() { return getIndicatorWidth() * 4.5f; }

    /** The whole ellipse of which the track is the upper half. */
    virtual juce::Rectangle<float> getArcBounds() { return { (float) getWidth(), 2.0f * (float) getHeight() }; }

    /** The size of the inner arc, as a fraction of the track's. */
    virtual float getInnerProportion() { return 0.8f; }

    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;
    void valueChanged() override { updateValueBox(); }
    void rangeChanged() override { updateValueBox(); }
    void setTooltip (const juce::String& tooltip) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

private:
    void sliderValueChanged (juce::Slider*) override;
    void updateValueBox();
    float getArcProportion() const;
    juce::Line<float> getPointer (const juce::Path& innerArc, float proportion);

    std::unique_ptr<ValueBox> valueBox;
    bool invertedArc = false, invertedProportion = false;
};
} // namespace tarn
