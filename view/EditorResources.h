#pragma once

#include <string_view>

/** The images that are compiled into the plug-in, as SVG text. A zero byte follows each. */
namespace view::EditorResources
{
extern const std::string_view& settings_svg;
extern const std::string_view& vMirel_logo_svg;
extern const std::string_view& korvala_logo_svg;
extern const std::string_view& info_svg;
extern const std::string_view& headphones_svg;

/** The data of the resource with a name such as "info_svg". Null, and a size of 0, if there is none. */
const char* getNamedResource (const char* resourceName, int& sizeInBytes);

/** The name of the file that a resource was made from, or null. */
const char* getNamedResourceOriginalFilename (const char* resourceName);
} // namespace view::EditorResources
