#pragma once

#include "tarn/gui/lookandfeel/LookAndFeel.h"
#include "vexa/view/ViewComponentOfType.h"

#include <utility>

namespace tarn
{
/** A widget that is a view link, and has its parent's look-and-feel from the start. Its constructor can therefore look
    up colours and fonts before anyone has added it to a parent. */
template <std::derived_from<juce::Component> Widget>
class ViewComponentOfType : public vexa::ViewComponentOfType<Widget>, public LookAndFeel::ComponentMethods
{
public:
    /** The name is that of the view link, and the component ID. The remaining arguments go to the widget. */
    template <typename ParentWidget, typename... WidgetArguments>
    ViewComponentOfType (vexa::ViewComponentOfType<ParentWidget>& parent,
                         const juce::String& name,
                         WidgetArguments&&... widgetArguments)
        : vexa::ViewComponentOfType<Widget> (parent, name, std::forward<WidgetArguments> (widgetArguments)...),
          LookAndFeel::ComponentMethods (static_cast<juce::Component&> (*this))
    {
        if (auto& inherited = parent.getLookAndFeel(); &inherited != &this->getLookAndFeel())
            this->setLookAndFeel (&inherited);
    }
};
} // namespace tarn
