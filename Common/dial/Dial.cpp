/*
 * Paints a ring in software, pixel by pixel, into an image that is then drawn. For each row it
 * works out the columns the ring can touch, handles the left and right halves together, and gives
 * each pixel a colour by its angle and an opacity by its distance from the ring's middle radius.
 */
#include "Common/dial/Dial.h"

namespace Common::dial
{
namespace
{
using Constants = juce::MathConstants<float>;

/** Within 0.0002 radians of std::atan2(), and several times as fast. */
float fastAtan2 (float a, float b) noexcept
{
    const auto absA = std::abs (a), absB = std::abs (b);
    // The smallest normal float keeps the division from being 0 / 0 at the centre, where the
    // result is then 0.
    const auto r = std::min (absA, absB) / std::max ({ absA, absB, std::numeric_limits<float>::min() });
    const auto r2 = r * r;
    // The polynomial covers ratios from 0 to 1, which is up to 45 degrees, and the steps below
    // unfold the result. For (1, -1) it gives about 0.785, which the negative b turns into pi -
    // 0.785 = 2.356, or 135 degrees.
    auto angle = r + r * r2 * (-0.32762277f + r2 * (0.15931422f - r2 * 0.046496473f));

    if (absA > absB)
        angle = Constants::halfPi - angle;

    if (b < 0.0f)
        angle = Constants::pi - angle;

    return std::copysign (angle, a);
}

/** How far a circle reaches to either side in the row that lies dy from its centre. */
float halfChord (float radius, int dy) noexcept
{
    // Multiplying by the absolute value keeps the sign, so a negative radius gives 0. The inner
    // radius is negative when the ring is thicker than its hole allows; a plain square would turn
    // -2 into 4 and leave out pixels at the centre.
    return std::sqrt (std::max (0.0f, radius * std::abs (radius) - (float) (dy * dy)));
}

/** Visits the pixels that the ring touches, and no others. */
template <typename ColourAtTurns>
void forEachRingPixel (const juce::Image::BitmapData& bitmap, const Ring& ring, ColourAtTurns colourAt)
{
    const auto reach = ring.thickness / 2.0f + 1.0f;
    const auto centreX = bitmap.width / 2, centreY = bitmap.height / 2;

    for (int y = 0; y < bitmap.height; ++y)
    {
        const auto dy = centreY - y;
        const auto last = (int) halfChord (ring.midRadius + reach, dy);

        for (auto dx = (int) halfChord (ring.midRadius - reach, dy); dx <= last; ++dx)
        {
            const auto distance = std::sqrt ((float) (dx * dx + dy * dy));
            const auto coverage = juce::jlimit (0.0f, 1.0f, reach - std::abs (distance - ring.midRadius));
            const auto turnsFromTop = fastAtan2 ((float) dx, (float) dy) / Constants::twoPi;

            for (const auto side : { -1, 1 })
            {
                const auto x = centreX + side * dx;
                // The top is 0.5. A pixel level with the centre on the right is a quarter turn
                // from it, so it gets 0.75, or 0.25 if the ring is mirrored.
                const auto turns = 0.5f + (float) (ring.mirrored ? -side : side) * turnsFromTop;

                if (juce::isPositiveAndBelow (x, bitmap.width) && turns >= startTurns && turns <= endTurns)
                {
                    auto pixel = colourAt (turns);
                    // Pixels are premultiplied, so this scales the colour channels along with
                    // alpha. The result replaces the old pixel, which makes it harmless that both
                    // sides write the same column when dx is 0.
                    pixel.multiplyAlpha (coverage);
                    *reinterpret_cast<juce::PixelARGB*> (bitmap.getPixelPointer (x, y)) = pixel;
                }
            }
        }
    }
}
} // namespace

void paintRing (juce::Graphics& g,
                juce::Image& image,
                const Ring& ring,
                float filledProportion,
                const juce::ColourGradient& gradient,
                juce::Colour restColour)
{
    if (ring.area.isEmpty())
        return;

    // Clearing is required when the image is reused, since pixels outside the new ring are not
    // written.
    if (image.getBounds() == ring.area.withZeroOrigin())
        image.clear (image.getBounds());
    else
        image = juce::Image (juce::Image::ARGB, ring.area.getWidth(), ring.area.getHeight(), true);

    const auto rest = restColour.getPixelARGB();
    // A lookup table needs at least two colours. With fewer, the whole travel takes the rest
    // colour.
    const auto hasColours = gradient.getNumColours() >= 2;
    juce::HeapBlock<juce::PixelARGB> table;
    const auto lastEntry = hasColours ? gradient.createLookupTable ({}, table) - 1 : 0;
    const auto limit = toTurns (filledProportion);

    forEachRingPixel (juce::Image::BitmapData (image, juce::Image::BitmapData::readWrite), ring,
                      [&] (float turns)
                      {
                          // Written as a negation so that a NaN proportion, for which the
                          // comparison is false, also gives the rest colour. A proportion above 1
                          // cannot push the index out of the table, because turns stops at
                          // endTurns.
                          if (! hasColours || ! (turns <= limit))
                              return rest;

                          return table[juce::roundToInt ((turns - startTurns) / travelTurns * (float) lastEntry)];
                      });

    g.setOpacity (1.0f);
    g.drawImageAt (image, ring.area.getX(), ring.area.getY());
}
} // namespace Common::dial
