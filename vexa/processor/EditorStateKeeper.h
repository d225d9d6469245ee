#pragma once

#include "vexa/processor/ViewWrapper.h"

#include <memory>
#include <mutex>
#include <optional>

namespace vexa
{
/** Stands between the editor, which lives on the message thread, and the host, which saves, restores and prepares on
    any thread. It holds the view state and the processing setup, whether or not an editor is open.

    It has to outlive the editors that it is given.
*/
class EditorStateKeeper
{
public:
    explicit EditorStateKeeper (juce::AudioProcessor& processor);

    /** Message thread. Hands a new editor what is known, and follows its state until it closes. */
    void editorOpened (ViewWrapper& editor);

    /** Any thread. Null until an editor has been opened or a view state restored. */
    std::shared_ptr<const proto::state::Tree> getViewState();

    /** Any thread. An open editor gets these at once on the message thread, and otherwise a little later. */
    void restoreViewState (const proto::state::Tree& state);
    void setProcessingSetup (const ProcessingSetup& setup);

private:
    using EditorPointer = juce::Component::SafePointer<ViewWrapper>;

    std::optional<EditorPointer> getOpenEditor() const;
    bool isOpenEditor (const ViewWrapper& editor) const;
    void updateOpenEditor();
    void applyRestoredViewState (ViewWrapper& editor);
    void applyProcessingSetup (ViewWrapper& editor);
    void refreshViewState (ViewWrapper& editor);
    void keepViewStateOnClose (ViewWrapper& editor);

    juce::AudioProcessor& processor;

    mutable std::mutex mutex;
    std::optional<EditorPointer> openEditor;
    std::shared_ptr<const proto::state::Tree> cachedViewState;
    std::optional<ProcessingSetup> processingSetup;

    // While the editor is behind the cache, what it shows must not replace what was restored.
    bool editorLacksViewState = false;
    bool editorLacksSetup = false;
};
} // namespace vexa
