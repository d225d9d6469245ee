/*
 * Records what a juce::AudioProcessor reports to its listeners, so that a test can compare it as
 * plain texts in the order of arrival. The callbacks each build one text and hand it to note(),
 * while take() empties the same list, both under one mutex because a processor may report from
 * another thread. The processor is held by reference and has to outlive the listener.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <mutex>
#include <string>
#include <vector>

namespace test
{
/** Notes everything that a processor tells its host, as short texts. */
class HostListener final : private juce::AudioProcessorListener
{
public:
    explicit HostListener (juce::AudioProcessor& processorToHear) : processor (processorToHear)
    {
        processor.addListener (this);
    }

    ~HostListener() override { processor.removeListener (this); }

    /** What has been heard since the last call. */
    std::vector<std::string> take()
    {
        const std::scoped_lock lock (mutex);
        // The exchange leaves an empty list behind, so no text is returned twice.
        return std::exchange (heard, {});
    }

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float position) override
    {
        note (std::to_string (index) + " = " + juce::String (position, 2).toStdString());
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        note (std::to_string (index) + " begin");
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        note (std::to_string (index) + " end");
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // Flags that are set together run into one text: latency and state give "latencystate".
        note (std::string (details.latencyChanged ? "latency" : "") + (details.parameterInfoChanged ? "info" : "")
              + (details.programChanged ? "program" : "") + (details.nonParameterStateChanged ? "state" : ""));
    }

    void note (std::string text)
    {
        const std::scoped_lock lock (mutex);
        heard.push_back (std::move (text));
    }

    juce::AudioProcessor& processor;
    std::mutex mutex;
    std::vector<std::string> heard;
};
} // namespace test
