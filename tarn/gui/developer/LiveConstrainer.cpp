/*
 * Lays a frame over a component and makes that component follow it. Dragging the frame or its
 * border, or double-clicking, changes the frame's own bounds; moved() and resized() then lead to
 * update(), which copies them to the target, refreshes the info window and the size limits, and
 * refits the border. The border reports to the frame as a mouse listener, so handlers tell the two
 * apart by eventComponent. The copying goes one way: a target moved by other code does not take
 * the frame along.
 */
#include "tarn/gui/developer/LiveConstrainer.h"

namespace tarn
{
namespace
{
constexpr int minimumSize = 10, borderThickness = 5;
constexpr float hoverBrightening = 0.5f;
constexpr int numDecimalPlaces = 3;

constexpr int infoWidth = 120, infoHeight = 75, infoTextIndent = 10, infoNumLines = 4;
constexpr float infoMargin = 3.0f, infoCornerSize = 3.0f;
constexpr juce::uint32 infoColour = 0xff262b2f;

juce::Rectangle<float> getProportionsOfParent (const juce::Component& component)
{
    // A parent of zero width or height counts as 1, so the division stays defined. Bounds at (50,
    // 20) of 100 by 40 in a 200 by 100 parent give 0.25, 0.2, 0.5 and 0.4.
    const juce::Point parentSize { juce::jmax (1, component.getParentWidth()),
                                   juce::jmax (1, component.getParentHeight()) };
    return component.getBounds().toFloat() / parentSize.toFloat();
}

juce::String toText (float proportion)
{
    return { proportion, numDecimalPlaces };
}
} // namespace

/** A window of its own, so that it can show beyond the edge of the editor. */
class LiveConstrainer::InfoComponent : public juce::Component
{
public:
    InfoComponent()
    {
        setSize (infoWidth, infoHeight);
        // The window exists from here on but stays hidden until setInfoVisible() shows it.
        addToDesktop (juce::ComponentPeer::windowIgnoresKeyPresses);
        setAlwaysOnTop (true);
    }

    void describe (const juce::Component& component)
    {
        const auto line = [] (const juce::String& name, int pixels, float proportion)
        { return name + ": " + juce::String (pixels) + " (" + toText (proportion) + ")\n"; };

        const auto proportions = getProportionsOfParent (component);

        text = line ("X", component.getX(), proportions.getX()) + line ("Y", component.getY(), proportions.getY())
               + line ("W", component.getWidth(), proportions.getWidth())
               + line ("H", component.getHeight(), proportions.getHeight());

        setTopLeftPosition (component.getScreenPosition().translated (-infoWidth, -infoHeight));
        repaint();
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (juce::Colour (infoColour));
        g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (infoMargin), infoCornerSize);

        g.setColour (juce::Colours::white);
        g.drawFittedText (text, getLocalBounds().withTrimmedLeft (infoTextIndent), juce::Justification::centredLeft,
                          infoNumLines);
    }

private:
    juce::String text;
};

/** An invisible border that keeps JUCE's cursors and dragging. */
class LiveConstrainer::Resizer : public juce::ResizableBorderComponent
{
public:
    using ResizableBorderComponent::ResizableBorderComponent;

    void paint (juce::Graphics&) override {}
};

//==============================================================================
LiveConstrainer::LiveConstrainer (juce::Component& componentToWrap)
    : infoComponent (std::make_unique<InfoComponent>()),
      resizer (std::make_unique<Resizer> (this, &boundsConstrainer)),
      target (&componentToWrap),
      relativeBounds (getProportionsOfParent (componentToWrap))
{
    resizer->setBorderThickness (juce::BorderSize<int> (borderThickness));
    resizer->addMouseListener (this, false);
    addAndMakeVisible (*resizer);

    target->addComponentListener (this);

    if (auto* parent = target->getParentComponent())
    {
        // The frame joins the parent before it takes its bounds, so that update() measures against
        // that parent.
        parent->addAndMakeVisible (this);
        setBounds (target->getBounds());
        target->toBehind (this);
    }
}

LiveConstrainer::~LiveConstrainer()
{
    if (target != nullptr)
        target->removeComponentListener (this);

    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);

    resizer->removeMouseListener (this);
}

void LiveConstrainer::componentBeingDeleted (juce::Component&)
{
    // The target is going away, so from here on update() and the destructor must not touch it.
    target = nullptr;
    infoComponent->setVisible (false);
    setVisible (false);
}

void LiveConstrainer::setOutlineColour (juce::Colour colour)
{
    outlineColour = colour;
    repaint();
}

juce::String LiveConstrainer::getBoundsAsRelativeCode() const
{
    const auto r = getProportionsOfParent (*this);
    return "Rectangle<float>(" + toText (r.getX()) + "f, " + toText (r.getY()) + "f, " + toText (r.getWidth()) + "f, "
           + toText (r.getHeight()) + "f);";
}

juce::String LiveConstrainer::getBoundsAsAbsoluteCode() const
{
    // The string form parts the numbers with spaces: 50 20 100 40 becomes 50, 20, 100, 40.
    return "Rectangle<int>(" + getBounds().toString().replace (" ", ", ") + ");";
}

void LiveConstrainer::update()
{
    if (target != nullptr)
        target->setBounds (getBounds());

    infoComponent->describe (*this);
    // In a parent smaller than the minimum size, the upper limit is raised to that minimum, so it
    // does not fall below the lower one.
    boundsConstrainer.setSizeLimits (minimumSize, minimumSize, juce::jmax (minimumSize, getParentWidth()),
                                     juce::jmax (minimumSize, getParentHeight()));
    resizer->setBounds (getLocalBounds());
}

void LiveConstrainer::setInfoVisible (const juce::MouseEvent& event, bool visible)
{
    if (event.eventComponent != this && event.eventComponent != resizer.get())
        return;

    infoComponent->describe (*this);
    infoComponent->setVisible (visible);
    repaint();
}

// A fixed ratio of 0 means that the ratio is free, and so doubles as the mark that none is held. A
// frame of 120 by 80 is held at 1.5.
void LiveConstrainer::holdAspectRatio (bool shouldHold)
{
    // A ratio that is being held is not measured again, or it would drift with each rounded size.
    if (! shouldHold)
        boundsConstrainer.setFixedAspectRatio (0.0);
    else if (boundsConstrainer.getFixedAspectRatio() == 0.0 && getHeight() > 0)
        boundsConstrainer.setFixedAspectRatio (getBounds().toDouble().getAspectRatio());
}

void LiveConstrainer::mouseDown (const juce::MouseEvent& event)
{
    if (event.eventComponent == resizer.get())
    {
        // The resizer hears of each step before we do, so the first must be prepared for.
        holdAspectRatio (false);
        // The ratio left from an earlier drag has just been dropped, so this one is measured from
        // the present size.
        holdAspectRatio (event.mods.isShiftDown());
    }
    else if (event.eventComponent == this)
    {
        if (event.mods.isCtrlDown() && event.mods.isLeftButtonDown())
            showOutline = ! showOutline;

        mouseDownPosition = event.getMouseDownPosition();
    }
}

void LiveConstrainer::mouseDrag (const juce::MouseEvent& event)
{
    if (event.eventComponent == resizer.get())
    {
        holdAspectRatio (event.mods.isShiftDown());
    }
    else if (event.eventComponent == this)
    {
        // Positions are relative to the frame, which moves with the mouse, so each offset is only
        // what is left to catch up. Pressed at (10, 10) and now at (15, 12), the frame moves by
        // (5, 2), after which the mouse is at (10, 10) in it again.
        const auto offset = event.getPosition() - mouseDownPosition;
        setTopLeftPosition (getX() + (event.mods.isShiftDown() ? 0 : offset.x),
                            getY() + (event.mods.isAltDown() ? 0 : offset.y));
    }
}

void LiveConstrainer::mouseUp (const juce::MouseEvent& event)
{
    // On release, the modifiers still include the button that was let go.
    if (event.eventComponent == this && event.mods.isRightButtonDown())
        juce::SystemClipboard::copyTextToClipboard (event.mods.isCtrlDown() ? getBoundsAsRelativeCode()
                                                                            : getBoundsAsAbsoluteCode());
}

void LiveConstrainer::mouseDoubleClick (const juce::MouseEvent& event)
{
    // Double-clicks on the border arrive here too. The proportions were taken at construction and
    // are applied to the parent's present size: 0.25 of a parent now 800 wide gives 200.
    if (event.mods.isAltDown())
        setBoundsRelative (relativeBounds);
    else
        setSize (juce::roundToInt ((float) getParentWidth() * relativeBounds.getWidth()),
                 juce::roundToInt ((float) getParentHeight() * relativeBounds.getHeight()));
}

void LiveConstrainer::paint (juce::Graphics& g)
{
    // Children count too, or the outline would lose its highlight while the mouse is on the
    // border.
    const auto hovered = isMouseOverOrDragging (true);

    if (! showOutline && ! hovered)
        return;

    g.setColour (hovered ? outlineColour.brighter (hoverBrightening) : outlineColour);
    g.drawRect (getLocalBounds().reduced (1));
}
} // namespace tarn
