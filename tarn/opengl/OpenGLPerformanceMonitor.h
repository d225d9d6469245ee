#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <vector>

namespace tarn
{
/** A developer's window that lists renderers with their frame rate and their time for each frame.

    There is one in the process, and none again once it has been deleted. It opens when the first renderer is added.
    Members belong to the message thread unless they say otherwise.
*/
class OpenGLPerformanceMonitor final : public juce::DocumentWindow,
                                       public juce::DeletedAtShutdown,
                                       public juce::HighResolutionTimer
{
public:
    /** A renderer adds to both from its own thread, and the monitor takes the sums away twice a second. */
    struct MeasurementValues
    {
        std::atomic<juce::int64> ticks { 0 }; ///< Of juce::Time::getHighResolutionTicks().
        std::atomic<juce::int32> frames { 0 };
    };

    struct Figures
    {
        juce::String rendererName;
        double framesPerSecond = 0.0;
        double msPerFrame = 0.0; ///< -1 if there was no frame.
    };

    ~OpenGLPerformanceMonitor() override;

    /** Any thread. The record lives until it is removed, which must wait until the renderer has stopped writing to it.
     */
    MeasurementValues* addNewRenderer (juce::Component* renderer);
    void removeRenderer (MeasurementValues* values);

    /** Any thread. One entry for each renderer, in the order in which they were added. */
    std::vector<Figures> getFigures() const;

    void showWindow();

    void closeButtonPressed() override;
    void hiResTimerCallback() override;

    JUCE_DECLARE_SINGLETON (OpenGLPerformanceMonitor, true)

private:
    class PerformanceValueTable;

    struct Renderer
    {
        std::unique_ptr<MeasurementValues> values;
        Figures figures;
    };

    OpenGLPerformanceMonitor();

    void rendererAddedOrRemoved();
    void restartPeriod();

    juce::CriticalSection lock;
    juce::CriticalSection timerLock; // Not the same one: stopping the timer waits for its callback, which takes that.
    std::vector<Renderer> renderers;
    std::unique_ptr<PerformanceValueTable> table;
    std::atomic<bool> hasBeenShown { false };
};
} // namespace tarn
