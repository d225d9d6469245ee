/*
 * Turns the plug-in's state into protobuf bytes and back, for the host as well as for the
 * controller's callbacks. Saving gathers parameters, controller state and, on request, the view
 * and network parts into one message. Restoring parses everything first, then takes on the saved
 * network identity if no other instance is using it, and then restores controller, parameters and
 * view in that order. Two mutexes guard the identity: one is shared by all instances in the
 * process, the other keeps each instance's own description consistent.
 */
#include "vexa/processor/AudioProcessorWrapperBase.h"

#include "vexa/core/Product.h"
#include "vexa/network/IdentityRegistry.h"
#include "vexa/processor/HostBoundary.h"
#include "vexa/proto/vexa_PluginState.pb.h"

#include <iostream>
#include <stdexcept>

namespace vexa
{
namespace
{
constexpr VersionNumber libraryVersion { 0, 2, 8 };
// Decides which entity fields a restore reads: a state from 0.2.3 uses the v1 fields, one from
// 0.2.4 or later the v2 fields. Saving writes v2 only, so libraryVersion must not fall below this.
constexpr VersionNumber firstLibraryVersionWithV2Entities { 0, 2, 4 };

// Two instances that are given the same state at the same time must not both find its identity free.
constinit std::mutex identityAdoptionMutex;

void serialise (const proto::state::PluginState& state, juce::MemoryBlock& destination)
{
    // The block gets exactly the size of the message, because parsing later takes every byte of it
    // as content.
    destination.setSize (state.ByteSizeLong());

    if (! state.SerializeToArray (destination.getData(), static_cast<int> (destination.getSize())))
        throw std::length_error ("The state is too large");
}
} // namespace

void AudioProcessorWrapperBase::writePluginState (juce::MemoryBlock& destination,
                                                  bool withView,
                                                  bool withNetwork) noexcept
{
    try
    {
        serialise (capturePluginState (withView, withNetwork), destination);
    }
    catch (const std::exception& exception)
    {
        std::cerr << "getStateInformation: Caught exception" << exception.what();
        // The block may already have its full size by now, so it is emptied to keep the host from
        // storing unfinished bytes.
        destination.reset();
    }
    catch (...)
    {
        destination.reset();
    }
}

proto::state::PluginState AudioProcessorWrapperBase::capturePluginState (bool withView, bool withNetwork)
{
    proto::state::PluginState state;
    state.set_product_name (product::name);
    *state.mutable_product_version() = product::version.toProto();
    *state.mutable_vexa_version() = libraryVersion.toProto();
    // The message takes ownership of the released pointer and deletes it.
    state.set_allocated_parameter_values (parameters.getAllParameterValues().release());

    // The accessor works directly on the part of the message it is given, so the controller's
    // values need no copying back.
    StateTreeAccessor controllerState (*state.mutable_processor_state());
    writeControllerState (controllerState);

    // Without a view state the field stays unset, and a later restore then leaves the view alone.
    if (const auto viewState = editorStateKeeper.getViewState(); withView && viewState != nullptr)
        *state.mutable_main_view_state() = *viewState;

    if (withNetwork)
    {
        // Held over both reads, since a restore changes description and discovery state under the
        // same lock. A save thus sees both from before it or both from after it.
        const std::scoped_lock lock (descriptionMutex);
        *state.mutable_processor_entity_state_v2() = getDiscovery().getOwnDescription().toProto();
        *state.mutable_service_discovery_state_v2() = getDiscovery().getState();
    }

    return state;
}

std::vector<std::byte> AudioProcessorWrapperBase::serializeStateForController (bool withView, bool withNetwork)
{
    juce::MemoryBlock block;
    writePluginState (block, withView, withNetwork);

    // A failed save gives an empty vector. Passed back to restoreStateForController, that counts
    // as an empty state and not as a request to do nothing.
    const auto* bytes = static_cast<const std::byte*> (block.getData());
    return { bytes, bytes + block.getSize() };
}

//==============================================================================
void AudioProcessorWrapperBase::restoreStateForController (std::span<std::byte> bytes, bool withView, bool withNetwork)
{
    readPluginState (bytes.data(), static_cast<int> (bytes.size()), withView, withNetwork);
}

void AudioProcessorWrapperBase::readPluginState (const void* data, int size, bool withView, bool withNetwork) noexcept
{
    // Null with a size of 0 is let through, as it parses as an empty message.
    if (size < 0 || (data == nullptr && size > 0))
        return;

    runWithoutThrowing (
        [&]
        {
            proto::state::PluginState state;

            if (! state.ParseFromArray (data, size))
                return;

            // Set only after parsing has succeeded, so bytes that are refused leave the flag
            // alone. restorePluginState clears it again.
            setRestoringState (true);

            // Has a guard of its own because an exception here would otherwise skip
            // restorePluginState and leave the controller in its restoring state.
            if (withNetwork)
                runWithoutThrowing ([&] { restoreNetworkState (state); });

            restorePluginState (state, withView);
        });
}

// Each step stands alone: one that fails must neither cost the user the others nor leave the restore unfinished.
void AudioProcessorWrapperBase::restorePluginState (const proto::state::PluginState& state, bool withView)
{
    const auto savedVersion = VersionNumber::fromProto (state.product_version());
    runWithoutThrowing ([&] { readControllerState (StateTreeAccessor (state.processor_state()), savedVersion); });

    parameterIdRegistry.restoreListeners.forEach ([] (auto* listener) { listener->parameterRestoreStarted(); });
    // Guarded so that listeners told of the start are also told of the end, even if setting the
    // values fails.
    runWithoutThrowing ([&] { parameters.setAllParameterValues (state.parameter_values()); });
    parameterIdRegistry.restoreListeners.forEach ([] (auto* listener) { listener->parameterRestoreFinished(); });

    // Reached even if the controller or the parameters failed to restore. The view state follows
    // with the flag already off.
    setRestoringState (false);

    if (withView && state.has_main_view_state())
        editorStateKeeper.restoreViewState (state.main_view_state());
}

void AudioProcessorWrapperBase::restoreNetworkState (const proto::state::PluginState& state)
{
    const auto isV2 = VersionNumber::fromProto (state.vexa_version()) >= firstLibraryVersionWithV2Entities;
    const auto& v1 = state.processor_entity_state_v1();
    const auto& v2 = state.processor_entity_state_v2();

    // A state saved without its network part has no identity, and the current one is then kept.
    if ((isV2 ? v2.identity() : v1.identity()).uuid().empty())
        return;

    auto saved = isV2 ? EntityDescription::fromProto (v2)
                      : EntityDescription::fromProto (v1, getWrapperTypeDescription (wrapperType));

    // The instance that wrote the state is still there when the host duplicates a track.
    if (saved.isNobody() || getEntity().linkTo (saved, { EndpointType::inMemory, EndpointType::remote }) != nullptr)
        return;

    // std::scoped_lock takes both without risk of deadlock. They are held until the identity has
    // been adopted, so the next instance to be given the same state finds it taken in the check
    // below.
    const std::scoped_lock lock (identityAdoptionMutex, descriptionMutex);

    // One that has adopted the identity before us is not at the saved address.
    if (network::isLocalIdentity (saved))
        return;

    auto& discovery = getDiscovery();
    discovery.stopBeaconAndDiscovery();

    // Guarded so that discovery starts again even if adopting the identity or restoring its state
    // fails.
    runWithoutThrowing (
        [&]
        {
            adoptDescription (std::move (saved));

            if (isV2)
                discovery.restoreState (state.service_discovery_state_v2());
            else
                discovery.restoreState (state.service_discovery_state_v1(), v1.identity().uuid_hash());
        });

    discovery.startBeaconAndDiscovery();
}

// The caller must hold descriptionMutex. The description is taken by value because some of its
// fields are overwritten before it is applied; those not overwritten, the identity among them,
// come from the saved state.
void AudioProcessorWrapperBase::adoptDescription (EntityDescription saved)
{
    auto& entity = getEntity();

    // What and where we are stays as it is. The project may come from another format, or another machine.
    saved.wrapperType = entity.wrapperType;
    saved.bundleId = entity.bundleId;
    saved.kind = entity.kind;
    saved.ipAddress = entity.ipAddress;

    entity.setDescription (saved);
}
} // namespace vexa
