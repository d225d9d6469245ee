#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn
{
/** A label whose editor accepts only the characters of a number, and which turns a decimal comma into a point. */
class NumericalLabel : public juce::Label
{
public:
    using juce::Label::Label;

protected:
    void textWasChanged() override { setText (getText().replaceCharacter (',', '.'), juce::dontSendNotification); }
    void editorShown (juce::TextEditor* editor) override { editor->setInputRestrictions (0, "-0123456789,."); }
};
} // namespace tarn
