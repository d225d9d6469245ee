#pragma once

namespace vexa
{
/** Message thread. Painting makes Xlib read waiting events into its queue, where JUCE only looks when more arrive: on a
    busy machine a click would lie there until the mouse moved again. This delivers them. Does nothing without X11. */
void deliverStrandedWindowEvents();
} // namespace vexa
