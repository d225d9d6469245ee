#include "tarn/core/serialisation/Serializable.h"

#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>

namespace tarn
{
namespace
{
using SerializableLike = Serializable::SerializableLike;

/** The second item of the version tag. */
constexpr int layoutVersion = 2;

/** In the order of Serializable::Reference. */
constexpr std::array kindNames { "int",
                                 "double",
                                 "float",
                                 "bool",
                                 "juce::String",
                                 "SerializableContainerRef<float>",
                                 "SerializableContainerRef<int>",
                                 "SerializableContainerRef<bool>",
                                 "Serializable::SerializableLike",
                                 "void*" };

template <typename T>
bool holds (const juce::var& element)
{
    if constexpr (std::is_same_v<T, int>)
        return element.isInt();
    else if constexpr (std::is_floating_point_v<T>)
        return element.isDouble();
    else if constexpr (std::is_same_v<T, bool>)
        return element.isBool();
    else if constexpr (std::is_same_v<T, juce::String>)
        return element.isString();
    else
        return element.isInt64();
}

// Single values

template <typename T>
bool accepts (T*, const juce::var& element)
{
    return holds<T> (element);
}

template <typename T>
juce::var toElement (T* member)
{
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<juce::int64> (*member);
    else
        return *member;
}

template <typename T>
void assign (T* member, const juce::var& element)
{
    if constexpr (std::is_pointer_v<T>)
        *member = reinterpret_cast<T> (static_cast<juce::int64> (element));
    else
        *member = element.operator T();
}

// Containers

template <typename T>
bool accepts (const SerializableContainerRef<T>&, const juce::var& element)
{
    return element.isArray() && std::ranges::all_of (*element.getArray(), holds<T>);
}

template <typename T>
juce::var toElement (const SerializableContainerRef<T>& container)
{
    juce::Array<juce::var> items;
    items.resize (container.size());
    std::copy_n (container.data(), items.size(), items.begin());
    return items;
}

template <typename T>
void assign (const SerializableContainerRef<T>& container, const juce::var& element)
{
    if (container.resize)
        container.resize (element.size());

    std::ranges::transform (*element.getArray(), container.data(),
                            [] (const juce::var& item) { return static_cast<T> (item); });
}

/** The size of a container that can't be resized. */
template <typename Member>
std::optional<int> fixedSizeOf (const Member& member)
{
    if constexpr (requires { member.resize; })
        if (! member.resize)
            return member.size();

    return {};
}

// Members that convert themselves

bool accepts (const SerializableLike&, const juce::var& element)
{
    return ! element.isVoid();
}

juce::var toElement (const SerializableLike& member)
{
    return member.toVar();
}

void assign (const SerializableLike& member, const juce::var& element)
{
    member.fromVar (element);
}

Serializable::FormatCheck readTag (const juce::var& tag)
{
    if (tag.isInt())
        return { {}, tag, true };

    if (! tag.isArray())
        return { "Metadata or version tag missing." };

    if (tag.size() != 2 || ! tag[0].isInt() || ! tag[1].isInt())
        return { "Invalid metadata format" };

    if (static_cast<int> (tag[1]) != layoutVersion)
        return { "The data was serialized with an incompatible version of this class" };

    return { {}, tag[0], false };
}
} // namespace

Serializable::Serializable()
{
    resetReferences();
}

juce::var Serializable::makeVersionTag (int classVersion)
{
    return juce::Array<juce::var> { classVersion, layoutVersion };
}

void Serializable::resetReferences()
{
    references.clear();
    data = juce::Array<juce::var>();
    data.append (makeVersionTag (version));
}

void Serializable::add (Reference reference)
{
    const auto endOfKind = std::ranges::upper_bound (references, reference.index(), {}, &Reference::index);
    references.insert (endOfKind, std::move (reference));
    data.append ({});
}

template <typename Visitor>
void Serializable::forEachMember (bool shortTag, Visitor&& visit) const
{
    const auto standsLast = [shortTag] (const auto& member) { return shortTag && fixedSizeOf (member).has_value(); };
    int position = 1;

    for (const auto lastPass : { false, true })
        for (const auto& reference : references)
            if (std::visit (standsLast, reference) == lastPass)
                std::visit ([&] (const auto& member) { visit (member, position++, kindNames[reference.index()]); },
                            reference);
}

const juce::var& Serializable::serialize()
{
    forEachMember (false, [this] (const auto& member, int position, auto) { data[position] = toElement (member); });
    return data;
}

void Serializable::deserialize (const juce::var& input)
{
    const auto check = validateFormat (input);

    if (check.errorText.isNotEmpty())
        throw InvalidInputFormatException (check.errorText);

    if (check.storedVersion != version)
    {
        handleVersionMismatch (input, check.storedVersion);
        return;
    }

    forEachMember (check.shortTag, [&] (const auto& member, int position, auto) { assign (member, input[position]); });
    deserializationFinished();
}

Serializable::FormatCheck Serializable::validateFormat (const juce::var& input) const
{
    if (! input.isArray())
        return { "Root variant is not an array" };

    if (input.size() != 1 + static_cast<int> (references.size()))
        return { "Array does not hold right number of elements" };

    auto check = readTag (input[0]);

    if (check.errorText.isEmpty() && check.storedVersion == version)
        check.errorText = checkElements (input, check.shortTag);

    return check;
}

juce::String Serializable::checkElements (const juce::var& input, bool shortTag) const
{
    juce::String errors;

    forEachMember (shortTag,
                   [&] (const auto& member, int position, const char* kindName)
                   {
                       if (! accepts (member, input[position]))
                           errors << "Type at index " << position << " is invalid. Expected " << kindName << ".\n";
                       else if (const auto size = fixedSizeOf (member); size && input[position].size() > *size)
                           errors << "Array at index " << position << " holds more than " << *size << " items.\n";
                   });

    return errors.isNotEmpty() ? errors : findContradiction (input);
}
} // namespace tarn
