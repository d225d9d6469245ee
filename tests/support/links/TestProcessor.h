#pragma once

#include "vexa/core/controllers/AttachmentHolder.h"
#include "vexa/core/parameters/ParameterIdRegistry.h"
#include "vexa/links/ProcessorSideViewLinkManager.h"
#include "vexa/links/memory/MemoryActions.h"
#include "vexa/links/memory/MemoryEndpoints.h"
#include "vexa/links/memory/MemoryParameterLink.h"
#include "vexa/links/memory/MemoryProcessorNode.h"
#include "vexa/links/memory/MemoryResources.h"

namespace test
{
/** The side of a processor that links and controllers see, without audio or discovery: the product's parameters and
    resources, and an entity whose in-memory endpoint is published. Controllers can be attached straight to it. */
class TestProcessor final : public vexa::EndpointResourceHolder
{
public:
    TestProcessor();
    ~TestProcessor() override;

    /** A new view entity with an in-memory endpoint, from which to build a top-level view or to link by hand. */
    vexa::EntityBuilder makeViewEntity() const;

    vexa::ParameterLink& getParameters() override { return parameterLink; }
    vexa::Resources::Listener& getResourcesListener() override { return resources; }
    vexa::ActionsReceiver& getActionsReceiver() override { return actionsReceiver; }

    vexa::auto_generated::Parameters parameters;
    vexa::ParameterIdRegistry parameterIdRegistry;
    vexa::MemoryActionsReceiver actionsReceiver { vexa::LinkSide::processor };
    vexa::MemoryResources resources;
    vexa::MemoryParameterLink parameterLink { parameters };
    vexa::ProcessorSideViewLinkManager views;
    vexa::ProcessingGraph::MemoryProcessorNode node;
    vexa::Entity entity;
};

/** A view entity that is linked to a processor, with no components on top. */
struct LinkedView
{
    /** Throws if no link can be made. */
    explicit LinkedView (const TestProcessor& processor);

    std::unique_ptr<vexa::Entity> entity;
    std::unique_ptr<vexa::ViewToProcessorEndpointLink> link;
};
} // namespace test
