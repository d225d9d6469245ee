/*
 * Places two vertical lines at the ends of the ducking range and shades them to suit the round
 * peep hole. A change of range or size leads to updateBorders(), which moves both lines and
 * rebuilds their gradients. Visibility is separate: it needs both the hover and the observation
 * flag, and applies to the container as a whole.
 */
#include "view/FrequencyBordersContainer.h"

namespace view
{
constexpr juce::uint32 brightColour = 0xffffffff, faintColour = 0x2dffffff;
constexpr float fadeLength = 0.4f; // A proportion of the height.

FrequencyBordersContainer::FrequencyBordersContainer (vexa::ViewComponentOfType<juce::Component>& parent)
    : ViewComponentOfType (parent, "FrequencyBordersContainer")
{
    addAndMakeVisible (lowerBorder);
    addAndMakeVisible (upperBorder);
    frequencyRangeConverter.addListener (this);
}

void FrequencyBordersContainer::setHovered (bool isHovered)
{
    hovered = isHovered;
    updateVisibility();
}

void FrequencyBordersContainer::setObservationAvailable (bool isAvailable)
{
    observationAvailable = isAvailable;
    updateVisibility();
}

juce::ColourGradient FrequencyBordersContainer::createBorderGradient (float position)
{
    const juce::Colour bright (brightColour), faint (faintColour);
    // Half the height of the circle at this position, by Pythagoras with a radius of 0.5. At 0.1
    // it is sqrt (0.25 - 0.16) = 0.3, so the fades run from 0 to 0.4 and from 0.6 to 1. The max()
    // keeps the root real for positions outside 0 to 1.
    const auto halfChord = std::sqrt (std::max (0.0f, 0.25f - juce::square (0.5f - position)));

    // From the bottom up. Each fade is centred on the rim of the peep hole, where there is room for that.
    const auto fadeInStart = std::max (0.0f, 0.5f - halfChord - fadeLength / 2.0f);
    const auto fadeInEnd = std::min (0.5f, fadeInStart + fadeLength);
    const auto fadeOutStart = std::max (0.5f, 0.5f + halfChord - fadeLength / 2.0f);
    const auto fadeOutEnd = std::min (1.0f, fadeOutStart + fadeLength);

    auto gradient = juce::ColourGradient::vertical (faint, 0.0f, faint, 1.0f);

    if (fadeInStart > 0.0f)
        gradient.addColour (fadeInStart, faint);

    // Near the sides the fades meet and leave no room for a bright part. At position 0 both values
    // are 0.5, so the line stays faint throughout.
    if (fadeOutStart - fadeInEnd > fadeOutStart * std::numeric_limits<float>::epsilon())
    {
        gradient.addColour (fadeInEnd, bright);
        gradient.addColour (fadeOutStart, bright);
    }

    if (fadeOutEnd < 1.0f)
        gradient.addColour (fadeOutEnd, faint);

    return gradient;
}

void FrequencyBordersContainer::updateBorders()
{
    using Params = shared::Types::LinkedFrequencyParams;

    const auto range = frequencyRangeConverter.getCurrentRange();
    const auto lower = Params::toPosition (range.getStart());

    placeBorder (lowerBorder, lower);
    placeBorder (upperBorder, std::max (lower, Params::toPosition (range.getEnd())));
}

void FrequencyBordersContainer::placeBorder (tarn::BackgroundGradient& border, float position)
{
    border.setGradient (createBorderGradient (position));

    // Scaling by width - 1 keeps the one pixel line inside: at a width of 200, position 1 gives x
    // = 199. The test also prevents a division by zero.
    if (const auto width = getWidth(); width > 0)
        border.setBounds ((width - 1) * proportionOfWidth (position) / width, 0, 1, getHeight());
}
} // namespace view
