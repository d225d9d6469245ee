#pragma once

#include "tests/host/Plugin.h"

namespace host
{
/** A plug-in's editor, open in a window on the X server for as long as this object lives. Mouse and key events come
    from the server, as a user's would. Positions are in the editor's pixels. Message thread. */
class EditorWindow
{
public:
    explicit EditorWindow (Plugin&);
    ~EditorWindow();

    juce::AudioProcessorEditor& getEditor() const noexcept { return *editor; }

    /** What is on the screen where the editor is. */
    juce::Image screenshot() const;

    void moveMouse (juce::Point<int>) const;
    void click (juce::Point<int>) const;
    void drag (juce::Point<int> from, juce::Point<int> to) const;

    /** Runs xdotool with the arguments, and keeps delivering messages until it is done. */
    static void sendInput (const juce::String& arguments);

private:
    class Frame;

    juce::String moveCommand (juce::Point<int>) const;

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<Frame> frame;
};
} // namespace host
