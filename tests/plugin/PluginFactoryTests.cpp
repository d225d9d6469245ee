/*
 * Creates the plug-in once per wrapper format and checks that its entity has a fresh uuid, the
 * product's fixed names and the right format, and that preparing it reports 2048 samples of
 * latency.
 */
#include "plugin/PluginFactory.h"

#include "vexa/processor/AudioProcessorWrapperBase.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using Processor = juce::AudioProcessor;

TEST (PluginFactory, GivesEachInstanceOfEachFormatAnIdentityOfItsOwn)
{
    const std::pair<Processor::WrapperType, const char*> formats[] {
        { Processor::wrapperType_VST3, "VST3" },
        { Processor::wrapperType_AAX, "AAX" },
        { Processor::wrapperType_VST, "VST" },
    };

    std::set<std::string> uuids;

    for (const auto& [format, formatName] : formats)
    {
        // The JUCE constructor reads the format from this setting, so it has to be in place before
        // the instance is created, and is reset so that no later one inherits it.
        Processor::setTypeOfNextNewPlugin (format);
        const std::unique_ptr<Processor> processor (createPluginFilter());
        Processor::setTypeOfNextNewPlugin (Processor::wrapperType_Undefined);

        const auto& entity = dynamic_cast<vexa::AudioProcessorWrapperBase&> (*processor).getEntity();
        EXPECT_TRUE (uuids.insert (entity.uuid).second);
        EXPECT_EQ (entity.kind, vexa::EntityKind::pluginProcessorMainController);
        EXPECT_EQ (entity.bundleId.text, "com.korvala.vellmirel");
        EXPECT_EQ (entity.productVersion.text, "1.0.0");
        EXPECT_EQ (entity.wrapperType.text, formatName);

        processor->prepareToPlay (48000.0, 512);
        EXPECT_EQ (processor->getLatencySamples(), 2048);
    }
}
} // namespace
