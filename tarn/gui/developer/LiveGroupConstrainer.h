#pragma once

#include "tarn/gui/developer/LiveConstrainer.h"

namespace tarn
{
/** A developer's tool. While one exists, holding shift, ctrl and alt outlines whichever component the mouse enters, and
    a click then wraps that component in a LiveConstrainer, or unwraps it again. Message thread only.
*/
class LiveGroupConstrainer : public juce::MouseListener
{
public:
    LiveGroupConstrainer();
    ~LiveGroupConstrainer() override;

    /** Ignores a component that is wrapped already, or that has no parent. */
    void addConstrainer (juce::Component&);

    /** The component keeps its new bounds. */
    void removeConstrainer (const juce::Component&);

    /** Null if the component is not wrapped. */
    LiveConstrainer* getConstrainerFor (const juce::Component&) const;

    /** True for the events of a constrainer and of its border. */
    static bool isOnLiveConstrainer (const juce::MouseEvent&);
    static bool allModifiersDown (juce::ModifierKeys);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override { highlighter.setVisible (false); }
    void mouseDown (const juce::MouseEvent&) override;

private:
    struct Highlighter : juce::Component
    {
        void paint (juce::Graphics&) override;
    };

    juce::OwnedArray<LiveConstrainer> constrainers;
    Highlighter highlighter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LiveGroupConstrainer)
};
} // namespace tarn
