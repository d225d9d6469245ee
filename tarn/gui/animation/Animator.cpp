/*
 * Runs all animations off one shared timer. The static fade and move helpers end in animate(),
 * which hands over to the shared instance's animateComponent(); there a task joins the list and
 * wakes the timer if it is idle. Each tick steps the tasks that were listed when it began, and
 * listeners hear of start, progress and finish around the change to the component. Finished tasks
 * leave the list only after that round, and an empty list stops the timer.
 */
#include "tarn/gui/animation/Animator.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace tarn
{
namespace
{
// Serves as both the timer's interval and the time one step adds. A 50 ms animation thus takes
// three ticks, at linear progress 0.4, 0.8 and 1.
constexpr int tickMs = 20;

bool changesAlpha (Animator::Mode mode)
{
    return mode == Animator::Mode::alphaOnly || mode == Animator::Mode::boundsAndAlpha;
}

bool changesBounds (Animator::Mode mode)
{
    return mode == Animator::Mode::boundsOnly || mode == Animator::Mode::boundsAndAlpha;
}

float blend (float start, float target, float proportion)
{
    return target * proportion + start * (1.0f - proportion);
}
} // namespace

Animator::AnimationTask::AnimationTask (juce::Component& animated,
                                        juce::Rectangle<int> bounds,
                                        float alpha,
                                        int milliseconds,
                                        Easing easingFunction,
                                        Mode modeToUse)
    : component (&animated),
      easing (std::move (easingFunction)),
      durationMs (milliseconds),
      startBounds (animated.getBounds()),
      targetBounds (bounds),
      startAlpha (animated.getAlpha()),
      targetAlpha (alpha),
      mode (modeToUse)
{
    animated.addComponentListener (this);
}

Animator::AnimationTask::~AnimationTask()
{
    if (component != nullptr)
        component->removeComponentListener (this);
}

float Animator::AnimationTask::getProgress() const
{
    // Past the end the easing is not asked, so an animation lands on its target even if the easing
    // gives something other than 1 there.
    if (elapsedMs >= durationMs)
        return 1.0f;

    const auto linear = static_cast<float> (elapsedMs) / static_cast<float> (durationMs);
    return juce::jlimit (0.0f, 1.0f, easing ? easing (linear) : linear);
}

void Animator::AnimationTask::advance (int milliseconds)
{
    if (elapsedMs >= durationMs)
        return;

    elapsedMs += milliseconds;

    const auto progress = getProgress();
    apply (blend (startAlpha, targetAlpha, progress), interpolate (startBounds, targetBounds, progress));
}

void Animator::AnimationTask::complete()
{
    elapsedMs = durationMs;
    apply (targetAlpha, targetBounds);
}

void Animator::AnimationTask::apply (float alpha, juce::Rectangle<int> bounds)
{
    // The component may answer any of these changes by replacing this task, or by being deleted.
    const juce::WeakReference<AnimationTask> self (this);
    // self is tested first, since component is a member of the task and can't be read once the
    // task is gone.
    const auto canGoOn = [&self] { return self != nullptr && self->component != nullptr; };

    if (canGoOn() && changesAlpha (mode))
    {
        component->setAlpha (alpha);

        if (canGoOn())
            component->setVisible (alpha > std::numeric_limits<float>::epsilon());
    }

    if (canGoOn() && changesBounds (mode))
        component->setBounds (bounds);
}

// complete() brings the elapsed time to the end, so the task counts as finished. Listeners then
// hear of the finish with a null component, and the end of that tick erases the task.
void Animator::AnimationTask::componentBeingDeleted (juce::Component& dying)
{
    dying.removeComponentListener (this);
    complete();
}

Animator::Holder& Animator::getHolder()
{
    static Holder holder;
    return holder;
}

Animator* Animator::getInstance()
{
    return getHolder().get();
}

Animator::~Animator()
{
    // Goes first, while the holder still points here, so a listener that calls getInstance() gets
    // this animator and not a new one. The timer is stopped last because such a listener may have
    // started it again.
    cancelAllAnimations();
    getHolder().clear (this);
    stopTimer();
}

void Animator::fadeOut (juce::Component& component, int durationMs, Easing easing)
{
    fadeToVisibility (component, false, durationMs, std::move (easing));
}

void Animator::fadeIn (juce::Component& component, int durationMs, Easing easing)
{
    fadeToVisibility (component, true, durationMs, std::move (easing));
}

void Animator::fadeToVisibility (juce::Component& component, bool visible, int durationMs, Easing easing)
{
    fadeTo (component, visible ? 1.0f : 0.0f, durationMs, std::move (easing));
}

void Animator::fadeTo (juce::Component& component, float alpha, int durationMs, Easing easing)
{
    // The bounds are not applied in this mode, but getComponentDestination() reports them while
    // the fade runs, so they have to be the current ones.
    animate (component, component.getBounds(), alpha, durationMs, std::move (easing), Mode::alphaOnly);
}

void Animator::moveTo (juce::Component& component, juce::Rectangle<int> bounds, int durationMs, Easing easing)
{
    animate (component, bounds, component.getAlpha(), durationMs, std::move (easing), Mode::boundsOnly);
}

void Animator::animate (
    juce::Component& component, juce::Rectangle<int> bounds, float alpha, int durationMs, Easing easing, Mode mode)
{
    getInstance()->animateComponent (component, bounds, alpha, durationMs, std::move (easing), mode);
}

void Animator::animateComponent (
    juce::Component& component, juce::Rectangle<int> bounds, float alpha, int durationMs, Easing easing, Mode mode)
{
    // Comes before the new task reads its start values, so a replaced animation goes on from
    // wherever it had got to.
    cancelAnimation (component);

    if (durationMs <= 0)
    {
        if (changesAlpha (mode))
            component.setAlpha (alpha);

        if (changesBounds (mode))
            component.setBounds (bounds);

        return;
    }

    tasks.push_back (std::make_unique<AnimationTask> (component, bounds, alpha, durationMs, std::move (easing), mode));

    // Starting a running timer again would restart its interval and hold up the animations already
    // under way.
    if (! isTimerRunning())
        startTimer (tickMs);
}

void Animator::cancelAnimation (juce::Component& component)
{
    if (std::erase_if (tasks, [&] (const auto& task) { return task->getComponent() == &component; }) > 0)
        listeners.call ([&] (Listener& listener) { listener.animationCancelled (&component); });
}

void Animator::cancelAllAnimations()
{
    // The list is emptied before the first call, so listeners that start or cancel animations
    // change the new list and not the one being walked.
    for (const auto& task : std::exchange (tasks, {}))
        listeners.call ([&] (Listener& listener) { listener.animationCancelled (task->getComponent()); });
}

juce::Rectangle<int> Animator::getComponentDestination (const juce::Component& component) const
{
    const auto* task = getTaskFor (component);
    return task != nullptr ? task->getTargetBounds() : component.getBounds();
}

Animator::AnimationTask* Animator::getTaskFor (const juce::Component& component) const
{
    const auto found = std::ranges::find (tasks, &component, &AnimationTask::getComponent);
    return found != tasks.end() ? found->get() : nullptr;
}

juce::Rectangle<int>
Animator::interpolate (const juce::Rectangle<int>& start, const juce::Rectangle<int>& target, float proportion)
{
    if (start == target)
        return start;

    const auto edge = [proportion] (int from, int to)
    {
        // Equal edges skip the blend because the cast cuts off fractions, and a result a hair
        // below the whole number would lose a pixel. An edge going from 0 to 25 is at 12 halfway.
        return from == to ? from
                          : static_cast<int> (blend (static_cast<float> (from), static_cast<float> (to), proportion));
    };

    const juce::Point topLeft { edge (start.getX(), target.getX()), edge (start.getY(), target.getY()) };
    const juce::Point bottomRight { edge (start.getRight(), target.getRight()),
                                    edge (start.getBottom(), target.getBottom()) };
    return { topLeft, bottomRight };
}

void Animator::timerCallback()
{
    // Components and listeners may start and cancel animations while they are being told of one.
    std::vector<juce::WeakReference<AnimationTask>> running;

    // Tasks cancelled during the round turn null here, and those added during it wait for the next
    // tick.
    for (const auto& task : tasks)
        running.emplace_back (task.get());

    for (const auto& task : running)
        step (task);

    std::erase_if (tasks, [] (const auto& task) { return task->isFinished(); });

    if (tasks.empty())
        stopTimer();
}

void Animator::step (const juce::WeakReference<AnimationTask>& task)
{
    // Needs a non-null task when called, but not afterwards: the component is fetched once and
    // held weakly, so if one listener deletes it, the next ones get null and not a dangling
    // pointer.
    const auto tell = [&] (auto callback, auto... arguments)
    {
        const auto component = juce::WeakReference<juce::Component> (task->getComponent());
        listeners.call ([&] (Listener& listener) { (listener.*callback) (component, arguments...); });
    };

    if (task != nullptr && ! task->hasStarted())
        tell (&Listener::animationStarted);

    if (task != nullptr)
        task->advance (tickMs);

    if (task != nullptr)
        tell (&Listener::animationProgress, task->getProgress());

    if (task != nullptr && task->isFinished())
        tell (&Listener::animationFinished);
}
} // namespace tarn
