#pragma once

#include "vexa/core/parameters/ParameterListener.h"

#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace juce
{
class Component;
}

namespace vexa
{
class ParameterInstanceBase;
class ParameterValueConversionModel;

/** Binds a widget to parameters. Owned by the ParameterLink that it listens to. */
class ParameterAttachmentBase : public ParameterListener
{
public:
    explicit ParameterAttachmentBase (const juce::Component& widget) noexcept : widgetKey (&widget) {}

    virtual std::vector<std::string_view> getListenedParameterIds() const = 0;

    /** The last moment at which the attachment can still use its link. */
    virtual void aboutToBeRemoved() {}

    /** Only ever compared: the widget may be gone. */
    const juce::Component* const widgetKey;
};

/** A processor's parameters, addressed by id.

    For an id that is not one of the product's, setValue() and notifyGesture() do nothing, getParameterInstance()
    returns null and the rest throws std::out_of_range.
*/
class ParameterLink
{
public:
    using Ids = std::span<const std::string_view>;

    virtual ~ParameterLink() = default;

    virtual void setValue (std::string_view id, ParameterValue value) = 0;
    virtual ParameterValue getValue (std::string_view id) const = 0;

    virtual void addListener (Ids ids, ParameterListener* listener) = 0;
    virtual void removeListener (Ids ids, ParameterListener* listener) = 0;

    virtual const ParameterValueConversionModel& getValueConversionModel (std::string_view id) const = 0;
    virtual void notifyGesture (std::string_view id, ParameterGestureHint hint) = 0;

    /** Null where the link does not reach the instance itself. */
    virtual ParameterInstanceBase* getParameterInstance (std::string_view /*id*/) const { return nullptr; }

    /** Message thread. Keeps the attachment and registers it as a listener of its parameters. */
    void addAttachment (std::unique_ptr<ParameterAttachmentBase> attachment);

    /** Message thread. Unregisters and destroys the first attachment of a widget, which need not exist any more. */
    void removeAttachment (const juce::Component* widget);

private:
    std::vector<std::unique_ptr<ParameterAttachmentBase>> attachments;
};
} // namespace vexa
