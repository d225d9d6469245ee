#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn
{
/** An outline that sits behind another component and follows its bounds. It neither moves nor draws under a
    look-and-feel that lacks its methods.

    The margins say how far it reaches beyond the target, as fractions of the target's height (top, bottom) and width
    (left, right).
*/
class OutlineComponent : public juce::Component, private juce::ComponentListener
{
public:
    enum ColourIds
    {
        outlineColourId = 0x2003001
    };

    enum Edges
    {
        top = 1,
        right = 2,
        bottom = 4,
        left = 8,
        allEdges = top | right | bottom | left
    };

    class LookAndFeelMethods
    {
    public:
        virtual ~LookAndFeelMethods() = default;
        virtual void drawOutline (juce::Graphics&, float thickness, OutlineComponent&) = 0;
    };

    OutlineComponent() = default;
    OutlineComponent (float thickness, juce::BorderSize<float> relativeMargins);

    /** These also add the outline to the target's parent. */
    OutlineComponent (juce::Component& target, float thickness, juce::BorderSize<float> relativeMargins);
    OutlineComponent (juce::Component& target, juce::BorderSize<float> relativeMargins);

    ~OutlineComponent() override;

    /** The target must be a sibling. */
    void setTargetComponent (juce::Component& newTarget);

    /** A corner is rounded only if both of its Edges are set. */
    void setEdges (int newEdges);
    int getEdges() const { return edges; }

    /** For look-and-feels: the middle of a stroke that just stays inside the bounds. */
    juce::Path createPath (float strokeThickness, float cornerSize) const;

    void paint (juce::Graphics&) override;

private:
    void componentMovedOrResized (juce::Component&, bool, bool) override { updateBounds(); }
    void componentBeingDeleted (juce::Component&) override { target = nullptr; }
    void updateBounds();

    juce::Component* target = nullptr;
    float thickness = 1.0f;
    int edges = allEdges;
    juce::BorderSize<float> relativeMargins;
};
} // namespace tarn
