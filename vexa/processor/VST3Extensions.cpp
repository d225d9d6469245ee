/*
 * Receives track name and colour from a host that offers the context-info extension, and passes
 * them to the processor. The host asks queryIEditController() for a handler, which is made on the
 * first request and looks up the host's provider. When the host then reports a change, the handler
 * reads both properties from the provider, compares them with the last ones and calls
 * updateTrackProperties() if either differs. Without a provider the handler still exists, but
 * ignores such reports.
 */
#include "vexa/processor/VST3Extensions.h"

#include "vexa/processor/HostBoundary.h"

#include <pluginterfaces/base/funknown.h> // which the next one relies on

#include <juce_audio_processors/format_types/pslextensions/ipslcontextinfo.h>

#include <array>
#include <atomic>
#include <cstring>

namespace vexa
{
namespace
{
bool isContextInfoHandlerId (const Steinberg::TUID interfaceId) noexcept
{
    // The size is taken from the type, as the array parameter is really a pointer and would give
    // the pointer's size.
    return std::memcmp (interfaceId, Presonus::IContextInfoHandler_iid, sizeof (Steinberg::TUID)) == 0;
}

// Null if there is no host or it lacks the interface. Otherwise the result carries a reference
// that the caller must release.
Presonus::IContextInfoProvider* acquireProvider (Steinberg::FUnknown* host)
{
    void* provider = nullptr;

    if (host == nullptr || host->queryInterface (Presonus::IContextInfoProvider_iid, &provider) != Steinberg::kResultOk)
        return nullptr;

    return static_cast<Presonus::IContextInfoProvider*> (provider);
}
} // namespace

class VST3Extensions::PresonusIOContextInfoHandler final : public Presonus::IContextInfoHandler
{
public:
    PresonusIOContextInfoHandler (juce::AudioProcessor& processorToTell, Steinberg::FUnknown* host)
        : processor (processorToTell),
          provider (acquireProvider (host))
    {}

    ~PresonusIOContextInfoHandler()
    {
        if (provider != nullptr)
            provider->release();
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID interfaceId, void** result) override
    {
        *result = nullptr;

        if (! isContextInfoHandlerId (interfaceId))
            return Steinberg::kNoInterface;

        addRef();
        *result = static_cast<Presonus::IContextInfoHandler*> (this);
        return Steinberg::kResultOk;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return ++referenceCount; }
    // Reaching 0 deletes nothing, as the unique_ptr in VST3Extensions owns the handler. The count
    // is there for the interface's sake.
    Steinberg::uint32 PLUGIN_API release() override { return --referenceCount; }

    void PLUGIN_API notifyContextInfoChange() override
    {
        if (provider != nullptr)
            runWithoutThrowing ([this] { readTrackProperties(); });
    }

private:
    static constexpr int nameCapacity = 128; // in UTF-16 units

    void readTrackProperties()
    {
        const juce::AudioProcessor::TrackProperties current { readName(), readColour() };

        if (current.name != track.name || current.colour != track.colour)
        {
            // Stored before the processor is told, so that the same properties aren't sent again
            // even if that call throws.
            track = current;
            processor.updateTrackProperties (track);
        }
    }

    juce::String readName() const
    {
        // One unit more than the host is offered, since it may fill the buffer without ending the text.
        std::array<Steinberg::Vst::TChar, nameCapacity + 1> buffer {};

        // On failure the last known name stands in, so that a failed read doesn't look like a
        // change to an empty name. readColour() does the same.
        if (provider->getContextInfoString (buffer.data(), nameCapacity, Presonus::ContextInfo::kName)
            != Steinberg::kResultOk)
            return track.name;

        // The zeroed extra unit ends the text in any case. The cast is between two types for the
        // same 16-bit units.
        return juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (buffer.data()));
    }

    juce::Colour readColour() const
    {
        Steinberg::int32 rgba = 0;

        if (provider->getContextInfoValue (rgba, Presonus::ContextInfo::kColor) != Steinberg::kResultOk)
            return track.colour;

        // Red is in the lowest byte: 0xFF332211 gives red 0x11, green 0x22, blue 0x33 and alpha
        // 0xFF. The cast to 8 bits drops the sign bits that shifting a negative number brings in.
        const auto byte = [rgba] (int index) { return static_cast<juce::uint8> (rgba >> (8 * index)); };
        return juce::Colour::fromRGBA (byte (0), byte (1), byte (2), byte (3));
    }

    juce::AudioProcessor& processor;
    juce::AudioProcessor::TrackProperties track;
    Presonus::IContextInfoProvider* const provider;
    std::atomic<Steinberg::uint32> referenceCount { 1 };
};

// Defaulted here and not in the header, because the unique_ptr needs the complete handler class to
// delete it.
VST3Extensions::VST3Extensions() = default;
VST3Extensions::~VST3Extensions() = default;

int32_t VST3Extensions::queryIEditController (const Steinberg::TUID interfaceId, void** result)
{
    *result = nullptr;
    // A cast across to the other base of the finished object. It gives null if the derived class
    // isn't an AudioProcessor.
    auto* processor = dynamic_cast<juce::AudioProcessor*> (this);

    if (processor == nullptr || ! isContextInfoHandlerId (interfaceId))
        return Steinberg::kNoInterface;

    // The host context is read just this once, so setIHostApplication() has to come before the
    // first request. The handler doesn't look at a context that is set later.
    if (contextInfoHandler == nullptr)
        contextInfoHandler = std::make_unique<PresonusIOContextInfoHandler> (*processor, hostContext);

    *result = static_cast<Presonus::IContextInfoHandler*> (contextInfoHandler.get());
    return Steinberg::kResultOk;
}
} // namespace vexa
