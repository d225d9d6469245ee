#pragma once

#include "vexa/links/Entity.h"
#include "vexa/links/LinkBase.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace vexa
{
class MemoryActionsReceiver;
class MemoryResources;
class ParameterIdRegistry;
class ProcessorSideViewLinkManager;

namespace auto_generated
{
class Parameters;
}

/** Knows the links that point at an in-memory endpoint, so that they can be broken when it goes. */
class MemoryEndpointBase
{
public:
    /** While the result lives, no other thread makes, breaks or destroys a link to this endpoint. */
    [[nodiscard]] auto lockLinks() { return std::unique_lock (linksMutex); }

    void addLink (LinkBase& link);
    void removeLink (LinkBase& link);

    /** False from the moment the links begin to be broken. */
    bool acceptsLinks() const noexcept { return state == State::open; }

    /** True once they all are. Copies of the entity's description may keep a closed endpoint around, but whatever it
        refers to has gone. */
    bool isClosed() const noexcept { return state == State::closed; }

protected:
    ~MemoryEndpointBase() = default;

    /** The newest link first. */
    void breakAllLinks();

private:
    enum class State
    {
        open,
        closing,
        closed
    };

    std::recursive_mutex linksMutex;
    std::vector<LinkBase*> links;
    std::atomic<State> state { State::open };
};

/** Hands a processor's parts to whoever links to it from the same process. They have to outlive its entity. */
class MemoryProcessorEndpoint final : public Endpoint, public MemoryEndpointBase
{
public:
    MemoryProcessorEndpoint (Entity& owner,
                             ProcessorSideViewLinkManager& viewLinks,
                             MemoryActionsReceiver& receiver,
                             MemoryResources& resourceStore,
                             auto_generated::Parameters& parameterSet,
                             ParameterIdRegistry& registry,
                             ProcessingGraph::ProcessorNode& node);

    /** Links to another processor. Any thread. */
    std::unique_ptr<EndpointLink> connectTo (const EndpointDescription& remote) override;

    /** Any thread. While views are linked, this waits for the message manager's lock. */
    void closeLinks() override;

    ProcessorSideViewLinkManager& viewLinkManager;
    MemoryResources& resources;
    auto_generated::Parameters& parameters;
    ParameterIdRegistry& parameterIdRegistry;
    ProcessingGraph::ProcessorNode& processorNode;
    MemoryActionsReceiver& actionsReceiver;
};

/** Gives the entity a MemoryProcessorEndpoint. Others find it once it is in the MemoryEndpointRegistry. */
std::shared_ptr<MemoryProcessorEndpoint> createMemoryProcessorEndpoint (Entity& entity,
                                                                        ProcessorSideViewLinkManager& viewLinkManager,
                                                                        MemoryActionsReceiver& actionsReceiver,
                                                                        MemoryResources& resources,
                                                                        auto_generated::Parameters& parameters,
                                                                        ParameterIdRegistry& parameterIdRegistry,
                                                                        ProcessingGraph::ProcessorNode& processorNode);

/** From where a view links to a processor in the same process. Message thread. */
class MemoryPluginViewEndpoint final : public Endpoint, public MemoryEndpointBase
{
public:
    /** With a random id. */
    explicit MemoryPluginViewEndpoint (Entity& owner);
    MemoryPluginViewEndpoint (Entity& owner, std::string_view endpointId);

    /** The link is a ViewToProcessorEndpointLink, and must not outlive this endpoint. */
    std::unique_ptr<EndpointLink> connectTo (const EndpointDescription& remote) override;

    void clone (Entity& target, std::string_view newId) const override;
    void closeLinks() override { breakAllLinks(); }
};
} // namespace vexa
