#include "vexa/core/controllers/StateTreeAccessor.h"

#include "vexa/core/Utf8.h"
#include "vexa/core/controllers/StdStringOutputStream.h"
#include "vexa/proto/vexa_StateTree.pb.h"

#include <optional>
#include <stdexcept>

namespace vexa
{
namespace
{
/** Checks bytes in juce::var's stream format. JUCE's own reader trusts every count and length, and recurses without
    limit, so a damaged project could make it allocate gigabytes or run out of stack. */
class VarStreamChecker
{
public:
    static bool isSound (std::string_view bytes) { return VarStreamChecker (bytes).skipValue (0); }

private:
    enum Marker : char
    {
        int32 = 1,
        boolTrue = 2,
        boolFalse = 3,
        float64 = 4,
        string = 5,
        int64 = 6,
        array = 7
    };

    static constexpr int maxDepth = 64;

    explicit VarStreamChecker (std::string_view bytes) : rest (bytes) {}

    bool skipValue (int depth)
    {
        const auto size = readCount();

        if (! size.has_value())
            return false;

        if (*size == 0)
            return true;

        const auto marker = rest.front();
        const auto payload = rest.substr (1, *size - 1);
        rest.remove_prefix (*size);

        switch (marker)
        {
            case boolTrue:
            case boolFalse: return payload.empty();
            case int32: return payload.size() == 4;
            case int64:
            case float64: return payload.size() == 8;
            case string: return replaceInvalidUtf8 (payload) == payload; // juce::String reads past a cut character
            case array: return depth < maxDepth && VarStreamChecker (payload).holdsExactlyAnArray (depth + 1);
            default: return true;
        }
    }

    bool holdsExactlyAnArray (int depth)
    {
        const auto numElements = readCount();

        if (! numElements.has_value())
            return false;

        for (std::size_t i = 0; i < *numElements; ++i)
            if (! skipValue (depth))
                return false;

        return rest.empty();
    }

    /** Reads one of JUCE's compressed ints, if it is neither negative nor more than the bytes behind it. */
    std::optional<std::size_t> readCount()
    {
        if (rest.empty())
            return {};

        const std::size_t numDigits = static_cast<unsigned char> (rest.front());

        if (numDigits > 4 || numDigits >= rest.size())
            return {};

        std::size_t count = 0;

        for (auto i = numDigits; i > 0; --i)
            count = (count << 8) | static_cast<unsigned char> (rest[i]);

        rest.remove_prefix (1 + numDigits);
        return count <= rest.size() ? std::optional (count) : std::nullopt;
    }

    std::string_view rest;
};

juce::var readVar (const std::string& bytes)
{
    if (! VarStreamChecker::isSound (bytes))
        return {};

    juce::MemoryInputStream input (bytes.data(), bytes.size(), false);
    return juce::var::readFromStream (input);
}
} // namespace

StateTreeAccessor::StateTreeAccessor()
    : ownedTree (std::make_unique<proto::state::Tree>()),
      node (ownedTree.get()),
      writableNode (ownedTree.get())
{}

StateTreeAccessor::StateTreeAccessor (proto::state::Tree& tree) : node (&tree), writableNode (&tree) {}
StateTreeAccessor::StateTreeAccessor (const proto::state::Tree& tree) : node (&tree) {}
StateTreeAccessor::StateTreeAccessor (StateTreeAccessor&&) noexcept = default;
StateTreeAccessor::~StateTreeAccessor() = default;

juce::NamedValueSet StateTreeAccessor::getProperties() const
{
    juce::NamedValueSet properties;

    for (const auto& [name, bytes] : node->attributes())
    {
        const auto text = juce::String::fromUTF8 (name.c_str());
        properties.set (text.isEmpty() ? juce::Identifier() : juce::Identifier (text), readVar (bytes));
    }

    return properties;
}

juce::var StateTreeAccessor::getProperty (const std::string& name) const
{
    const auto found = node->attributes().find (name);
    return found != node->attributes().end() ? readVar (found->second) : juce::var();
}

void StateTreeAccessor::setProperties (const juce::NamedValueSet& properties)
{
    for (const auto& property : properties)
        setProperty (property.name.toString().toStdString(),
                     [&property] (juce::OutputStream& output) { property.value.writeToStream (output); });
}

void StateTreeAccessor::setProperty (const std::string& name, const std::function<void (juce::OutputStream&)>& writer)
{
    StdStringOutputStream output ((*getWritableTree().mutable_attributes())[name]);
    writer (output);
}

StateTreeAccessor StateTreeAccessor::getOrCreateChild (const std::string& name)
{
    return StateTreeAccessor ((*getWritableTree().mutable_child_trees())[name]);
}

void StateTreeAccessor::forEachChild (
    const std::function<void (const std::string& name, const StateTreeAccessor& child)>& visit) const
{
    for (const auto& [name, child] : node->child_trees())
        visit (name, StateTreeAccessor (child));
}

proto::state::Tree& StateTreeAccessor::getWritableTree()
{
    if (writableNode == nullptr)
        throw std::logic_error ("This state tree is read-only");

    return *writableNode;
}
} // namespace vexa
