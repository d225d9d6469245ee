/*
 * Keeps one cached view state and one processing setup under a mutex, and moves them between the
 * host's threads and the open editor. Restores and setups go into the cache first and raise a
 * flag, then reach the editor on the message thread, directly or through a posted call. In the
 * other direction the editor's state is copied into the cache when it opens, changes or closes and
 * when the host saves, unless a restored state is still waiting for it. The mutex is never held
 * while the editor or the host is called.
 */
#include "vexa/processor/EditorStateKeeper.h"

#include "vexa/processor/HostBoundary.h"
#include "vexa/proto/vexa_StateTree.pb.h"

namespace vexa
{
namespace
{
bool mayTouchEditors()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}
} // namespace

EditorStateKeeper::EditorStateKeeper (juce::AudioProcessor& processorToReportTo) : processor (processorToReportTo) {}

void EditorStateKeeper::editorOpened (ViewWrapper& editor)
{
    {
        const std::scoped_lock lock (mutex);
        openEditor.emplace (&editor);
        // The first editor finds no cache and so owes nothing: its own state becomes the cache in
        // the refresh below. A later one must take over the cached state first.
        editorLacksViewState = cachedViewState != nullptr;
        editorLacksSetup = processingSetup.has_value();
    }

    applyRestoredViewState (editor);
    applyProcessingSetup (editor);
    refreshViewState (editor);

    editor.onViewStateMayHaveChanged = [this] (ViewWrapper& changed) { refreshViewState (changed); };
    editor.onClose = [this] (ViewWrapper& closing) { keepViewStateOnClose (closing); };
}

std::shared_ptr<const proto::state::Tree> EditorStateKeeper::getViewState()
{
    if (mayTouchEditors())
        if (auto editor = getOpenEditor().value_or (nullptr))
            refreshViewState (*editor);

    const std::scoped_lock lock (mutex);
    return cachedViewState;
}

void EditorStateKeeper::restoreViewState (const proto::state::Tree& state)
{
    {
        const std::scoped_lock lock (mutex);
        // A new tree for each restore, never a change in place. Earlier callers of getViewState()
        // keep theirs, and applyRestoredViewState() can tell a newer restore by its pointer.
        cachedViewState = std::make_shared<const proto::state::Tree> (state);
        editorLacksViewState = true;
    }

    updateOpenEditor();
}

void EditorStateKeeper::setProcessingSetup (const ProcessingSetup& setup)
{
    {
        const std::scoped_lock lock (mutex);
        processingSetup = setup;
        editorLacksSetup = true;
    }

    updateOpenEditor();
}

// Any thread may copy the pointer. Only the message thread may look at where it leads.
std::optional<EditorStateKeeper::EditorPointer> EditorStateKeeper::getOpenEditor() const
{
    const std::scoped_lock lock (mutex);
    return openEditor;
}

// Message thread, with the mutex held.
bool EditorStateKeeper::isOpenEditor (const ViewWrapper& editor) const
{
    return openEditor.has_value() && openEditor->getComponent() == &editor;
}

void EditorStateKeeper::updateOpenEditor()
{
    const auto open = getOpenEditor();

    if (! open.has_value())
        return;

    // If the editor is still there, then so are we.
    auto update = [this, editor = *open]() mutable
    {
        if (editor != nullptr)
        {
            applyRestoredViewState (*editor);
            runWithoutThrowing ([&] { applyProcessingSetup (*editor); });
        }
    };

    if (mayTouchEditors())
        update();
    else
        juce::MessageManager::callAsync (std::move (update));
}

void EditorStateKeeper::applyRestoredViewState (ViewWrapper& editor)
{
    std::unique_lock lock (mutex);

    if (! editorLacksViewState)
        return;

    const auto state = cachedViewState;
    // Setting the state may resize the view, which calls back into refreshViewState(). That locks
    // the same mutex, so holding it here would deadlock. The flag is still up meanwhile, so a
    // half-applied state isn't cached.
    lock.unlock();

    // A state that the view chokes on must not keep the editor from ever opening again.
    runWithoutThrowing ([&] { editor.setViewState (*state); });

    lock.lock();
    editorLacksViewState = cachedViewState != state; // another restore may have come in meanwhile
}

void EditorStateKeeper::applyProcessingSetup (ViewWrapper& editor)
{
    std::unique_lock lock (mutex);

    // Lowered before the call, so a setup that arrives during it raises the flag again and its own
    // update delivers it.
    if (! std::exchange (editorLacksSetup, false))
        return;

    const auto setup = *processingSetup;
    lock.unlock();
    editor.setProcessingSetup (setup);
}

void EditorStateKeeper::refreshViewState (ViewWrapper& editor)
{
    // Read before locking. If a restore comes in between, the flag is up by the time it is
    // checked, and this older state is dropped.
    auto state = editor.getViewState();
    const std::scoped_lock lock (mutex);

    if (isOpenEditor (editor) && ! editorLacksViewState)
        cachedViewState = std::move (state);
}

void EditorStateKeeper::keepViewStateOnClose (ViewWrapper& editor)
{
    // Has to come before the reset, as a refresh is ignored for an editor that isn't the open one.
    refreshViewState (editor);

    if (const std::scoped_lock lock (mutex); isOpenEditor (editor))
        openEditor.reset();

    // The lock ended with the if statement. A host that answers by saving at once gets into
    // getViewState(), which needs the mutex.
    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
}
} // namespace vexa
