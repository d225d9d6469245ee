/*
 * Keeps a frame fitted round a sibling component by listening to its moves and resizes. Each
 * change runs updateBounds, and painting is left to the look-and-feel, which can call back
 * createPath for the shape. The target is not owned: its pointer is cleared when it is deleted,
 * and the listener is removed on a change of target or on destruction.
 */
#include "tarn/gui/layout/OutlineComponent.h"

namespace tarn
{
OutlineComponent::OutlineComponent (float thickness, juce::BorderSize<float> relativeMargins)
    : thickness (thickness),
      relativeMargins (relativeMargins)
{}

OutlineComponent::OutlineComponent (juce::Component& target, float thickness, juce::BorderSize<float> relativeMargins)
    : OutlineComponent (thickness, relativeMargins)
{
    // The parent comes first: toBehind needs both components under one parent, and the
    // look-and-feel is looked up through it.
    if (auto* parent = target.getParentComponent())
        parent->addAndMakeVisible (this);

    setTargetComponent (target);
}

OutlineComponent::OutlineComponent (juce::Component& target, juce::BorderSize<float> relativeMargins)
    : OutlineComponent (target, 1.0f, relativeMargins)
{}

OutlineComponent::~OutlineComponent()
{
    if (target != nullptr)
        target->removeComponentListener (this);
}

void OutlineComponent::setTargetComponent (juce::Component& newTarget)
{
    if (target != nullptr)
        target->removeComponentListener (this);

    target = &newTarget;
    target->addComponentListener (this);
    toBehind (target);
    setInterceptsMouseClicks (false, false);
    updateBounds();
}

void OutlineComponent::setEdges (int newEdges)
{
    edges = newEdges;
    repaint();
}

void OutlineComponent::updateBounds()
{
    if (target != nullptr && dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()) != nullptr)
    {
        const auto width = (float) target->getWidth(), height = (float) target->getHeight();

        // A 200 by 100 target at (50, 40) with margins of 0.25 at the sides and 0.5 above and
        // below gives (0, -10), 300 by 200.
        setBounds (target->getX() + (int) (-relativeMargins.getLeft() * width),
                   target->getY() + (int) (-relativeMargins.getTop() * height),
                   (int) ((relativeMargins.getLeftAndRight() + 1.0f) * width),
                   (int) ((relativeMargins.getTopAndBottom() + 1.0f) * height));
    }

    repaint();
}

juce::Path OutlineComponent::createPath (float strokeThickness, float cornerSize) const
{
    const auto area = getLocalBounds().toFloat().reduced (strokeThickness / 2.0f);
    // With edges at 11 (top, right and left), top | left is 9 and passes, while bottom | left is
    // 12 and leaves 8, so that corner stays square.
    const auto has = [this] (int corner) { return (edges & corner) == corner; };

    juce::Path path;
    path.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), cornerSize, cornerSize,
                              has (top | left), has (top | right), has (bottom | left), has (bottom | right));
    return path;
}

void OutlineComponent::paint (juce::Graphics& g)
{
    if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
        methods->drawOutline (g, thickness, *this);
}
} // namespace tarn
