#pragma once

#include <string_view>

namespace vexa
{
/** What an entity is. Messages carry the character's code. */
enum class EntityKind : char
{
    undefined = '?',
    consoleApplicationMainController = 'C',
    pluginProcessorMainController = 'P',
    pluginView = 'V',
    guiApplicationMainController = 'c',
    guiApplicationProcessor = 'v'
};

/** The name that endpoint addresses use, such as "plugin_view".
    @throws std::runtime_error for a character that is none of the kinds.
*/
std::string_view getKindName (EntityKind kind);
} // namespace vexa
