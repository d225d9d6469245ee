#include "vexa/core/links/ParameterLink.h"

#include <algorithm>

namespace vexa
{
void ParameterLink::addAttachment (std::unique_ptr<ParameterAttachmentBase> attachment)
{
    auto& added = *attachments.emplace_back (std::move (attachment));
    addListener (added.getListenedParameterIds(), &added);
}

void ParameterLink::removeAttachment (const juce::Component* widget)
{
    const auto found = std::find_if (attachments.begin(), attachments.end(),
                                     [widget] (const auto& attachment) { return attachment->widgetKey == widget; });

    if (found == attachments.end())
        return;

    const auto attachment = std::move (*found);
    attachments.erase (found);

    removeListener (attachment->getListenedParameterIds(), attachment.get());
    attachment->aboutToBeRemoved();
}
} // namespace vexa
