/*
 * Opens desktop windows onto a processor's parameters and resources. The constructor clones the
 * template entity, gives the clone to the content component for the requested kind and shows the
 * window. Closing runs onClose, which for windows made by createDeveloperViewWindows resets the
 * caller's pointer and so deletes the window.
 */
#include "vexa/view/developer/DeveloperViewWindow.h"

#include "vexa/view/developer/DeveloperViewParameterComponent.h"
#include "vexa/view/developer/DeveloperViewResourceComponent.h"

namespace vexa
{
namespace
{
using Content = DeveloperViewWindow::DeveloperViewContent;

struct Appearance
{
    const char* titleWord;
    juce::uint32 background;
};

constexpr Appearance getAppearance (Content content)
{
    switch (content)
    {
        case Content::parameters: return { "parameters", 0xff354045 };
        case Content::resources: return { "resources", 0xff262b2c };
    }

    // Reached only with a value that is not an enumerator.
    return { "", 0xff000000 };
}
} // namespace

DeveloperViewWindow::DeveloperViewWindow (const Entity& templateEntity,
                                          const EntityDescription& processor,
                                          std::function<void()> closeCallback,
                                          Content content)
    : DocumentWindow (juce::String ("Developer parameter view for ") + getAppearance (content).titleWord,
                      juce::Colour (getAppearance (content).background),
                      allButtons),
      onClose (std::move (closeCallback))
{
    // Both functions make a new id on each call, so that windows cloned from the same entity do
    // not share one.
    auto entity = templateEntity.clone ([] { return juce::Uuid().toDashedString().toStdString(); },
                                        [content] { return makeEndpointId (content); });
    entity->kind = EntityKind::guiApplicationProcessor;

    // The content calls this once it is linked. Until then the title from the constructor stands.
    const auto rename = [this] (const juce::String& title) { setName (title); };

    // The window takes ownership of the content and, through the true, fits itself to the
    // content's size, now and when it changes.
    if (content == Content::parameters)
        setContentOwned (new DeveloperViewParameterComponent (std::move (entity), processor, rename), true);
    else
        setContentOwned (new DeveloperViewResourceComponent (std::move (entity), processor, rename), true);

    setVisible (true);
    toFront (false);
}

void DeveloperViewWindow::createDeveloperViewWindows (std::unique_ptr<juce::DocumentWindow>& parametersWindow,
                                                      std::unique_ptr<juce::DocumentWindow>& resourcesWindow,
                                                      const Entity& templateEntity,
                                                      const EntityDescription& processor)
{
    const auto open = [&] (std::unique_ptr<juce::DocumentWindow>& window, Content content)
    {
        // The callback refers to the caller's pointer, not to a local one. The new window is
        // complete before the old one is deleted, so if the constructor throws, the old window
        // stays.
        window = std::make_unique<DeveloperViewWindow> (
            templateEntity, processor, [&window] { window.reset(); }, content);
    };

    // If the second call throws, the window from the first remains open.
    open (parametersWindow, Content::parameters);
    open (resourcesWindow, Content::resources);
}

std::string DeveloperViewWindow::makeEndpointId (Content content)
{
    return std::string ("developer_view_") + getAppearance (content).titleWord + std::to_string (juce::Uuid().hash());
}

void DeveloperViewWindow::closeButtonPressed()
{
    // Through a copy, since it deletes this window.
    const auto callback = onClose;
    // The window may be gone when this returns, so no member may be used after it.
    callback();
}
} // namespace vexa
