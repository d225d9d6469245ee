/*
 * Owns a list of slides and keeps at most one of them as a child, below three buttons drawn as
 * outlines. Showing and stepping go through showSlide, which swaps the child, records its index
 * and sets which buttons are visible. A mouse listener on each button feeds highlightButtons, and
 * clicks arrive through buttonClicked.
 */
#include "tarn/gui/layout/SlideShow.h"

#include "tarn/gui/layout/Overlay.h"

namespace tarn
{
namespace
{
constexpr float shapeSize = 50.0f, shapeCentre = shapeSize / 2.0f;
constexpr float outlineWidth = 1.0f, hoveredOutlineWidth = 1.5f;

// Fractions of the slide show's width or height. The close button is a square, measured by the width.
constexpr float leftButtonX = 0.003f, rightButtonX = 0.947f;
constexpr float chevronY = 0.46f, chevronWidth = 0.05f, chevronHeight = 0.08f;
constexpr float closeY = 0.046f, closeSize = 0.02f;
} // namespace

SlideShow::SlideShow()
{
    juce::Path chevron;
    chevron.startNewSubPath (shapeSize, 0.0f);
    chevron.lineTo (shapeCentre, shapeCentre);
    chevron.lineTo (shapeSize, shapeSize);
    addButton (previousButton, chevron);

    // The chevron points left, from (50, 0) through (25, 25) to (50, 50). Half a turn about the
    // centre gives (0, 50), (25, 25), (0, 0), which points right.
    chevron.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi, shapeCentre, shapeCentre));
    addButton (nextButton, chevron);

    juce::Path cross;
    cross.startNewSubPath (shapeSize, 0.0f);
    cross.lineTo (0.0f, shapeSize);
    cross.startNewSubPath (0.0f, 0.0f);
    cross.lineTo (shapeSize, shapeSize);
    addButton (closeButton, cross);
}

void SlideShow::addButton (juce::ShapeButton& button, const juce::Path& shape)
{
    addAndMakeVisible (button);
    button.setShape (shape, true, true, false);
    button.setOutline (juce::Colours::white, outlineWidth);
    // Slides are brought to the front when shown, and this keeps the buttons above them.
    button.setAlwaysOnTop (true);
    button.addListener (this);
    // Without this the slide show would not hear the mouse enter and leave its buttons.
    button.addMouseListener (this, true);
}

juce::Component* SlideShow::addSlide (const void* imageData, std::size_t numBytes)
{
    const auto image = juce::Drawable::createFromImageData (imageData, numBytes);

    if (image == nullptr)
        return nullptr;

    auto overlay = std::make_unique<Overlay>();
    overlay->setDrawable (*image);
    return slides.add (std::move (overlay));
}

void SlideShow::removeSlide (juce::Component* slide)
{
    // The pointer is cleared before the slide is deleted, so nothing reads it afterwards.
    if (slide == currentSlide)
        currentSlide = nullptr;

    slides.removeObject (slide);

    // Removing an earlier slide shifts the rest: with slide 2 showing, taking out slide 0 makes it
    // slide 1, and the index and buttons must follow.
    if (currentSlide != nullptr)
        showSlide (slides.indexOf (currentSlide));
}

//==============================================================================
void SlideShow::show (int index)
{
    if (slides.isEmpty())
        return;

    setVisible (true);
    currentIndex = index;
    showCurrent();
}

void SlideShow::close()
{
    if (currentSlide != nullptr)
        setVisible (false);
}

void SlideShow::showSlide (int index)
{
    removeChildComponent (currentSlide);
    // An index out of range yields null from the array, and the method stops with the old index
    // and button states kept.
    currentSlide = slides[index];

    if (currentSlide == nullptr)
        return;

    currentSlide->setBounds (getLocalBounds());
    addAndMakeVisible (currentSlide);
    currentSlide->toFront (true);
    currentIndex = index;

    previousButton.setVisible (showButtons && index > 0);
    nextButton.setVisible (showButtons && index < slides.size() - 1);
    closeButton.setVisible (showButtons);
}

void SlideShow::step (int offset)
{
    // With three slides, a step of -1 from index 0 gives 2. The check for an empty list avoids a
    // modulo by zero.
    if (! slides.isEmpty())
        showSlide (juce::negativeAwareModulo (currentIndex + offset, slides.size()));
}

void SlideShow::setShowButtons (bool shouldShow)
{
    showButtons = shouldShow;
    showCurrent();
}

//==============================================================================
void SlideShow::highlightButtons (const juce::MouseEvent& event, bool isOver)
{
    for (auto* button : { &previousButton, &nextButton, &closeButton })
        button->setOutline (juce::Colours::white,
                            isOver && button == event.eventComponent ? hoveredOutlineWidth : outlineWidth);
}

void SlideShow::buttonClicked (juce::Button* button)
{
    if (button == &previousButton)
        showPrevious();
    else if (button == &nextButton)
        showNext();
    else if (button == &closeButton)
        close();
}

void SlideShow::resized()
{
    for (auto* slide : slides)
        if (slide != nullptr)
            slide->setBounds (getLocalBounds());

    previousButton.setBoundsRelative (leftButtonX, chevronY, chevronWidth, chevronHeight);
    nextButton.setBoundsRelative (rightButtonX, chevronY, chevronWidth, chevronHeight);

    // At 1000 by 600 the side is 20 and the button sits at (947, 28).
    const auto side = proportionOfWidth (closeSize);
    closeButton.setBounds (proportionOfWidth (rightButtonX), proportionOfHeight (closeY), side, side);
}
} // namespace tarn
