#pragma once

#include "tarn/core/TooltipClient.h"

#include <map>

namespace tarn
{
/** A tooltip window that asks components for their text in one language, and tells its look-and-feel how much room
    there is. Message thread only. */
class TooltipWindow : public juce::TooltipWindow
{
public:
    class LookAndFeelMethods
    {
    public:
        /** A maxHeight of zero or less sets no limit. */
        virtual juce::TextLayout createTooltipLayout (const juce::String& text, float maxWidth, float maxHeight) = 0;

        virtual void parentBoundsChanged (juce::Rectangle<float> parentBounds) = 0;

        /** Lays each text out only once. The result lasts until the cache is cleared. */
        const juce::TextLayout& getTooltipLayout (const juce::String& text);

    protected:
        ~LookAndFeelMethods() = default;

        static constexpr float noHeightLimit = -1.0f;

        std::map<juce::int64, juce::TextLayout> layoutCache; ///< By the hash of the text.
        float maxTooltipWidth = 200.0f;
        float maxTooltipHeight = noHeightLimit;
    };

    explicit TooltipWindow (juce::Component* parent, int delayMs = 700);

    /** The level at which a TooltipClientBase is asked. Plain JUCE clients answer only at the default level. */
    void setLanguage (int newLanguage) { language = newLanguage; }
    int getLanguage() const { return language; }

    /** Makes the window opaque exactly when its background colour is. */
    void updateOpacity();

    juce::String getTipFor (juce::Component&) override;
    void lookAndFeelChanged() override { updateOpacity(); }
    void colourChanged() override { updateOpacity(); }
    void parentSizeChanged() override;

private:
    int language = TooltipClientBase::defaultLevel;
};
} // namespace tarn
