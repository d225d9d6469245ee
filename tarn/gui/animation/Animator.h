#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tarn
{
/** Moves and fades components over time. One animator serves the whole process.

    Time advances by 20 ms a tick however late the tick comes, so a busy message thread stretches an animation and
    never makes it jump. A component has one animation at a time, and may be deleted during it. Message thread only,
    but for getInstance().
*/
class Animator : public juce::Timer, public juce::DeletedAtShutdown
{
public:
    /** Shapes the progress from 0 to 1; its result is clamped to that range. An empty one is linear. */
    using Easing = std::function<float (float)>;

    enum class Mode
    {
        alphaOnly,
        boundsOnly,
        boundsAndAlpha
    };

    /** The component is null if it has been deleted. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void animationStarted (juce::Component*) {}
        virtual void animationFinished (juce::Component*) {}
        virtual void animationCancelled (juce::Component*) {}
        virtual void animationProgress (juce::Component*, float /*easedProgress*/) {}
    };

    /** One component's way from where it was to its target. */
    class AnimationTask : private juce::ComponentListener
    {
    public:
        AnimationTask (
            juce::Component&, juce::Rectangle<int> targetBounds, float targetAlpha, int durationMs, Easing, Mode);
        ~AnimationTask() override;

        juce::Component* getComponent() const { return component; }
        juce::Rectangle<int> getTargetBounds() const { return targetBounds; }
        bool hasStarted() const { return elapsedMs > 0; }
        bool isFinished() const { return component == nullptr || elapsedMs >= durationMs; }

        /** After easing, from 0 to 1. */
        float getProgress() const;

        void advance (int milliseconds);

        /** Jumps to the end. */
        void complete();

    private:
        void apply (float alpha, juce::Rectangle<int> bounds);
        void componentBeingDeleted (juce::Component&) override;

        const juce::WeakReference<juce::Component> component;
        int elapsedMs = 0;
        const Easing easing;
        const int durationMs;
        const juce::Rectangle<int> startBounds, targetBounds;
        const float startAlpha, targetAlpha;
        const Mode mode;

        JUCE_DECLARE_WEAK_REFERENCEABLE (AnimationTask)
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnimationTask)
    };

    /** Any thread. Creates the animator if there is none, also after an earlier one has been deleted. */
    static Animator* getInstance();

    /** Cancels what is still running. */
    ~Animator() override;

    /** While it fades, a component is visible exactly when its alpha is above 0. */
    static void fadeOut (juce::Component&, int durationMs, Easing);
    static void fadeIn (juce::Component&, int durationMs, Easing);
    static void fadeToVisibility (juce::Component&, bool visible, int durationMs, Easing);
    static void fadeTo (juce::Component&, float alpha, int durationMs, Easing);
    static void moveTo (juce::Component&, juce::Rectangle<int> bounds, int durationMs, Easing);
    static void animate (juce::Component&, juce::Rectangle<int> bounds, float alpha, int durationMs, Easing, Mode);

    /** Cancels the component's previous animation. Without a duration the alpha and bounds are set at once, the
        visibility stays as it is, and no listener hears of it.
    */
    void animateComponent (juce::Component&, juce::Rectangle<int> bounds, float alpha, int durationMs, Easing, Mode);

    /** These leave components as they are at the moment. */
    void cancelAnimation (juce::Component&);
    void cancelAllAnimations();

    /** Where the component is heading, or where it is if it has no animation. */
    juce::Rectangle<int> getComponentDestination (const juce::Component&) const;

    /** Null if the component has no animation. */
    AnimationTask* getTaskFor (const juce::Component&) const;

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** Moves each edge on its own, so that an edge which both rectangles share stays exactly where it is. */
    static juce::Rectangle<int>
    interpolate (const juce::Rectangle<int>& start, const juce::Rectangle<int>& target, float proportion);

    void timerCallback() override;

private:
    using Holder = juce::SingletonHolder<Animator, juce::CriticalSection, false>;
    friend Holder;
    static Holder& getHolder();

    Animator() = default;

    void step (const juce::WeakReference<AnimationTask>& task);

    std::vector<std::unique_ptr<AnimationTask>> tasks;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE (Animator)
};
} // namespace tarn
