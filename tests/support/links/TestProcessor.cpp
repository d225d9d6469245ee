/*
 * Publishes a processor's in-memory endpoint for as long as the test object lives, and links view
 * entities to it. A view entity starts from the processor's entity and gets a new identity, the
 * view kind and an endpoint of its own. LinkedView then connects the two and keeps the link.
 */
#include "tests/support/links/TestProcessor.h"

#include "vexa/core/Product.h"
#include "vexa/links/memory/MemoryEndpointRegistry.h"

#include <stdexcept>

namespace test
{
TestProcessor::TestProcessor()
    : entity (vexa::EntityDescription (vexa::Identity::createRandom(),
                                       vexa::product::bundleIdentifier,
                                       vexa::product::versionText,
                                       vexa::EntityKind::pluginProcessorMainController))
{
    // The ids go in before the endpoint is published, so that no view finds the registry unfilled.
    vexa::auto_generated::forEachParameterSpec ([this] (const auto& spec) { parameterIdRegistry.append (spec.id); });

    vexa::MemoryEndpointRegistry::add (vexa::createMemoryProcessorEndpoint (entity, views, actionsReceiver, resources,
                                                                            parameters, parameterIdRegistry, node));
}

TestProcessor::~TestProcessor()
{
    // Withdrawn before the members that the endpoint was built from are destroyed.
    vexa::MemoryEndpointRegistry::remove (*entity.getEndpointOfType<vexa::MemoryProcessorEndpoint>());
}

vexa::EntityBuilder TestProcessor::makeViewEntity() const
{
    vexa::EntityBuilder view (entity.withIdentity (vexa::Identity::createRandom()));
    view->kind = vexa::EntityKind::pluginView;
    view->addEndpoint<vexa::MemoryPluginViewEndpoint>();
    return view;
}

LinkedView::LinkedView (const TestProcessor& processor) : entity (processor.makeViewEntity().build())
{
    auto newLink = entity->linkTo (processor.entity, { vexa::EndpointType::inMemory });

    // newLink keeps ownership until the type is known, so a link of the wrong type is freed when
    // this throws. A null link ends here too.
    if (dynamic_cast<vexa::ViewToProcessorEndpointLink*> (newLink.get()) == nullptr)
        throw std::runtime_error ("The view could not link to its processor");

    link.reset (static_cast<vexa::ViewToProcessorEndpointLink*> (newLink.release()));
}
} // namespace test
