#pragma once

#include <cstddef>
#include <optional>

namespace tarn::dsp
{
/** How a frame processor wants its host to cut the signal. Sizes are in samples. */
struct FrameLayout
{
    std::size_t frameLength = 0, hopLength = 0, zeroPadding = 0;

    /** Values of WindowType, for a host that offers a choice. FrameHost does not, and pads nothing. */
    std::optional<int> analysisWindow {}, synthesisWindow {};
};
} // namespace tarn::dsp
