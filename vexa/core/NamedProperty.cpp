/*
 * Edits and searches property lists by exact name, one element after another, which keeps names
 * unique when lists are changed through setProperty().
 */
#include "vexa/core/NamedProperty.h"

#include <algorithm>

namespace vexa
{
void setProperty (PropertyList& properties, std::string_view name, ValueVariant value)
{
    if (const auto existing = std::ranges::find (properties, name, &NamedProperty::name); existing != properties.end())
        existing->value = std::move (value);
    else
        properties.push_back ({ std::string (name), std::move (value) });
}

void removeProperty (PropertyList& properties, std::string_view name)
{
    std::erase_if (properties, [name] (const NamedProperty& property) { return property.name == name; });
}

const ValueVariant* findProperty (const PropertyList& properties, std::string_view name) noexcept
{
    // The returned pointer leads into the list, so adding or removing properties can leave it
    // dangling.
    const auto found = std::ranges::find (properties, name, &NamedProperty::name);
    return found != properties.end() ? &found->value : nullptr;
}
} // namespace vexa
