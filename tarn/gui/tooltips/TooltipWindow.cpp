#include "tarn/gui/tooltips/TooltipWindow.h"

namespace tarn
{
const juce::TextLayout& TooltipWindow::LookAndFeelMethods::getTooltipLayout (const juce::String& text)
{
    const auto key = text.hashCode64();

    if (! layoutCache.contains (key))
        layoutCache.emplace (key, createTooltipLayout (text, maxTooltipWidth, maxTooltipHeight));

    return layoutCache.at (key);
}

TooltipWindow::TooltipWindow (juce::Component* parent, int delayMs) : juce::TooltipWindow (parent, delayMs)
{
    updateOpacity();
}

void TooltipWindow::updateOpacity()
{
    setOpaque (findColour (backgroundColourId).isOpaque());
}

void TooltipWindow::parentSizeChanged()
{
    auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel());

    if (auto* parent = getParentComponent(); parent != nullptr && methods != nullptr)
        methods->parentBoundsChanged (parent->getBounds().toFloat());
}

juce::String TooltipWindow::getTipFor (juce::Component& component)
{
    const auto plainTip = juce::TooltipWindow::getTipFor (component);
    auto* client = dynamic_cast<TooltipClientBase*> (&component);

    if (client == nullptr)
        return language == TooltipClientBase::defaultLevel ? plainTip : juce::String();

    // JUCE keeps its test for being embedded in the foreground process private, but a tip from it has passed that test.
    const auto inForeground = plainTip.isNotEmpty() || juce::Process::isForegroundProcess();

    if (! inForeground || isMouseButtonDownAnywhere() || component.isCurrentlyBlockedByAnotherModalComponent())
        return {};

    return client->getTooltipFor (language);
}
} // namespace tarn
