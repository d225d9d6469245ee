#include "vexa/processor/GuardedVST3Factory.h"

// The entry point of JUCE's client, which the build gives this name so that ours can take its place.
extern "C" Steinberg::IPluginFactory* PLUGIN_API getJucePluginFactory();

extern "C" SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
    return new vexa::GuardedVST3Factory (*static_cast<Steinberg::IPluginFactory3*> (getJucePluginFactory()));
}
