/*
 * Watches the mouse over the application's components and owns the frames it makes. Entering a
 * component with the three keys held moves one shared outline onto it. Pressing there adds a
 * frame, and pressing a frame or its border deletes that frame, whose destructor takes it out of
 * the parent.
 */
#include "tarn/gui/developer/LiveGroupConstrainer.h"

#include <algorithm>

namespace tarn
{
namespace
{
constexpr juce::uint32 highlightColour = 0xff40e0d0;

LiveConstrainer* findConstrainerUnder (const juce::MouseEvent& event)
{
    // The event comes either from the frame itself or from its border, which is a direct child of
    // it.
    if (auto* constrainer = dynamic_cast<LiveConstrainer*> (event.eventComponent))
        return constrainer;

    return dynamic_cast<LiveConstrainer*> (event.eventComponent->getParentComponent());
}
} // namespace

void LiveGroupConstrainer::Highlighter::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (highlightColour));
    g.drawRect (getLocalBounds().reduced (1));
}

LiveGroupConstrainer::LiveGroupConstrainer()
{
    juce::Desktop::getInstance().addGlobalMouseListener (this);
    // An outline that took the mouse would end the hover it marks.
    highlighter.setInterceptsMouseClicks (false, false);
    highlighter.setAlwaysOnTop (true);
}

LiveGroupConstrainer::~LiveGroupConstrainer()
{
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

void LiveGroupConstrainer::addConstrainer (juce::Component& component)
{
    if (component.getParentComponent() == nullptr || getConstrainerFor (component) != nullptr)
        return;

    constrainers.add (std::make_unique<LiveConstrainer> (component));

    // A moment's disabling makes a button forget the press that wrapped it.
    if (component.isEnabled())
    {
        component.setEnabled (false);
        component.setEnabled (true);
    }

    highlighter.setVisible (false);
}

void LiveGroupConstrainer::removeConstrainer (const juce::Component& component)
{
    // A component that is not wrapped gives null here, which matches no entry, so nothing is
    // removed.
    constrainers.removeObject (getConstrainerFor (component));
}

LiveConstrainer* LiveGroupConstrainer::getConstrainerFor (const juce::Component& component) const
{
    // A frame whose target was deleted holds null, so it can no longer match a component.
    const auto found = std::ranges::find (constrainers, &component, &LiveConstrainer::getTarget);
    return found != constrainers.end() ? *found : nullptr;
}

bool LiveGroupConstrainer::isOnLiveConstrainer (const juce::MouseEvent& event)
{
    return findConstrainerUnder (event) != nullptr;
}

bool LiveGroupConstrainer::allModifiersDown (juce::ModifierKeys keys)
{
    return keys.isShiftDown() && keys.isCtrlDown() && keys.isAltDown();
}

void LiveGroupConstrainer::mouseEnter (const juce::MouseEvent& event)
{
    if (! allModifiersDown (event.mods) || isOnLiveConstrainer (event))
        return;

    // Not a window of its own, which on some systems would take the mouse away from what it outlines.
    auto& window = *event.eventComponent->getTopLevelComponent();
    // Adding the outline to another window takes it out of the earlier one. Its bounds are then
    // converted from the entered component's coordinates to the window's.
    window.addChildComponent (highlighter);
    highlighter.setBounds (window.getLocalArea (event.eventComponent, event.eventComponent->getLocalBounds()));
    highlighter.setVisible (true);
}

void LiveGroupConstrainer::mouseDown (const juce::MouseEvent& event)
{
    if (! allModifiersDown (event.mods))
        return;

    if (const auto* constrainer = findConstrainerUnder (event))
        constrainers.removeObject (constrainer);
    else
        addConstrainer (*event.eventComponent);
}
} // namespace tarn
