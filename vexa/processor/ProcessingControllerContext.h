#pragma once

#include "vexa/core/links/Resources.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace vexa
{
class ActionsReceiver;
class Entity;
class ParameterLink;
class ProcessorSideViewLinkManager;

/** What the processor wrapper builds its main controller from. All that it refers to outlives the controller. */
template <typename Model>
struct ProcessingControllerContext
{
    Model* model;
    ProcessorSideViewLinkManager& viewLinkManager;
    ActionsReceiver& actionsReceiver;
    ParameterLink& parameterLink;
    Resources::Manager& resources;
    Entity& entity;

    /** "VST3", "AAX" or "VST". */
    std::string wrapperTypeName;

    /** Save and restore the whole plug-in, as the host does. Not before the controller's constructor has returned. */
    std::function<std::vector<std::byte> (bool withView, bool withNetwork)> getState;
    std::function<void (std::span<std::byte> bytes, bool withView, bool withNetwork)> setState;

    /** Tells the host, if the latency in whole samples has changed. */
    std::function<void (float samples)> setLatency;
};
} // namespace vexa
