#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tarn
{
/** A developer's tool: a frame over a component, by which it is moved and resized while the editor runs.

    - Drag to move: with shift only up and down, with alt only sideways.
    - Drag the border to resize: with shift, keeping the proportions.
    - Double-click to return to the first size: with alt, to the first position too.
    - Ctrl-click to hide or show the outline.
    - Right-click to copy the bounds as a line of code: with ctrl, as proportions of the parent.

    It puts itself into the component's parent, and leaves when the component is deleted. Message thread only.
*/
class LiveConstrainer : public juce::Component, private juce::ComponentListener
{
public:
    explicit LiveConstrainer (juce::Component& componentToWrap);
    ~LiveConstrainer() override;

    /** Null once it has been deleted. */
    juce::Component* getTarget() const { return target; }

    void setOutlineColour (juce::Colour);

    juce::String getBoundsAsRelativeCode() const;
    juce::String getBoundsAsAbsoluteCode() const;

    void mouseEnter (const juce::MouseEvent& event) override { setInfoVisible (event, true); }
    void mouseExit (const juce::MouseEvent& event) override { setInfoVisible (event, false); }
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override { update(); }
    void moved() override { update(); }

private:
    class InfoComponent;
    class Resizer;

    void componentBeingDeleted (juce::Component&) override;

    void update();
    void setInfoVisible (const juce::MouseEvent&, bool visible);
    void holdAspectRatio (bool shouldHold);

    juce::ComponentBoundsConstrainer boundsConstrainer;
    const std::unique_ptr<InfoComponent> infoComponent;
    const std::unique_ptr<Resizer> resizer;
    juce::Component* target;
    bool showOutline = true;
    juce::Colour outlineColour { 0xffff00ff };
    juce::Point<int> mouseDownPosition;
    juce::Rectangle<float> relativeBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LiveConstrainer)
};
} // namespace tarn
