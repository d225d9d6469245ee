#pragma once

#include "tarn/gui/dialogs/ModalNotificationDialog.h"

namespace Common
{
/** What the product's dialogs have in common: they dim the editor, and draw a frame in the colour of their title. */
class FramedDialog : public tarn::ModalNotificationDialog
{
public:
    void paint (juce::Graphics&) override;

protected:
    FramedDialog (juce::Component& parent, const tarn::Notification&, int frameColourId, int numOutlinedButtons);

    /** By default, a frame that fits around the layout of layOutMessage(). */
    virtual juce::Rectangle<float> getFrame() const;

    /** From the parent, since a dialog is laid out before it is added to it. */
    juce::Font getFontForId (int fontId) const;
    void updateFonts();

    /** Puts the body in the middle, with the title above it and the first button below. Sizes are in pixels. */
    void layOutMessage (int bodyWidth, int bodyHeight, int titleHeight);

private:
    const int frameColourId;
};

class InfoDialog final : public FramedDialog
{
public:
    InfoDialog (juce::Component& parent, const tarn::Notification&);

    void resized() override;
};

class ErrorDialog final : public FramedDialog
{
public:
    ErrorDialog (juce::Component& parent, const tarn::Notification&);

    void resized() override;
};

/** Asks for consent to usage data: a long text and two buttons. */
class AnalyticsDialog final : public FramedDialog
{
public:
    AnalyticsDialog (juce::Component& parent, const tarn::Notification&);

    void resized() override;

private:
    juce::Rectangle<float> getFrame() const override;
};
} // namespace Common
