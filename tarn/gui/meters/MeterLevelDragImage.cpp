/*
 * Keeps a marker's y position and a decibel value in step, in both directions. Setting the value
 * or resizing the marker runs moveToValue(), which turns decibels into pixels; a drag moves the
 * marker first, and mouseDrag() then turns its y back into decibels. Both conversions rest on
 * getTravel() and rangeDb, so a change to one formula needs its inverse in the other.
 */
#include "tarn/gui/meters/MeterLevelDragImage.h"

#include "tarn/gui/meters/MeterDrawing.h"

#include <cmath>
#include <string_view>
#include <utility>

namespace tarn
{
namespace
{
/** A dot between an arrow up and an arrow down. */
constexpr std::string_view handleSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 6 17.9">
    <path d="M3 0 6 4.5H0Z" fill="#000000"/>
    <circle cx="3" cy="8.95" r="2" fill="#000000"/>
    <path d="M3 17.9 0 13.4H6Z" fill="#000000"/>
</svg>)";

constexpr juce::uint32 greyedOutColour = 0xa3e1e1e1;
constexpr float rightHandleWidth = 0.3f, leftHandleWidth = 0.2f; // of the width
constexpr float tickHeight = 0.12f;                              // of the height
// More pixels than the marker has, so the constrainer keeps the whole of it inside the parent and
// a drag cannot leave the range.
constexpr int whollyInside = 0xffffff;
} // namespace

MeterLevelDragImage::MeterLevelDragImage (float range, juce::Colour markerColour, HandleSide side)
    : rangeDb (range),
      colour (markerColour),
      handleSide (side),
      handleImage (juce::Drawable::createFromImageData (handleSvg.data(), handleSvg.size()))
{
    boundsConstrainer.setMinimumOnscreenAmounts (whollyInside, whollyInside, whollyInside, whollyInside);
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);

    addAndMakeVisible (handleArea);
    handleArea.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    // The handle is a child and takes the mouse where it lies, so its events are passed on here to
    // drag the marker.
    handleArea.addMouseListener (this, false);

    setAlwaysOnTop (true);
    value.addListener (this);
}

void MeterLevelDragImage::setValueDb (float decibels)
{
    value = (double) decibels;
    // A juce::Value calls its listeners later, so the marker is moved now instead of waiting for
    // valueChanged().
    moveToValue();
}

void MeterLevelDragImage::setTickWidth (float pixels)
{
    tickWidth = pixels;
    repaint();
}

void MeterLevelDragImage::setGreyedOut (bool shouldBeGreyedOut)
{
    if (std::exchange (greyedOut, shouldBeGreyedOut) != shouldBeGreyedOut)
        repaint();
}

void MeterLevelDragImage::highlight()
{
    if (! std::exchange (highlighted, true))
        repaint();
}

void MeterLevelDragImage::moveToValue()
{
    auto decibels = (float) value.getValue();

    // Plus infinity goes to the top. Minus infinity and NaN both fail the comparison and go to the
    // bottom.
    if (! std::isfinite (decibels))
        decibels = decibels > 0.0f ? 0.0f : -rangeDb;

    // With a travel of 200 pixels and a range of 60 dB, -15 dB gives y = 200 * 15 / 60 = 50.
    setTopLeftPosition (getX(), juce::roundToInt (meters::limitPixels (getTravel() * -decibels / rangeDb)));
}

void MeterLevelDragImage::valueChanged (juce::Value&)
{
    if (! isMouseButtonDown())
        moveToValue();
}

void MeterLevelDragImage::mouseDrag (const juce::MouseEvent& event)
{
    dragger.dragComponent (this, event, &boundsConstrainer);

    // A marker as tall as its parent has no travel to divide by. With a travel of 200 and a range
    // of 60, y = 37 gives -11.1, which is stored as -11.
    if (getTravel() > 0.0f)
        value = (double) std::round ((float) -getY() / getTravel() * rangeDb);
}

void MeterLevelDragImage::paint (juce::Graphics& g)
{
    const auto base = greyedOut ? juce::Colour (greyedOutColour) : colour;
    const auto ink = highlighted ? base.withBrightness (1.0f) : base;
    const auto handle = handleArea.getBounds().toFloat();

    // The tick starts at the edge opposite a right handle, but one handle's width clear of a left
    // one: at width 100, the left handle ends at 20 and the tick starts at 40.
    const auto tickX = handleSide == HandleSide::right ? 0.0f : 2.0f * handle.getWidth();
    g.setColour (ink);
    g.fillRect (handle.withSizeKeepingCentre (tickWidth, handle.getHeight() * tickHeight).withX (tickX));

    // The drawable keeps the ink of the last paint, so that is the colour to search for.
    // handleImageColour has to start as the black used in handleSvg, or nothing would match.
    handleImage->replaceColour (std::exchange (handleImageColour, ink), ink);
    handleImage->drawWithin (g, handle, juce::RectanglePlacement::onlyIncreaseInSize, 1.0f);
}

void MeterLevelDragImage::resized()
{
    auto bounds = getLocalBounds();
    handleArea.setBounds (handleSide == HandleSide::right
                              ? bounds.removeFromRight (proportionOfWidth (rightHandleWidth))
                              : bounds.removeFromLeft (proportionOfWidth (leftHandleWidth)));
    moveToValue();
}
} // namespace tarn
