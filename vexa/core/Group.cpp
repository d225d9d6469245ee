/*
 * Names a group by its property, or else by its UUID.
 */
#include "vexa/core/Group.h"

namespace vexa
{
std::string Group::getName() const
{
    const auto* name = findProperty (properties, nameProperty);
    return name != nullptr ? std::get<std::string> (*name) : uuid;
}
} // namespace vexa
