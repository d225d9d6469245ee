/*
 * Builds the outline as a single line through the four corners of the inset area, starting just
 * past the open side, and then rounds its corners.
 */
#include "tarn/gui/menus/OpenSideOutline.h"

#include <array>

namespace tarn
{
OpenSideOutline::OpenSideOutline (Side openSide, float thickness, float cornerSize)
    : openSide (openSide),
      thickness (thickness),
      cornerSize (cornerSize)
{}

OpenSideOutline::OpenSideOutline (Side openSide, juce::Rectangle<int> area, float thickness, float cornerSize)
    : OpenSideOutline (openSide, thickness, cornerSize)
{
    createItemPath (area);
}

void OpenSideOutline::createItemPath (juce::Rectangle<int> area)
{
    auto inner = area.toFloat();
    inner.removeFromLeft (getInset (Side::left));
    inner.removeFromTop (getInset (Side::top));
    inner.removeFromRight (getInset (Side::right));
    inner.removeFromBottom (getInset (Side::bottom));

    // Clockwise, each corner following the Side with the same index.
    const std::array corners { inner.getTopLeft(), inner.getTopRight(), inner.getBottomRight(), inner.getBottomLeft() };
    // For Side::bottom this is 3: the line runs from bottom left over top left and top right to
    // bottom right, and the bottom stays open. Side::none is 4, which wraps to the top left
    // corner.
    const auto first = (std::size_t) openSide;

    juce::Path lines;
    lines.startNewSubPath (corners[first % corners.size()]);

    for (std::size_t i = 1; i < corners.size(); ++i)
        lines.lineTo (corners[(first + i) % corners.size()]);

    if (openSide == Side::none)
        lines.closeSubPath();

    path = lines.createPathWithRoundedCorners (cornerSize);
}
} // namespace tarn
