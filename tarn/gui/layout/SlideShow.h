#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>

namespace tarn
{
/** Shows one of its slides at a time, under buttons to go back, go on and close. Message thread only. */
class SlideShow : public juce::Component, public juce::Button::Listener
{
public:
    SlideShow();

    /** Takes ownership, and returns the slide. */
    juce::Component* addSlide (juce::Component* slide) { return slides.add (slide); }

    /** Makes a slide of an image file or an SVG text, scaled to cover it. Returns null if the data is neither. */
    juce::Component* addSlide (const void* imageData, std::size_t numBytes);

    /** Deletes it, if it is one of the slides. */
    void removeSlide (juce::Component* slide);

    /** Makes the slide show visible, at this slide. Does nothing without slides. */
    void show (int index);

    /** Hides the slide show, if it has a slide to show. */
    void close();

    /** An index out of range shows no slide. */
    void showSlide (int index);

    /** These wrap around. */
    void showCurrent() { showSlide (currentIndex); }
    void showPrevious() { step (-1); }
    void showNext() { step (1); }

    juce::Component* getCurrentSlide() const { return currentSlide; }

    void hideButtons() { setShowButtons (false); }
    void showButtonsAgain() { setShowButtons (true); }

    /** Thickens the outline of the event's button while the mouse is over it. */
    void highlightButtons (const juce::MouseEvent& event, bool isOver);

    void mouseEnter (const juce::MouseEvent& event) override { highlightButtons (event, true); }
    void mouseExit (const juce::MouseEvent& event) override { highlightButtons (event, false); }
    void resized() override;
    void buttonClicked (juce::Button*) override;

private:
    void addButton (juce::ShapeButton& button, const juce::Path& shape);
    void setShowButtons (bool shouldShow);
    void step (int offset);

    juce::OwnedArray<juce::Component> slides; ///< Only the current one is a child.
    juce::ShapeButton previousButton { "previous", {}, {}, {} }, nextButton { "next", {}, {}, {} },
        closeButton { "close", {}, {}, {} };
    juce::Component* currentSlide = nullptr;
    int currentIndex = 0;
    bool showButtons = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlideShow)
};
} // namespace tarn
