#include "plugin/PluginFactory.h"

#include "plugin/PlainView.h"
#include "processor/MainProcessingController.h"
#include "processor/MainProcessingModel.h"
#include "vexa/core/Product.h"
#include "vexa/processor/AudioProcessorWrapper.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    using Plugin = vexa::AudioProcessorWrapper<processor::MainProcessingModel, processor::MainProcessingController,
                                               plugin::PlainView>;

    return new Plugin (vexa::EntityDescription (vexa::Identity::createRandom(), vexa::product::bundleIdentifier,
                                                vexa::product::versionText,
                                                vexa::EntityKind::pluginProcessorMainController));
}
