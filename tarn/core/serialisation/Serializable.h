#pragma once

#include "tarn/core/serialisation/SerializableContainerRef.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace tarn
{
/** A base for objects that save and restore some of their members through one juce::var.

    The var is an array: a version tag, then one element for each registered member. The members are ordered by kind,
    as the addReference overloads are, and only within a kind by registration. One thread at a time.
*/
class Serializable
{
public:
    /** Stands for anything that converts itself to and from a var. */
    struct SerializableLike
    {
        std::function<juce::var()> toVar;
        std::function<void (const juce::var&)> fromVar;
    };

    struct FormatCheck
    {
        juce::String errorText; ///< Empty if the input is acceptable.
        int storedVersion = -1; ///< -1 if the array or its tag is malformed.
        bool shortTag = false;  ///< The tag is a plain int, and the fixed-size containers stand last.
    };

    struct InvalidInputFormatException : std::runtime_error
    {
        explicit InvalidInputFormatException (const juce::String& text) : std::runtime_error (text.toStdString()) {}
    };

    Serializable();
    virtual ~Serializable() = default;

    /** Copies of a var share its array, and the next call overwrites this one: clone() it to keep it. */
    const juce::var& serialize();

    /** Assigns the members, unless the input is of another version.
        @throws InvalidInputFormatException before anything has been assigned.
    */
    void deserialize (const juce::var& input);

    FormatCheck validateFormat (const juce::var& input) const;

    static juce::var makeVersionTag (int classVersion);

protected:
    void addReference (int& member) { add (&member); }
    void addReference (double& member) { add (&member); }
    void addReference (float& member) { add (&member); }
    void addReference (bool& member) { add (&member); }
    void addReference (juce::String& member) { add (&member); }

    /** Containers of float come first, then those of int, then those of bool. */
    template <std::ranges::contiguous_range Container>
    void addReference (Container& member)
    {
        add (SerializableContainerRef<std::ranges::range_value_t<Container>> (member));
    }

    void addReference (SerializableLike member) { add (std::move (member)); }

    /** Stores the address itself, which means something only within this process. */
    void addReference (void*& member) { add (&member); }

    /** Forgets all members, and writes the tag again from `version`. */
    void resetReferences();

    /** Receives input of another version, of which nothing has been assigned. */
    virtual void handleVersionMismatch (const juce::var& /*input*/, int /*storedVersion*/) {}

    virtual void deserializationFinished() {}

    /** Lets a subclass refuse input whose elements have the right types but contradict each other, by returning an
        error text.
    */
    virtual juce::String findContradiction (const juce::var& /*input*/) const { return {}; }

    /** Call resetReferences after changing it. */
    int version = 1;

private:
    // The order of the alternatives is the order of the stored elements.
    using Reference = std::variant<int*,
                                   double*,
                                   float*,
                                   bool*,
                                   juce::String*,
                                   SerializableContainerRef<float>,
                                   SerializableContainerRef<int>,
                                   SerializableContainerRef<bool>,
                                   SerializableLike,
                                   void**>;

    void add (Reference);
    juce::String checkElements (const juce::var& input, bool shortTag) const;

    /** Calls `visit (member, int position, const char* kindName)` in the order of the positions. */
    template <typename Visitor>
    void forEachMember (bool shortTag, Visitor&& visit) const;

    std::vector<Reference> references;
    juce::var data;

    // A copy would refer to the members of the original.
    JUCE_DECLARE_NON_COPYABLE (Serializable)
};
} // namespace tarn
