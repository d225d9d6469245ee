#pragma once

#include "vexa/view/TopLevelViewComponent.h"

#include <functional>
#include <memory>

namespace vexa
{
/** What the contents of the developer windows share: a view of its own onto a processor, with a list of rows that
    scrolls. It stays empty if the processor cannot be reached. Message thread.
*/
class DeveloperViewComponent : public TopLevelViewComponent
{
public:
    using SetWindowTitle = std::function<void (const juce::String&)>;

    /** The list. It makes its rows when it is first linked, and names the window after the processor. */
    class Rows : public ViewComponentOfType<juce::Component>
    {
    public:
        /** @param subject  what the list shows, for the heading and the window's title */
        Rows (ViewLinkBase& parent, const juce::String& name, const juce::String& subject, SetWindowTitle);

        void linkAttached (ViewToProcessorEndpointLink&) override;
        void paint (juce::Graphics&) override;

    protected:
        static constexpr int firstRowY = 50, rowHeight = 30;

        virtual void addRows() = 0;

    private:
        const juce::String subject;
        const SetWindowTitle setWindowTitle;
        bool hasRows = false;
    };

    /** The processor is as likely to be in another process as in this one. */
    std::vector<std::uint32_t> getEndpointTypes() const override
    {
        return { EndpointType::remote, EndpointType::inMemory };
    }

    void resized() override { viewport.setBounds (getLocalBounds()); }

protected:
    explicit DeveloperViewComponent (EntityBuilder&& builder);

    /** Shows the list, and links to the processor to fill it. */
    void showRows (std::unique_ptr<Rows> rows, const EntityDescription& processor);

private:
    std::unique_ptr<Rows> rowsComponent;
    juce::Viewport viewport;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeveloperViewComponent)
};
} // namespace vexa
