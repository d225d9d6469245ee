#pragma once

#include "vexa/core/ValueVariant.h"

#include <string_view>

namespace vexa
{
struct NamedProperty
{
    bool operator== (const NamedProperty&) const = default;

    std::string name;
    ValueVariant value;
};

/** The properties of an entity or a group, in the order in which they were first set. Names are unique. */
using PropertyList = std::vector<NamedProperty>;

/** Replaces the value in place, or appends a new property. */
void setProperty (PropertyList& properties, std::string_view name, ValueVariant value);

void removeProperty (PropertyList& properties, std::string_view name);

/** Returns null if there is no such property. */
const ValueVariant* findProperty (const PropertyList& properties, std::string_view name) noexcept;
} // namespace vexa
