/*
 * Translates between JUCE's dynamic values and the variant. Inward, the type is tested step by
 * step, and an array goes on to a helper that picks one element type for the whole list. Outward,
 * a visitor has one overload per alternative and calls itself for the elements of a list.
 */
#include "vexa/core/ValueVariant.h"

#include <juce_core/juce_core.h>

namespace vexa
{
namespace
{
template <typename Convert>
auto toVector (const juce::Array<juce::var>& array, Convert convert)
{
    std::vector<std::invoke_result_t<Convert, const juce::var&>> result;
    result.reserve ((size_t) array.size());

    for (const auto& element : array)
        result.push_back (convert (element));

    return result;
}

ValueVariant arrayToValueVariant (const juce::Array<juce::var>& array)
{
    // For an empty array this is a void var, which passes none of the tests below and so ends as
    // the empty value.
    const auto first = array.getFirst();

    if (first.isDouble())
        return toVector (array, [] (const juce::var& v) { return (float) (double) v; });

    // Later elements are converted to the first one's type: [1, 2.7] becomes 1 and 2.
    if (first.isInt())
        return toVector (array, [] (const juce::var& v) { return (int) v; });

    if (first.isBool())
        return toVector (array, [] (const juce::var& v) { return std::byte { (bool) v }; });

    if (first.isString())
        return toVector (array, [] (const juce::var& v) { return v.toString().toStdString(); });

    return {};
}

struct ToVar
{
    juce::var operator() (std::monostate) const { return {}; }
    juce::var operator() (float value) const { return (double) value; }
    juce::var operator() (int value) const { return value; }
    juce::var operator() (bool value) const { return value; }
    // Gives a bool rather than a number, so that a list of booleans is recognised as one again on
    // the way back.
    juce::var operator() (std::byte value) const { return value != std::byte {}; }
    juce::var operator() (const std::string& text) const { return juce::String (text); }

    template <typename Element>
    juce::var operator() (const std::vector<Element>& elements) const
    {
        juce::Array<juce::var> array;
        array.ensureStorageAllocated ((int) elements.size());

        for (const auto& element : elements)
            array.add ((*this) (element));

        return array;
    }
};
} // namespace

ValueVariant toValueVariant (const juce::var& value)
{
    // Narrowing to float loses digits: 0.1 returns from fromValueVariant() as about 0.1000000015.
    if (value.isDouble())
        return (float) (double) value;

    if (value.isInt())
        return (int) value;

    if (value.isBool())
        return (bool) value;

    if (value.isString())
        return value.toString().toStdString();

    if (const auto* array = value.getArray())
        return arrayToValueVariant (*array);

    return {};
}

juce::var fromValueVariant (const ValueVariant& value)
{
    return std::visit (ToVar {}, value);
}
} // namespace vexa
