#pragma once

#include "vexa/view/ViewLinkBase.h"

#include <concepts>
#include <utility>

namespace vexa
{
/** A widget that is also a view link. The link's name becomes the widget's component ID. */
template <std::derived_from<juce::Component> Widget>
class ViewComponentOfType : public ViewLinkBase, public Widget
{
public:
    template <typename... WidgetArguments>
    ViewComponentOfType (ViewLinkBase& parent, const juce::String& name, WidgetArguments&&... widgetArguments)
        : ViewLinkBase (name, parent),
          Widget (std::forward<WidgetArguments> (widgetArguments)...)
    {
        Widget::setComponentID (name);
    }

private:
    friend class TopLevelViewComponent;

    struct Root
    {};

    ViewComponentOfType (Root, TopLevelViewComponent& topLevel, const juce::String& name)
        : ViewLinkBase (topLevel, name, nullptr)
    {
        Widget::setComponentID (name);
    }
};
} // namespace vexa
