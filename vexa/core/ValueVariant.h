#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace juce
{
class var;
}

namespace vexa
{
/** The value of a resource, of an action's argument, or of a property of an entity or a group.

    The vector of bytes is a list of booleans: each element is 0 or 1.
*/
using ValueVariant = std::variant<std::monostate,
                                  float,
                                  int,
                                  bool,
                                  std::string,
                                  std::vector<std::byte>,
                                  std::vector<float>,
                                  std::vector<int>,
                                  std::vector<std::string>>;

/** An array takes the type of its first element. An empty array, and whatever has no counterpart
    (a 64-bit integer, an object, binary data), gives the empty value.
*/
ValueVariant toValueVariant (const juce::var& value);

/** The lists become arrays, and the empty value a void var. */
juce::var fromValueVariant (const ValueVariant& value);
} // namespace vexa
