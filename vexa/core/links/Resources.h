#pragma once

#include "vexa/core/links/ResourceSpecs.h"

#include <functional>
#include <utility>

/** Resources are named values that a processor publishes to its controllers and views. An id that is not one of the
    product's throws std::out_of_range. */
namespace vexa::Resources
{
/** Reads and follows resources. */
class Listener
{
public:
    using Callback = std::function<void (const ValueVariant&)>;

    explicit Listener (LinkSide listeningSide) noexcept : side (listeningSide) {}
    virtual ~Listener() = default;

    virtual ValueVariant getResourceValue (std::string_view id) = 0;

    /** The callback gets the current value at once, on this thread, and later ones on the message thread.

        @param owner  the key by which the callback is unregistered; use each key once per resource
    */
    virtual void registerResourceListener (std::string_view id, std::string owner, Callback callback) = 0;
    virtual void unregisterResourceListener (std::string_view id, const std::string& owner) = 0;

    /** A resource that is not meant for this side reads as its default. */
    template <typename T>
    T getValue (const ResourceSpecConstants<T>& spec)
    {
        return isOpenTo (spec.side, side) ? std::get<T> (getResourceValue (spec.id)) : spec.getDefault();
    }

    /** Registers a function that takes the value as T. */
    template <typename T, typename Function>
    void registerListener (const ResourceSpecConstants<T>& spec, std::string owner, Function function)
    {
        registerResourceListener (spec.id, std::move (owner),
                                  [function = std::move (function)] (const ValueVariant& value) mutable
                                  { function (std::get<T> (value)); });
    }

    const LinkSide side;
};

/** The processor's own face of its resources, which can also set them. */
class Manager : public Listener
{
public:
    using Listener::Listener;

    /** Any thread. Setting a number or a flag allocates nothing. */
    virtual void setResourceValue (std::string_view id, ValueVariant value) = 0;

    template <typename T>
    void setValue (const ResourceSpecConstants<T>& spec, std::type_identity_t<T> value)
    {
        setResourceValue (spec.id, ValueVariant (std::move (value)));
    }
};
} // namespace vexa::Resources
