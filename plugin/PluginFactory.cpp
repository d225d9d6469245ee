/*
 * Joins the model, the controller and the view into one wrapper type and creates an instance of it
 * for the host.
 */
#include "plugin/PluginFactory.h"

#include "processor/MainProcessingController.h"
#include "processor/MainProcessingModel.h"
#include "vexa/core/Product.h"
#include "vexa/processor/AudioProcessorWrapper.h"
#include "view/TopLevelView.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    using Plugin = vexa::AudioProcessorWrapper<processor::MainProcessingModel, processor::MainProcessingController,
                                               view::TopLevelView>;

    // The random identity is drawn anew on each call, so that instances in one project can be told
    // apart.
    return new Plugin (vexa::EntityDescription (vexa::Identity::createRandom(), vexa::product::bundleIdentifier,
                                                vexa::product::versionText,
                                                vexa::EntityKind::pluginProcessorMainController));
}
