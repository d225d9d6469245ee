/*
 * Gives access to the embedded images in two ways: directly through the named references, or by a
 * name given as text. Both lookup functions search one table through find(), so an image that is
 * missing from the table can't be found by name, even if its reference exists.
 */
#include "view/EditorResources.h"

#include "embedded/images.h"

namespace view::EditorResources
{
constinit const std::string_view& settings_svg = embedded::images::settings_svg;
constinit const std::string_view& vMirel_logo_svg = embedded::images::vMirel_logo_svg;
constinit const std::string_view& korvala_logo_svg = embedded::images::korvala_logo_svg;
constinit const std::string_view& info_svg = embedded::images::info_svg;
constinit const std::string_view& headphones_svg = embedded::images::headphones_svg;

namespace
{
struct Resource
{
    std::string_view name;
    const char* fileName;
    const std::string_view& data;
};

constexpr Resource resources[] {
    { "settings_svg", "settings.svg", settings_svg },
    { "vMirel_logo_svg", "vMirel_logo.svg", vMirel_logo_svg },
    { "korvala_logo_svg", "korvala_logo.svg", korvala_logo_svg },
    { "info_svg", "info.svg", info_svg },
    { "headphones_svg", "headphones.svg", headphones_svg },
};

const Resource* find (const char* name)
{
    // The null test must come before the comparison, because a string_view can't be compared with
    // a null pointer. The match is exact, so "info.svg" doesn't find "info_svg".
    for (const auto& resource : resources)
        if (name != nullptr && resource.name == name)
            return &resource;

    return nullptr;
}
} // namespace

const char* getNamedResource (const char* resourceName, int& sizeInBytes)
{
    const auto* resource = find (resourceName);
    // The size is written on failure too, so a caller never reads a stale one.
    sizeInBytes = resource != nullptr ? (int) resource->data.size() : 0;
    return resource != nullptr ? resource->data.data() : nullptr;
}

const char* getNamedResourceOriginalFilename (const char* resourceName)
{
    const auto* resource = find (resourceName);
    return resource != nullptr ? resource->fileName : nullptr;
}
} // namespace view::EditorResources
