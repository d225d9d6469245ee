#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

namespace tarn
{
/** Lets a component offer a different tooltip for each level (or language) that a tooltip window may be set to.
    Message thread only. */
class TooltipClientBase
{
public:
    /** The level at which a plain juce::TooltipClient answers. */
    static constexpr int defaultLevel = 1;

    void setTooltipProvider (int level, std::function<juce::String()> provider)
    {
        tooltipProviders[level] = std::move (provider);
    }

    /** Empty if the level has no provider. */
    virtual juce::String getTooltipFor (int level)
    {
        const auto found = tooltipProviders.find (level);
        return found != tooltipProviders.end() && found->second ? found->second() : juce::String();
    }

protected:
    ~TooltipClientBase() = default;

private:
    std::map<int, std::function<juce::String()>> tooltipProviders;
};

/** A TooltipClientBase that also gives JUCE's own tooltip window its text for the default level. */
class TooltipClient : public TooltipClientBase, public juce::TooltipClient
{
public:
    juce::String getTooltip() override { return getTooltipFor (defaultLevel); }
};
} // namespace tarn
