/*
 * Measures how fast OpenGL renderers draw and shows the result in a table. A renderer gets a
 * record from addNewRenderer() and adds its ticks and frames to it; every 500 ms the timer
 * callback swaps those sums for zero and turns them into figures, which the table copies through
 * getFigures() when it paints. The list of renderers is shared between threads under one lock,
 * while a second lock keeps a restart of the timer in one piece. Work on the table that arises on
 * another thread is passed to the message thread.
 */
#include "tarn/opengl/OpenGLPerformanceMonitor.h"

#include "tarn/core/async/AsyncInvoker.h"

namespace tarn
{
namespace
{
constexpr int measurementPeriodMs = 500;

constexpr int tableWidth = 350, tableHeight = 250, tableMargin = 8, cellMargin = 2;
constexpr int nameColumnWidth = 150, figureColumnWidth = 80;
constexpr juce::uint32 windowColour = 0xff555555, outlineColour = 0xff808080;

enum ColumnId
{
    // JUCE does not accept 0 as a column ID, so the count starts at 1.
    nameColumn = 1,
    framesPerSecondColumn,
    msPerFrameColumn
};
} // namespace

class OpenGLPerformanceMonitor::PerformanceValueTable final : public juce::Component, public juce::TableListBoxModel
{
public:
    explicit PerformanceValueTable (const OpenGLPerformanceMonitor& monitorToShow) : monitor (monitorToShow)
    {
        addAndMakeVisible (list);
        list.setModel (this);
        list.setColour (juce::ListBox::outlineColourId, juce::Colour (outlineColour));
        list.setOutlineThickness (1);
        list.setMultipleSelectionEnabled (true);

        list.getHeader().addColumn ("Renderer", nameColumn, nameColumnWidth);
        list.getHeader().addColumn ("FPS", framesPerSecondColumn, figureColumnWidth);
        list.getHeader().addColumn ("ms per frame", msPerFrameColumn, figureColumnWidth);

        setSize (tableWidth, tableHeight);
    }

    void updateContent() { list.updateContent(); }

    int getNumRows() override { return (int) monitor.getFigures().size(); }

    void paintRowBackground (juce::Graphics& g, int, int, int, bool) override
    {
        g.fillAll (getLookAndFeel().findColour (juce::ListBox::backgroundColourId));
    }

    void paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool) override
    {
        const auto rows = monitor.getFigures();
        // A renderer may be removed between the list's last count of its rows and this paint, so a
        // row past the end gets an empty name and zeros.
        const auto figures = juce::isPositiveAndBelow (row, rows.size()) ? rows[(size_t) row] : Figures();
        const auto number = columnId == framesPerSecondColumn ? figures.framesPerSecond : figures.msPerFrame;

        g.setColour (getLookAndFeel().findColour (juce::ListBox::textColourId));
        g.drawText (columnId == nameColumn ? figures.rendererName : juce::String (number, 2),
                    juce::Rectangle (width, height).reduced (cellMargin, 0), juce::Justification::centredLeft, true);

        g.setColour (getLookAndFeel().findColour (juce::ListBox::backgroundColourId));
        g.fillRect (width - 1, 0, 1, height);
    }

    void resized() override { list.setBounds (getLocalBounds().reduced (tableMargin)); }

private:
    const OpenGLPerformanceMonitor& monitor;
    juce::TableListBox list;
};

JUCE_IMPLEMENT_SINGLETON (OpenGLPerformanceMonitor)

OpenGLPerformanceMonitor::OpenGLPerformanceMonitor()
    : DocumentWindow ("OpenGL Performance Monitor", juce::Colour (windowColour), allButtons)
{
    AsyncInvoker::prepareTarget (this);
}

OpenGLPerformanceMonitor::~OpenGLPerformanceMonitor()
{
    // The callback uses the lock and the renderers, so it must have ended before these members are
    // destroyed. The base class's destructor would come too late for that.
    stopTimer();
    clearSingletonInstance();
}

OpenGLPerformanceMonitor::MeasurementValues* OpenGLPerformanceMonitor::addNewRenderer (juce::Component* renderer)
{
    // Renderers may be added on several threads at once, and the exchange lets just the first of
    // them open the window. Later ones do not open it again after it has been closed.
    if (! hasBeenShown.exchange (true))
        AsyncInvoker::callAsync (this, [this] { showWindow(); });

    const auto name = renderer != nullptr ? renderer->getName() : juce::String();
    auto values = std::make_unique<MeasurementValues>();
    // The record is on the heap, so this pointer stays good when the vector grows or moves its
    // entries.
    auto* result = values.get();

    {
        const juce::ScopedLock scopedLock (lock);
        renderers.push_back ({ std::move (values), { name.isNotEmpty() ? name : "Unknown" } });
    }

    rendererAddedOrRemoved();
    return result;
}

void OpenGLPerformanceMonitor::removeRenderer (MeasurementValues* values)
{
    {
        const juce::ScopedLock scopedLock (lock);
        // This destroys the record too. A pointer that is not in the list, null included, removes
        // nothing.
        std::erase_if (renderers, [values] (const auto& renderer) { return renderer.values.get() == values; });
    }

    rendererAddedOrRemoved();
}

void OpenGLPerformanceMonitor::rendererAddedOrRemoved()
{
    restartPeriod();

    AsyncInvoker::callAsync (this,
                             [this]
                             {
                                 // Checked when the call runs, not when it is made: the window may
                                 // not have opened yet, or may have closed meanwhile.
                                 if (table != nullptr)
                                     table->updateContent();
                             });
}

// Starts a whole period for every renderer. Otherwise one that is added 400 ms into a period and
// draws 60 frames per second would count 6 frames, and dividing by the full 500 ms would show 12.
void OpenGLPerformanceMonitor::restartPeriod()
{
    const juce::ScopedLock scopedTimerLock (timerLock);
    stopTimer();

    {
        const juce::ScopedLock scopedLock (lock);

        for (const auto& renderer : renderers)
        {
            renderer.values->ticks = 0;
            renderer.values->frames = 0;
        }
    }

    startTimer (measurementPeriodMs);
}

std::vector<OpenGLPerformanceMonitor::Figures> OpenGLPerformanceMonitor::getFigures() const
{
    const juce::ScopedLock scopedLock (lock);
    std::vector<Figures> result;

    for (const auto& renderer : renderers)
        result.push_back (renderer.figures);

    return result;
}

void OpenGLPerformanceMonitor::hiResTimerCallback()
{
    {
        const juce::ScopedLock scopedLock (lock);

        for (auto& [values, figures] : renderers)
        {
            // Reading and resetting are one step, so what a renderer adds meanwhile counts in the
            // next period instead of being lost.
            const auto ms = 1000.0 * juce::Time::highResolutionTicksToSeconds (values->ticks.exchange (0));
            const auto frames = values->frames.exchange (0);

            // With 30 frames and 120 ms of reported time, this gives 30 * 1000 / 500 = 60 frames
            // per second and 120 / 30 = 4 ms per frame. The second figure rests on the renderer's
            // own ticks, not on the length of the period.
            figures.framesPerSecond = frames * 1000.0 / measurementPeriodMs;
            figures.msPerFrame = frames != 0 ? ms / frames : -1.0;
        }
    }

    AsyncInvoker::callAsync (this,
                             [this]
                             {
                                 if (table != nullptr)
                                     table->repaint();
                             });
}

void OpenGLPerformanceMonitor::showWindow()
{
    table = std::make_unique<PerformanceValueTable> (*this);

    // The window keeps a plain pointer to the table, which this class goes on owning, and takes
    // its size from it. centreWithSize() below relies on that size.
    setContentNonOwned (table.get(), true);
    setUsingNativeTitleBar (true);
    setResizable (true, true);
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
}

void OpenGLPerformanceMonitor::closeButtonPressed()
{
    const juce::ScopedLock scopedTimerLock (timerLock);
    // Waits for a running callback before the table goes. A repaint that is already queued then
    // finds a null pointer and does nothing.
    stopTimer();
    table.reset();
}
} // namespace tarn
