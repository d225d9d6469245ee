#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn
{
/** A click with both ctrl and alt held is not meant for the control under the mouse. */
inline bool isCtrlAltClick (const juce::MouseEvent& event)
{
    return event.mods.isCtrlDown() && event.mods.isAltDown();
}
} // namespace tarn
