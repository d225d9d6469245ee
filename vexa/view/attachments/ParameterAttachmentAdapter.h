#pragma once

#include "vexa/core/links/ParameterLink.h"
#include "vexa/core/parameters/ParameterValueConversionModel.h"

#include <juce_core/juce_core.h>

#include <array>

namespace vexa
{
/** Where an adapter finds one of its parameters. */
struct ParameterAttachmentContext
{
    ParameterLink* link = nullptr;
    std::string_view parameterId;
};

/** Base of the adapters that bind a widget to N parameters of type T. A subclass shows their changes without firing the
    widget's own handling, and turns what the user does into gestures and values. Message thread. */
template <ParameterType T, std::size_t N = 1>
class ParameterAttachmentAdapter : public ParameterAttachmentBase
{
public:
    using Model = ParameterValueConversionModelForType<T>;

    ParameterAttachmentAdapter (const juce::Component& widget,
                                const std::array<ParameterSpecConstants<T>, N>& parameterSpecs,
                                const std::array<ParameterAttachmentContext, N>& parameterContexts)
        : ParameterAttachmentBase (widget),
          specs (parameterSpecs),
          contexts (parameterContexts)
    {}

    void parameterValueChanged (std::string_view id, const ParameterValue& value) override
    {
        if (! settingValue)
            updateWidgetValue (indexOf (id), value);
    }

    void parameterValueConversionModelChanged (std::string_view id, const ParameterValueConversionModel& model) override
    {
        updateValueConversionModel (indexOf (id), dynamic_cast<const Model*> (&model));
    }

    std::vector<std::string_view> getListenedParameterIds() const override
    {
        std::vector<std::string_view> ids;

        for (const auto& context : contexts)
            ids.push_back (context.parameterId);

        return ids;
    }

protected:
    /** The index is -1 for a parameter that is not one of ours. */
    virtual void updateWidgetValue (int index, const ParameterValue& value) = 0;

    /** The model is null if it is not one for T. */
    virtual void updateValueConversionModel (int /*index*/, const Model*) {}

    T getParameterValue (std::size_t index = 0) const
    {
        return std::get<T> (contexts[index].link->getValue (contexts[index].parameterId));
    }

    /** Null on a broken link. */
    const Model* getModel (std::size_t index = 0) const
    {
        return dynamic_cast<const Model*> (
            &contexts[index].link->getValueConversionModel (contexts[index].parameterId));
    }

    void sendGesture (ParameterGestureHint hint, std::size_t index = 0)
    {
        contexts[index].link->notifyGesture (contexts[index].parameterId, hint);
    }

    /** The parameter's echo is not shown in the widget. */
    void setParameterValue (T value, std::size_t index = 0)
    {
        const juce::ScopedValueSetter ignoreEcho (settingValue, true);
        contexts[index].link->setValue (contexts[index].parameterId, value);
    }

    const std::array<ParameterSpecConstants<T>, N> specs;
    const std::array<ParameterAttachmentContext, N> contexts;

private:
    int indexOf (std::string_view id) const noexcept
    {
        for (std::size_t i = 0; i < N; ++i)
            if (contexts[i].parameterId == id)
                return static_cast<int> (i);

        return -1;
    }

    bool settingValue = false;
};
} // namespace vexa
