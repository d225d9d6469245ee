#pragma once

#include "tarn/gui/dragging/DraggableAttachmentBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tarn
{
/** Lets a dragable control two parameters, each drag as one gesture for the host. Both axes are linear, with the start
    of the range at the left and at the top. An id that names no parameter reads as 0 of 0 to 1, and is never written.

    The state and the dragable must outlive it.
*/
class APVTSDraggableAttachment : public DraggableAttachmentBase, public juce::AudioProcessorValueTreeState::Listener
{
public:
    APVTSDraggableAttachment (juce::AudioProcessorValueTreeState&,
                              const juce::String& xParameterID,
                              const juce::String& yParameterID,
                              Dragable&);
    ~APVTSDraggableAttachment() override;

    void setValue (const juce::String& id, float value) override;
    juce::Point<float> getValues() override;
    void gestureStarted() override;
    void gestureEnded() override;

    void parameterChanged (const juce::String& id, float value) override { valueChanged (id, value); }

private:
    juce::AudioProcessorValueTreeState& state;
    juce::RangedAudioParameter* const xParameter;
    juce::RangedAudioParameter* const yParameter;
    const std::atomic<float>* const xRawValue;
    const std::atomic<float>* const yRawValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (APVTSDraggableAttachment)
};
} // namespace tarn
