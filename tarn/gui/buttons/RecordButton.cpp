/*
 * Shows a record button as three icons stacked in the same place: a dot while off, a pause sign
 * while on, and a second pause sign that a timer fades in and out to make the button blink.
 * buttonStateChanged() decides which are visible and runs the timer. Colours and proportions are
 * copied into the icons, which do the drawing, so a change has to reach each of them and be
 * followed by a repaint.
 */
#include "tarn/gui/buttons/RecordButton.h"

#include "tarn/gui/mouse/Modifiers.h"

namespace tarn
{
namespace
{
constexpr int defaultSize = 30;
constexpr float defaultMaxCornerSize = 5.0f;

struct Frame
{
    Frame (const juce::Component& component, float maxCornerSize)
    {
        const auto cornerSize =
            juce::jmin ((float) juce::jmin (component.getWidth(), component.getHeight()) * 0.3f, maxCornerSize);
        thickness = cornerSize / 4.0f;
        path.addRoundedRectangle (component.getLocalBounds().toFloat().reduced (thickness / 2.0f), cornerSize);
    }

    juce::Path path;
    float thickness;
};
} // namespace

class RecordButton::StateIcon : public juce::Component, public juce::SettableTooltipClient
{
public:
    enum class Shape
    {
        dot,
        pause
    };

    struct HighlightingComponent : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.setColour (juce::Colours::white);
            g.fillPath (Frame (*this, defaultMaxCornerSize).path);
        }
    };

    explicit StateIcon (Shape shape) : shape (shape)
    {
        setInterceptsMouseClicks (false, false);
        addChildComponent (highlight);
    }

    void resized() override { highlight.setBounds (getLocalBounds()); }

    // Drawn after the highlight child and so on top of it: the white flash shows through only as
    // far as the background colour is translucent.
    void paintOverChildren (juce::Graphics& g) override
    {
        const Frame frame (*this, maxCornerSize);
        g.setColour (backgroundColour);
        g.fillPath (frame.path);
        g.setColour (borderColour);
        g.strokePath (frame.path, juce::PathStrokeType (frame.thickness));

        const auto size = (float) getWidth() * glyphProportion;
        // A child counts as disabled when its parent is, so disabling the button is enough to
        // change the glyph.
        g.setColour (isEnabled() ? glyphColour : disabledGlyphColour);

        if (shape == Shape::dot)
            g.fillEllipse (getLocalBounds().toFloat().withSizeKeepingCentre (size, size));
        else
            drawPauseSign (g, size);
    }

    float glyphProportion = 0.4f, maxCornerSize = defaultMaxCornerSize;
    juce::Colour glyphColour, borderColour, backgroundColour, disabledGlyphColour;
    HighlightingComponent highlight;

private:
    // In an icon of 30 by 30 with size 12, y is 9 and the bars are 4 wide. x would be 11 but is
    // held to 10, so the bars cover 10 to 14 and, mirrored, 16 to 20, with a gap of 2.
    void drawPauseSign (juce::Graphics& g, float size) const
    {
        const auto y = juce::roundToInt (((float) getHeight() - size) / 2.0f);
        const auto barWidth = (int) std::ceil (size / 3.0f);

        // Each bar keeps a pixel clear of the middle, or the two would merge into a block.
        const auto x = juce::jmin (juce::roundToInt (1.2f * (float) y), getWidth() / 2 - barWidth - 1);
        const juce::Rectangle bar (x, y, barWidth, juce::roundToInt (size));

        g.fillRect (bar);
        g.fillRect (bar.withX (getWidth() - bar.getRight()));
    }

    const Shape shape;
};

RecordButton::RecordButton (const juce::String& name)
    : juce::Button (name),
      recordIcon (std::make_unique<StateIcon> (StateIcon::Shape::dot)),
      pauseIcon (std::make_unique<StateIcon> (StateIcon::Shape::pause)),
      blinkIcon (std::make_unique<StateIcon> (StateIcon::Shape::pause))
{
    for (auto* icon : getIcons())
        addChildComponent (icon);

    recordIcon->setVisible (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setInterceptsMouseClicks (true, false);
    setToggleable (true);
    // Comes after the icons exist, because it leads to resized(), which lays them out.
    setSize (defaultSize, defaultSize);
}

// Defined here because the unique_ptrs need the complete StateIcon to delete it.
RecordButton::~RecordButton() = default;

void RecordButton::setColours (const Colours& newColours)
{
    colours = newColours;
    updateIconColours (isMouseOver());
}

void RecordButton::updateIconColours (bool hovered)
{
    const auto update = [&] (StateIcon& icon, juce::Colour glyph, juce::Colour hoveredGlyph, juce::Colour background)
    {
        icon.glyphColour = hovered ? hoveredGlyph : glyph;
        icon.backgroundColour = background;
        icon.borderColour = colours.borderColour;
        icon.disabledGlyphColour = colours.disabledGlyphColour;
    };

    update (*recordIcon, colours.recordGlyphColour, colours.recordGlyphOverColour, colours.recordBackgroundColour);
    update (*pauseIcon, colours.pauseGlyphColour, colours.pauseGlyphOverColour, colours.pauseBackgroundColour);
    // Shares the pause icon's hover colour, so the glyph doesn't change colour with the blinking
    // while the mouse is over it.
    update (*blinkIcon, colours.blinkGlyphColour, colours.pauseGlyphOverColour, colours.blinkBackgroundColour);
    repaint();
}

void RecordButton::setTimings (int newFadeInMs, int newFadeOutMs, int newBlinkPeriodMs)
{
    // A fade has to end before the next one is due. With a period of 500, fades of 200 and 300 are
    // taken, but one of 500 rejects all three values and the old ones stay.
    if (newFadeInMs >= newBlinkPeriodMs || newFadeOutMs >= newBlinkPeriodMs)
        return;

    fadeInMs = newFadeInMs;
    fadeOutMs = newFadeOutMs;
    blinkPeriodMs = newBlinkPeriodMs;
}

void RecordButton::setGlyphProportion (float proportion)
{
    for (auto* icon : getIcons())
        icon->glyphProportion = proportion;

    repaint();
}

void RecordButton::setMaxCornerSize (float pixels)
{
    for (auto* icon : getIcons())
        icon->maxCornerSize = pixels;

    repaint();
}

void RecordButton::setTooltip (const juce::String& tooltip)
{
    juce::Button::setTooltip (tooltip);

    for (auto* icon : getIcons())
        icon->setTooltip (tooltip);
}

void RecordButton::setMouseCursor (const juce::MouseCursor& cursor)
{
    juce::Button::setMouseCursor (cursor);

    for (auto* icon : getIcons())
        icon->setMouseCursor (cursor);
}

void RecordButton::flashHighlight (int milliseconds)
{
    auto& highlight = recordIcon->highlight;
    // Made visible and opaque first, so a flash during an earlier one starts again at full
    // strength.
    highlight.setVisible (true);
    highlight.setAlpha (1.0f);
    animator.fadeOut (&highlight, milliseconds);
}

void RecordButton::cancelFades()
{
    animator.cancelAnimation (blinkIcon.get(), false);
    animator.cancelAnimation (&recordIcon->highlight, false);
}

void RecordButton::resized()
{
    // Ends the fades before the icons get new bounds, so none that began at the old size runs on
    // into the new layout.
    cancelFades();

    for (auto* icon : getIcons())
        icon->setBounds (getLocalBounds());
}

// JUCE calls this for hovering and pressing as well as for toggling, so while the button is on
// each of these starts a fresh blink period.
void RecordButton::buttonStateChanged()
{
    const auto on = getToggleState();

    animator.cancelAnimation (blinkIcon.get(), false);
    blinkIcon->setVisible (false);
    recordIcon->setVisible (! on);
    pauseIcon->setVisible (on);

    if (on)
    {
        startTimer (blinkPeriodMs);
    }
    else
    {
        stopTimer();
        // Makes the next blinking begin with a fade-in.
        blinkOn = false;
    }
}

void RecordButton::timerCallback()
{
    // Flips once a period, so a full blink takes two: with a period of 500 ms, one second.
    blinkOn = ! blinkOn;

    if (blinkOn)
        animator.fadeIn (blinkIcon.get(), fadeInMs);
    else
        animator.fadeOut (blinkIcon.get(), fadeOutMs);
}

void RecordButton::mouseUp (const juce::MouseEvent& event)
{
    // juce::Button turns a release into a click, so a release held back here triggers nothing.
    if (isEnabled() && ! isCtrlAltClick (event))
        juce::Button::mouseUp (event);
}
} // namespace tarn
