#pragma once

#include "vexa/links/Entity.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vexa
{
/** A desktop window in which a developer watches a running processor. The plug-in never opens one by itself.

    Each window is a view entity of its own, cloned from a view's. Message thread.
*/
class DeveloperViewWindow : public juce::DocumentWindow
{
public:
    enum class DeveloperViewContent : std::int32_t
    {
        parameters,
        resources
    };

    /** Opens the window. It is for onClose, which must be set, to delete it.

        @throws Endpoint::NonClonableEndpointException
    */
    DeveloperViewWindow (const Entity& templateEntity,
                         const EntityDescription& processor,
                         std::function<void()> onClose,
                         DeveloperViewContent);

    /** Opens a window of each kind, in place of what the pointers held. A close button resets its window's pointer, so
        the pointers must stay where they are.

        @throws Endpoint::NonClonableEndpointException
    */
    static void createDeveloperViewWindows (std::unique_ptr<juce::DocumentWindow>& parametersWindow,
                                            std::unique_ptr<juce::DocumentWindow>& resourcesWindow,
                                            const Entity& templateEntity,
                                            const EntityDescription& processor);

    /** A new id each time, such as "developer_view_parameters42". */
    static std::string makeEndpointId (DeveloperViewContent);

    void closeButtonPressed() override;

private:
    const std::function<void()> onClose;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeveloperViewWindow)
};
} // namespace vexa
