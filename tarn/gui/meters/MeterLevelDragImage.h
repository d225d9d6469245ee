#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tarn
{
/** A marker beside a meter, which the user drags up and down to set a level in whole decibels.

    It travels over its parent's height, with 0 dB at the top, and sets its own y. Message thread only.
*/
class MeterLevelDragImage : public juce::Component, public juce::SettableTooltipClient, public juce::Value::Listener
{
public:
    enum class HandleSide
    {
        left = 0,
        right = 1
    };

    /** The bottom of the parent stands for -rangeDb. */
    MeterLevelDragImage (float rangeDb, juce::Colour, HandleSide);

    /** In decibels. Silence, and a value that is not a number, put the marker at the bottom. */
    juce::Value& getValueObject() { return value; }
    void setValueDb (float decibels);

    /** The marker stays where it is until its value or size changes. */
    void setRangeDb (float decibels) { rangeDb = decibels; }

    void setTickWidth (float pixels);
    void setGreyedOut (bool shouldBeGreyedOut);

    /** For good. The first visit of the mouse does this too. */
    void highlight();

    void mouseEnter (const juce::MouseEvent&) override { highlight(); }
    void mouseDown (const juce::MouseEvent& event) override { dragger.startDraggingComponent (this, event); }
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void valueChanged (juce::Value&) override;

private:
    float getTravel() const { return (float) (getParentHeight() - getHeight()); }
    void moveToValue();

    juce::ComponentDragger dragger;
    juce::ComponentBoundsConstrainer boundsConstrainer;
    float tickWidth = 5.0f, rangeDb;
    juce::Value value;
    const juce::Colour colour;
    bool greyedOut = false, highlighted = false;
    const HandleSide handleSide;
    const std::unique_ptr<juce::Drawable> handleImage;
    juce::Colour handleImageColour = juce::Colours::black;
    juce::Component handleArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterLevelDragImage)
};
} // namespace tarn
