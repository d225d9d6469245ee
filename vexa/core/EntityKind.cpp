/*
 * Maps each entity kind to its fixed name.
 */
#include "vexa/core/EntityKind.h"

#include <stdexcept>

namespace vexa
{
std::string_view getKindName (EntityKind kind)
{
    switch (kind)
    {
        case EntityKind::undefined: return "undefined";
        case EntityKind::consoleApplicationMainController: return "console_application_main_controller";
        case EntityKind::pluginProcessorMainController: return "plugin_processor_main_controller";
        case EntityKind::pluginView: return "plugin_view";
        case EntityKind::guiApplicationMainController: return "gui_application_main_controller";
        case EntityKind::guiApplicationProcessor: return "gui_application_processor";
    }

    // A kind can hold any character, since readDescription() casts it from a message unchecked. An
    // 'X', for instance, matches no case and ends up here.
    throw std::runtime_error ("Invalid type");
}
} // namespace vexa
