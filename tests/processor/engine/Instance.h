/*
 * Lets tests run the processor as a host does: construct it in a mode, set parameters, push audio
 * through in blocks, read parameters and resources back, and save or restore the state. Prepare it
 * as live or offline before playing audio, since the unprepared mode leaves that step out.
 */
#pragma once

#include "processor/MainProcessingController.h"
#include "tests/support/Signals.h"
#include "vexa/core/Product.h"
#include "vexa/processor/AudioProcessorWrapper.h"

#include <array>

namespace test
{
using Stereo = std::array<Signal, 2>;

// The right channel uses seed + 1, so calls with seeds 1 and 2 share one channel's noise. Signals
// that must differ need seeds at least two apart.
inline Stereo stereoNoise (std::size_t length, float amplitude, int seed)
{
    return { noise (length, amplitude, seed), noise (length, amplitude, seed + 1) };
}

/** The product without its editor, in stereo, driven as a host would. */
class Instance
{
public:
    static constexpr int maximumBlockSize = 4096;

    enum Mode
    {
        unprepared,
        live,
        offline
    };

    explicit Instance (Mode mode) { prepare (mode); }

    void prepare (Mode mode, double sampleRate = 48000.0)
    {
        // Set first, so that prepareToPlay already sees the mode.
        plugin->setNonRealtime (mode == offline);

        if (mode != unprepared)
            plugin->prepareToPlay (sampleRate, maximumBlockSize);
    }

    /** Allocates nothing. */
    void processInPlace (Stereo& main, Stereo& side, std::size_t blockSize = 512)
    {
        float* channels[] { main[0].data(), main[1].data(), side[0].data(), side[1].data() };
        juce::MidiBuffer midi;

        for (std::size_t start = 0; start < main[0].size(); start += blockSize)
        {
            // The block refers to the signals' own memory, main in channels 0 and 1 and the
            // sidechain in 2 and 3, so the output overwrites main. The sidechain must be at least
            // as long as main. The last block takes what is left: 12000 samples in blocks of 512
            // end with one of 224.
            juce::AudioBuffer<float> block (channels, 4, static_cast<int> (start),
                                            static_cast<int> (std::min (blockSize, main[0].size() - start)));
            plugin->processBlock (block, midi);
        }
    }

    Stereo process (Stereo main, Stereo side, std::size_t blockSize = 512)
    {
        processInPlace (main, side, blockSize);
        return main;
    }

    // T is deduced from the parameter alone, and the value converts to it.
    template <typename T>
    void set (const vexa::ParameterSpecConstants<T>& parameter, std::type_identity_t<T> value)
    {
        plugin->getController().getParameters().setValue (parameter.id, value);
    }

    template <typename T>
    T get (const vexa::ParameterSpecConstants<T>& parameter)
    {
        return std::get<T> (plugin->getController().getParameters().getValue (parameter.id));
    }

    template <typename T>
    T get (const vexa::ResourceSpecConstants<T>& resource)
    {
        return plugin->getController().getResourcesListener().getValue (resource);
    }

    juce::MemoryBlock save()
    {
        juce::MemoryBlock state;
        plugin->writePluginState (state, false, false);
        return state;
    }

    void restore (const juce::MemoryBlock& state)
    {
        plugin->readPluginState (state.getData(), static_cast<int> (state.getSize()), false, false);
    }

    struct NoView : vexa::TopLevelViewComponent
    {
        explicit NoView (vexa::EntityBuilder&& builder) : TopLevelViewComponent (std::move (builder)) {}
    };

    using Plugin =
        vexa::AudioProcessorWrapper<processor::MainProcessingModel, processor::MainProcessingController, NoView>;

    // Initialised before the constructor's body, which calls prepare and needs it. The random
    // identity keeps instances in one process apart.
    const std::unique_ptr<Plugin> plugin =
        std::make_unique<Plugin> (vexa::EntityDescription (vexa::Identity::createRandom(),
                                                           vexa::product::bundleIdentifier,
                                                           vexa::product::versionText,
                                                           vexa::EntityKind::pluginProcessorMainController));
};
} // namespace test
