#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vexa
{
/** A base for a juce::AudioProcessor that passes on to its updateTrackProperties() what a VST3 host tells through the
    context-info extension. Other formats never call it.
*/
class VST3Extensions : public juce::VST3ClientExtensions
{
public:
    VST3Extensions();
    ~VST3Extensions() override;

    /** The handler stays ours, and lives as long as we do whatever the host's references say. */
    int32_t queryIEditController (const Steinberg::TUID interfaceId, void** result) override;

    void setIComponentHandler (Steinberg::FUnknown* handler) override { componentHandler = handler; }
    void setIHostApplication (Steinberg::FUnknown* application) override { hostContext = application; }

private:
    class PresonusIOContextInfoHandler;

    std::unique_ptr<PresonusIOContextInfoHandler> contextInfoHandler;
    Steinberg::FUnknown* hostContext = nullptr;
    Steinberg::FUnknown* componentHandler = nullptr;
};
} // namespace vexa
