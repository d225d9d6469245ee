/*
 * Puts a list of rows into a scrolling viewport and connects it to a processor. showRows installs
 * the list before it connects, and the first call of linkAttached then has the subclass fill it
 * through addRows.
 */
#include "vexa/view/developer/DeveloperViewComponent.h"

#include "vexa/core/links/ProcessorNode.h"

#include <utility>

namespace vexa
{
namespace
{
constexpr int viewWidth = 800, viewHeight = 330;
constexpr int headingHeight = 40;
constexpr float headingFontHeight = 30.0f;
} // namespace

DeveloperViewComponent::Rows::Rows (ViewLinkBase& parent,
                                    const juce::String& name,
                                    const juce::String& subjectOfRows,
                                    SetWindowTitle titleCallback)
    : ViewComponentOfType (parent, name),
      subject (subjectOfRows),
      setWindowTitle (std::move (titleCallback))
{}

void DeveloperViewComponent::Rows::linkAttached (ViewToProcessorEndpointLink& link)
{
    // The rows' registrations are tracked, so they carry over to any later link.
    if (! std::exchange (hasRows, true))
        addRows();

    // This has to follow addRows: the first change of size triggers resized(), which lays out the
    // new rows. A later link finds the same size and moves nothing.
    setSize (viewWidth, viewHeight);
    setWindowTitle (juce::String (link.getProcessorNode().getName()) + " " + subject);
}

void DeveloperViewComponent::Rows::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::white);
    g.setFont (headingFontHeight);
    g.drawText ("DeveloperView: " + subject, getLocalBounds().removeFromTop (headingHeight),
                juce::Justification::centred);
}

DeveloperViewComponent::DeveloperViewComponent (EntityBuilder&& builder) : TopLevelViewComponent (std::move (builder))
{
    addAndMakeVisible (viewport);
}

void DeveloperViewComponent::showRows (std::unique_ptr<Rows> rows, const EntityDescription& processor)
{
    rowsComponent = std::move (rows);
    // False leaves ownership with rowsComponent, so the viewport does not delete the list as well.
    viewport.setViewedComponent (rowsComponent.get(), false);
    setSize (viewWidth, viewHeight);
    connectToProcessor (processor);
}
} // namespace vexa
