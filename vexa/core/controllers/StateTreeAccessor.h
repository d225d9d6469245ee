#pragma once

#include "vexa/proto/ForwardDeclarations.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <string>

namespace vexa
{
/** A controller's handle on its node of a saved state tree. Properties are stored in juce::var's stream format. */
class StateTreeAccessor
{
public:
    /** Makes an empty tree, and owns it. */
    StateTreeAccessor();

    /** Borrows a node, for reading and writing. */
    explicit StateTreeAccessor (proto::state::Tree& tree);

    /** Borrows a node for reading. Keep the accessor const: writing through it throws std::logic_error. */
    explicit StateTreeAccessor (const proto::state::Tree& tree);

    StateTreeAccessor (StateTreeAccessor&&) noexcept;
    ~StateTreeAccessor();

    /** Damaged bytes read as a void value. */
    juce::NamedValueSet getProperties() const;

    /** A missing or damaged attribute reads as a void value. */
    juce::var getProperty (const std::string& name) const;

    /** Attributes that are not in the set stay as they are. */
    void setProperties (const juce::NamedValueSet& properties);

    /** Replaces one attribute with whatever the writer puts into the stream. */
    void setProperty (const std::string& name, const std::function<void (juce::OutputStream&)>& writer);

    /** The child tree of that name, which is made if there is none. */
    StateTreeAccessor getOrCreateChild (const std::string& name);

    /** Visits the child trees in no particular order. */
    void
    forEachChild (const std::function<void (const std::string& name, const StateTreeAccessor& child)>& visit) const;

    const proto::state::Tree& getTree() const noexcept { return *node; }

private:
    proto::state::Tree& getWritableTree();

    std::unique_ptr<proto::state::Tree> ownedTree;
    const proto::state::Tree* node = nullptr;
    proto::state::Tree* writableNode = nullptr;
};
} // namespace vexa
